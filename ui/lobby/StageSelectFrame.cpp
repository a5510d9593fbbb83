/*
 * Builds a row of stage panels and slides the whole row so that the chosen one stands in the
 * middle. Init has to run first: it loads the stage list, from which the panels, the index limit
 * and the selection all follow. An arrow changes currentIndex, Slide moves the row to match, and
 * SettingSelectedStage turns the index into a stage id and fills the labels and lock objects.
 * SelectedStageInfoID is what remains of the choice for others to read.
 */
#include "ui/lobby/StageSelectFrame.h"

#include <algorithm>

#include "data/StageInfo.h"
#include "data/TableManager.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "engine/core/Template.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/StageSelectPopup.h"
#include "ui/lobby/LobbyFlow.h"

namespace {
ef::Register<StageSelectFrame> reg("StageSelectFrame", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("stageName_label", &StageSelectFrame::stageName_label);
    r.Field("stageDesc_label", &StageSelectFrame::stageDesc_label);
    r.Field("goldPercent_label", &StageSelectFrame::goldPercent_label);
    r.Field("duration", &StageSelectFrame::duration);
    r.Field("moveEase", &StageSelectFrame::moveEase);
    r.Field("stagePanelTemplate", &StageSelectFrame::stagePanelTemplate);
    r.Field("unlockObjects", &StageSelectFrame::unlockObjects);
    r.Field("lockObjects", &StageSelectFrame::lockObjects);
    r.Field("lockHint_label", &StageSelectFrame::lockHint_label);
    r.Method("OnClickRightArrow", &StageSelectFrame::OnClickRightArrow);
    r.Method("OnClickLeftArrow", &StageSelectFrame::OnClickLeftArrow);
});
} // namespace

// The row stops at its ends and does not wrap: with five stages maxCount is 4, so 5 becomes 4 and
// -1 becomes 0. An empty list gives a maxCount of -1; the inner max lifts it to 0, because
// std::clamp needs a lower bound no greater than the upper one.
void StageSelectFrame::CurrentIndex(int value) { currentIndex = std::clamp(value, 0, std::max(0, maxCount)); }

void StageSelectFrame::Init() {
    stageIDList = TableManager::Instance()->GetStageIDList_RemoveTutorial();
    currentIndex = 0;
    maxCount = static_cast<int>(stageIDList.size()) - 1;
    BuildPanels();
    SettingSelectedStage();
    // A slide still running would go on moving the row after the reset, so it is stopped before
    // the position is set.
    ef::DOKill(transform());
    transform()->set_localPosition(DEFAULT_ROOT_POSITION);
}

void StageSelectFrame::BuildPanels() {
    // The old panels go first, so that a second Init replaces the row instead of adding to it.
    for (auto& panel : panels_)
        if (panel) ef::Destroy(panel.get());
    panels_.clear();
    if (stagePanelTemplate.empty()) return;
    auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(stagePanelTemplate);
    if (!tmpl) {
        ef::Log::Error("StageSelectFrame: the stage panel template '" + stagePanelTemplate + "' is missing (assets/" +
                     stagePanelTemplate + ".json)");
        return;
    }
    for (std::size_t i = 0; i < stageIDList.size(); ++i) {
        ef::GameObject* panel = tmpl->Instantiate(transform());
        panel->name = "Stage_" + stageIDList[i];
        // Panel 2 stands at x = 1480, and Slide brings it to the middle by moving the row to
        // -1480.
        panel->transform()->set_localPosition({static_cast<float>(i) * STAGE_MOVE_DISTANCE_X, 0, 0});
        std::shared_ptr<StageInfo> info = TableManager::Instance()->GetStageInfo(stageIDList[i]);
        if (ef::Transform* picture = panel->transform()->Find("Picture")) {
            if (auto* sprite = picture->gameObject()->GetComponent<ef::UISprite>(); sprite && info)
                sprite->set_spriteName(StageSpritePath(info->StageImg));
        }
        if (ef::Transform* number = panel->transform()->Find("Badge/Number")) {
            if (auto* label = number->gameObject()->GetComponent<ef::UILabel>())
                label->set_text(std::to_string(i + 1));
        }
        panels_.emplace_back(panel);
    }
}

void StageSelectFrame::OnClickRightArrow() {
    CurrentIndex(currentIndex + 1);
    Slide();
}

void StageSelectFrame::OnClickLeftArrow() {
    CurrentIndex(currentIndex - 1);
    Slide();
}

void StageSelectFrame::Slide() {
    ef::DOKill(transform());
    // The target comes from the index and not from where the row is now, so quick presses that cut
    // a slide short still end exactly on a panel.
    ef::DOLocalMoveX(transform(), static_cast<float>(currentIndex) * -STAGE_MOVE_DISTANCE_X, duration).SetEase(moveEase).SetUpdate(true);
    SettingSelectedStage();
}

void StageSelectFrame::SettingSelectedStage() {
    // With an empty list index 0 has no stage behind it; the earlier selection and labels then
    // stay.
    if (currentIndex < 0 || currentIndex >= static_cast<int>(stageIDList.size())) return;
    SettingSelectedStage(stageIDList[static_cast<std::size_t>(currentIndex)]);
}

bool StageSelectFrame::IsSelectedStageUnlocked() const { return IsStageUnlocked(SelectedStageInfoID); }

void StageSelectFrame::SettingSelectedStage(const std::string& _id) {
    SelectedStageInfoID = _id;
    const bool open = IsStageUnlocked(_id);
    for (ef::GameObject* go : unlockObjects)
        if (go) go->SetActive(open);
    for (ef::GameObject* go : lockObjects)
        if (go) go->SetActive(!open);
    if (!open) {
        const auto it = std::find(stageIDList.begin(), stageIDList.end(), _id);
        // The hint needs the position in the list, not the id, since it names the stage just
        // before.
        if (it != stageIDList.end()) StageSelectPopup::ShowLockHint(lockHint_label, static_cast<int>(it - stageIDList.begin()));
    }
    std::shared_ptr<StageInfo> info = TableManager::Instance()->GetStageInfo(_id);
    if (!info) return;
    // A positive NameText is a text id, which LocalizeLabel keeps in the current language;
    // otherwise the table's plain Name is shown as it is.
    if (info->NameText > 0) LocalizeLabel::Show(stageName_label, info->NameText);
    else SetLabelText(stageName_label, info->Name);
    LocalizeLabel::Show(stageDesc_label, info->Desc);
    LocalizeLabel::Show(goldPercent_label, TextIds::GOLD_PERCENT, {std::to_string(info->GoldPercent)});
}
