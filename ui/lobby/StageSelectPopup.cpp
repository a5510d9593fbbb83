/*
 * Steps through the stage list one stage at a time and starts a run on the one shown. The arrows
 * and OnOpen go through SelectedStageIndex(int), which clamps the index, works out the lock state
 * and then fills the labels by id. The overload taking an id changes only the texts, picture and
 * SelectedStageInfoID, so lock objects follow only when the index path is used. The start buttons
 * read SelectedStageInfoID, and ShowLockHint is static so that the carousel can share it.
 */
#include "ui/lobby/StageSelectPopup.h"

#include <algorithm>

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "data/StageInfo.h"
#include "data/TableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "data/StringConstants.h"
#include "hero/PlayerController.h"
#include "ui/UIManager.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/LobbyFlow.h"

namespace {
ef::Register<StageSelectPopup> reg("StageSelectPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("stageName_label", &StageSelectPopup::stageName_label);
    r.Field("stageDesc_label", &StageSelectPopup::stageDesc_label);
    r.Field("bestScore_Label", &StageSelectPopup::bestScore_Label);
    r.Field("goldPercent_label", &StageSelectPopup::goldPercent_label);
    r.Field("stageImg_sprite", &StageSelectPopup::stageImg_sprite);
    r.Field("bestScore_Sprite", &StageSelectPopup::bestScore_Sprite);
    r.Field("stageUnlock_obj", &StageSelectPopup::stageUnlock_obj);
    r.Field("lockFrame", &StageSelectPopup::lockFrame);
    r.Field("lockBtn", &StageSelectPopup::lockBtn);
    r.Field("unlockBtn", &StageSelectPopup::unlockBtn);
    r.Field("stageNumber_label", &StageSelectPopup::stageNumber_label);
    r.Field("lockHint_label", &StageSelectPopup::lockHint_label);
    r.Method("ArrowRight", &StageSelectPopup::ArrowRight);
    r.Method("ArrowLeft", &StageSelectPopup::ArrowLeft);
    r.Method("OnClickHeroesChange", &StageSelectPopup::OnClickHeroesChange);
    r.Method("OnClickTraitsChange", &StageSelectPopup::OnClickTraitsChange);
    r.Method("OnClickInGame", &StageSelectPopup::OnClickInGame);
    r.Method("OnClickInGameWithAD", &StageSelectPopup::OnClickInGameWithAD);
    r.Method("CheckUnlockStage", &StageSelectPopup::CheckUnlockStage);
});

void SetActive(ef::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
} // namespace

void StageSelectPopup::Awake() {
    UIName = ScreenNames::STAGE_SELECT_POPUP;
    SelectedStageInfoID = FIRST_STAGE_ID;
    // The popup keeps its own copy of the list; Awake has to run before OnOpen, which looks the
    // first stage up in it.
    stageIdList = TableManager::Instance()->GetStageIDList_RemoveTutorial();
}

void StageSelectPopup::OnOpen(std::shared_ptr<UIData>) {
    // This fills the labels even if the first stage is not in the list. When it is, the index call
    // below shows it again, this time with its lock state.
    SettingSelectedStage(FIRST_STAGE_ID);
    if (auto it = std::find(stageIdList.begin(), stageIdList.end(), FIRST_STAGE_ID); it != stageIdList.end())
        SelectedStageIndex(static_cast<int>(it - stageIdList.begin()));
    // The default is the same marker that is tested next, so a player without a stored score takes
    // the hidden branch. Alpha 0 hides the sprite without deactivating its object.
    const std::string best = QXPrefs::GetString(PrefKeys::BestScore, PrefKeys::BEST_SCORE_NONE);
    if (best == PrefKeys::BEST_SCORE_NONE) {
        if (bestScore_Sprite) bestScore_Sprite->set_alpha(0);
    } else {
        if (bestScore_Sprite) bestScore_Sprite->set_alpha(1);
        SetLabelText(bestScore_Label, best);
    }
}

void StageSelectPopup::SelectedStageIndex(int value) {
    // An empty list would give -1 here; 0 keeps the clamp's bounds in order, and
    // SettingSelectedStage then returns without showing a stage.
    const int last = std::max(0, static_cast<int>(stageIdList.size()) - 1);
    selectedStageNum = std::clamp(value, 0, last);
    SettingSelectedStage();
}

void StageSelectPopup::SettingSelectedStage() {
    if (selectedStageNum < 0 || selectedStageNum >= static_cast<int>(stageIdList.size())) return;
    // The lock state depends on the index alone, so the start and lock buttons are right even when
    // the table has no StageInfo for the id.
    isUnlockedStage = IsStageOpen(selectedStageNum);
    SetUnlockAndLockObject(isUnlockedStage);
    SettingSelectedStage(stageIdList[static_cast<std::size_t>(selectedStageNum)]);
    if (!isUnlockedStage) ShowLockHint(lockHint_label, selectedStageNum);
}

void StageSelectPopup::ShowLockHint(ef::UILabel* label, int index) {
    const std::vector<std::string>& stages = TableManager::Instance()->GetStageIDList_RemoveTutorial();
    // Index 0 has no stage before it and gets no hint. Only index - 1 is read below, which is why
    // an index equal to the size passes the test.
    if (!label || index < 1 || index > static_cast<int>(stages.size())) return;
    // The stage before it opens it.
    std::shared_ptr<StageInfo> before = TableManager::Instance()->GetStageInfo(stages[static_cast<std::size_t>(index - 1)]);
    // An unknown stage gives an empty name; otherwise a positive NameText wins over the plain
    // Name.
    const std::string name = !before ? std::string() : before->NameText > 0 ? StringConstants::GetString(before->NameText) : before->Name;
    LocalizeLabel::Show(label, LOCK_HINT_TEXT, {name});
}

bool StageSelectPopup::IsStageOpen(int index) {
    PlayerController* player = PlayerController::TryGetInstance();
    // Indexes start at 0, so a count of 3 opens 0, 1 and 2, while index 3 needs a count of at
    // least 4. Without a player controller the count falls back to UNLOCK_STAGE_COUNT.
    return index < (player ? player->OpenStageCount(UNLOCK_STAGE_COUNT) : UNLOCK_STAGE_COUNT);
}

void StageSelectPopup::SettingSelectedStage(const std::string& _id) {
    SelectedStageInfoID = _id;
    std::shared_ptr<StageInfo> info = TableManager::Instance()->GetStageInfo(_id);
    if (!info) return;
    if (info->NameText > 0) LocalizeLabel::Show(stageName_label, info->NameText);
    else SetLabelText(stageName_label, info->Name);
    LocalizeLabel::Show(stageDesc_label, info->Desc);
    // Two fillings are nested: a GoldPercent of 20 goes into the localised text, and that result
    // goes into the {0} of GOLD_TAMPLATE, which adds the colour.
    LocalizeLabel::Show(goldPercent_label, TextIds::GOLD_PERCENT, {std::to_string(info->GoldPercent)}, GOLD_TAMPLATE);
    if (stageImg_sprite) stageImg_sprite->set_spriteName(StageSpritePath(info->StageImg));
    if (stageNumber_label) {
        const auto it = std::find(stageIdList.begin(), stageIdList.end(), _id);
        // Counted from 1, so the third of ten stages reads "3 / 10". An id outside the list gives
        // 0, which empties the label below.
        const int number = it == stageIdList.end() ? 0 : static_cast<int>(it - stageIdList.begin()) + 1;
        SetLabelText(stageNumber_label, number > 0 ? std::to_string(number) + " / " + std::to_string(stageIdList.size()) : "");
    }
}

void StageSelectPopup::SetUnlockAndLockObject(bool _isStageUnlock) {
    SetActive(unlockBtn, _isStageUnlock);
    SetActive(lockBtn, !_isStageUnlock);
    SetActive(lockFrame, !_isStageUnlock);
}

void StageSelectPopup::CheckUnlockStage() {
    isUnlockedStage = false;
    SetActive(stageUnlock_obj, true);
}

// On the last stage the step is clamped back, so the same stage is simply shown again; ArrowLeft
// does likewise on the first.
void StageSelectPopup::ArrowRight() { SelectedStageIndex(selectedStageNum + 1); }

void StageSelectPopup::ArrowLeft() { SelectedStageIndex(selectedStageNum - 1); }

void StageSelectPopup::OnClickHeroesChange() { LobbyShowPopup(ScreenNames::HEROES_POPUP, true); }

void StageSelectPopup::OnClickTraitsChange() { LobbyShowPopup(ScreenNames::TRAITS_POPUP, true); }

void StageSelectPopup::OnClickInGame() { LobbyStartRun(SelectedStageInfoID); }

void StageSelectPopup::OnClickInGameWithAD() {
    const std::string id = SelectedStageInfoID;
    // Nothing to watch: the popup stays, and its button says so.
    if (LobbyStartRunWithAd(id)) UIManager::Instance()->Hide(this);
}
