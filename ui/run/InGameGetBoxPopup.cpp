/*
 * Runs a treasure box from pick-up to reward. OnOpen pauses the run, starts the tier's animation,
 * deals the cards and schedules MainUpdate; OnClickOpen sends the animator on, and once it reaches
 * a "Close" state MainUpdate lets Close take the tap that grants the skills and hides the popup.
 * An advertisement can re-deal a bigger hand before the box is opened. The flags isOpening,
 * isPlayAD and closing_ keep these paths from overlapping, and OnClose undoes the pause whichever
 * way the popup ends.
 */
#include "ui/run/InGameGetBoxPopup.h"

#include <stdexcept>
#include <string>

#include "app/GameAudio.h"
#include "app/UpdateManager.h"
#include "data/Sounds.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UISprite.h"
#include "hero/Player.h"
#include "services/AnalyticsEvents.h"
#include "services/MediationManager.h"
#include "skills/BaseSkill.h"
#include "skills/SkillManager.h"
#include "stage/CurrentStage.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/run/LevelUpSkillFrame.h"

namespace {
ef::Register<InGameGetBoxPopup> reg("InGameGetBoxPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("anim", &InGameGetBoxPopup::anim);
    r.Field("getSkillFrames", &InGameGetBoxPopup::getSkillFrames);
    r.Field("adBtn", &InGameGetBoxPopup::adBtn);
    r.Field("boxSprite", &InGameGetBoxPopup::boxSprite);
    r.Field("boxSpriteNames", &InGameGetBoxPopup::boxSpriteNames);
    r.Method("OnClickOpen", &InGameGetBoxPopup::OnClickOpen);
    r.Method("OnClickUpgradeBox", &InGameGetBoxPopup::OnClickUpgradeBox);
    r.Method("OnClickAd", &InGameGetBoxPopup::OnClickAd);
});

const char* TierName(BoxTier tier) {
    switch (tier) {
    case BoxTier::Bronze: return "Bronze";
    case BoxTier::Silver: return "Silver";
    case BoxTier::Gold: return "Gold";
    default: return "None";
    }
}

std::vector<std::pair<std::string, std::string>> BoxPairs(BoxTier tier) {
    StageController* stage = StageController::TryGetInstance();
    return {{"StageID", CurrentStage::ID()},
            {"PlayTime", std::to_string(stage ? stage->ElapsedTime : 0)},
            {"BoxTier", TierName(tier)}};
}

// Null without a stage or once the hero is gone, so callers must test the result.
Player* RunPlayer() {
    StageController* stage = StageController::TryGetInstance();
    return stage && ef::IsValid(stage->player) ? stage->player : nullptr;
}
} // namespace

InGameGetBoxPopup::InGameGetBoxPopup()
    : openTrigger(ef::Animator::StringToHash("Open")),
      closeTrigger(ef::Animator::StringToHash("Close")),
      bronzeStartTrigger(ef::Animator::StringToHash("BronzeStart")),
      silverStartTrigger(ef::Animator::StringToHash("SilverStart")),
      goldStartTrigger(ef::Animator::StringToHash("GoldStart")),
      adTrigger(ef::Animator::StringToHash("Ad")) {}

InGameGetBoxPopup::~InGameGetBoxPopup() = default;

void InGameGetBoxPopup::Awake() { UIName = ScreenNames::IN_GAME_GET_BOX_POPUP; }

// Zero stands for "no such box": OnOpen then closes at once, and DealCards leaves the hand alone.
int InGameGetBoxPopup::GetSkillCount(BoxTier _tier) {
    switch (_tier) {
    case BoxTier::Bronze: return 1;
    case BoxTier::Silver: return 2;
    case BoxTier::Gold: return 3;
    default: return 0;
    }
}

void InGameGetBoxPopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    GameAudio::PlaySound(SoundName(Sounds::GetBoxSound));
    // Switched on before the check of the record, so the early exit below also relies on OnClose
    // to switch it off.
    ef::Physics2D::set_autoSyncTransforms(true);
    auto* data = dynamic_cast<InGameGetBoxData*>(InUIData.get());
    // No record, or a box of no tier: nothing to open, and the run must not stay paused.
    if (!data || GetSkillCount(data->boxTier) == 0) {
        currentBoxTier = data ? data->boxTier : BoxTier::None;
        // Set before Hide so that MainUpdate and Close ignore the popup from here on. This path
        // has not touched the time scale yet and is never scheduled.
        closing_ = true;
        UIManager::Instance()->Hide(this);
        return;
    }
    // OnClose sets the scale to 1, not to the value found here.
    ef::Time::set_timeScale(0);
    currentBoxTier = data->boxTier;
    if (anim) {
        switch (currentBoxTier) {
        case BoxTier::Gold: anim->SetTrigger(goldStartTrigger); break;
        case BoxTier::Silver: anim->SetTrigger(silverStartTrigger); break;
        default: anim->SetTrigger(bronzeStartTrigger); break;
        }
    }
    ShowBoxSprite(static_cast<int>(currentBoxTier));
    // A gold box has nothing more to give: no upgrade offer.
    if (adBtn && currentBoxTier == BoxTier::Gold) adBtn->SetActive(false);
    DealCards(GetSkillCount(currentBoxTier));
    // updating_ mirrors the entry in the scheduler's list, so a second OnOpen without a close
    // between does not add the popup twice.
    if (!updating_) {
        UpdateManager::Instance()->AddUpdate(this);
        updating_ = true;
    }
}

void InGameGetBoxPopup::DealCards(int count) {
    // A deal of nothing (the upgrade of a gold box) leaves the hand as it is.
    if (count <= 0) return;
    std::optional<SkillManager::SkillList> skills = SkillManager::Instance()->GetRandomSkills(count);
    for (std::size_t i = 0; i < getSkillFrames.size(); ++i) {
        LevelUpSkillFrame* card = getSkillFrames[i];
        if (!card) continue;
        // The list may be absent, shorter than asked for, or hold an empty entry; in each case the
        // card is cleared and hidden. A silver box with three cards fills cards 0 and 1 and hides
        // card 2.
        const bool has = skills && i < skills->size() && (*skills)[i];
        // Clearing the skill matters as much as hiding the card: UpgradeSkill walks hidden cards
        // too and would grant a skill left over from an earlier deal.
        card->BaseSkillProperty(has ? (*skills)[i] : nullptr);
        card->gameObject()->SetActive(has);
    }
}

void InGameGetBoxPopup::ShowBoxSprite(int tier) {
    if (!boxSprite || boxSpriteNames.empty()) return;
    // The tier's numeric value is the index into boxSpriteNames, clamped to the list: with three
    // names, -1 shows entry 0 and 3 shows entry 2.
    if (tier < 0) tier = 0;
    if (tier >= static_cast<int>(boxSpriteNames.size())) tier = static_cast<int>(boxSpriteNames.size()) - 1;
    boxSprite->set_spriteName(boxSpriteNames[static_cast<std::size_t>(tier)]);
}

void InGameGetBoxPopup::OnClickOpen() {
    if (!anim || isPlayAD || isOpening) return;
    // Taps are ignored while the start animation is still on its way to the waiting state.
    if (!anim->GetCurrentAnimatorStateInfo().IsTag("Open")) return;
    isOpening = true;
    // The upgrade offer ends with the opening; the cards dealt by now are final.
    if (adBtn) adBtn->SetActive(false);
    anim->ResetTrigger(openTrigger);
    anim->SetTrigger(openTrigger);
}

void InGameGetBoxPopup::MainUpdate(float) {
    // closing_ stops the polling between the decision to close and the removal from the scheduler.
    if (!anim || closing_) return;
    const ef::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo();
    if (state.IsTag("Open")) return;
    if (state.IsTag("Close")) Close();
}

void InGameGetBoxPopup::Close() {
    // A press counts only in the frame it begins, so a finger still held from opening the box does
    // not close it. The touch count is tested first because GetTouch(0) needs a touch to read.
    const bool tapped = ef::Input::GetMouseButtonDown(0) || ef::Input::anyKeyDown() ||
                        (ef::Input::touchCount() > 0 && ef::Input::GetTouch(0).phase == ef::TouchPhase::Began);
    if (!tapped || closing_) return;
    // Set before the skills are granted, so a further call cannot grant them a second time.
    closing_ = true;
    UpgradeSkill();
    UIManager::Instance()->Hide(this);
    StopUpdates();
}

void InGameGetBoxPopup::UpgradeSkill() {
    Player* player = RunPlayer();
    for (LevelUpSkillFrame* card : getSkillFrames) {
        if (!card) continue;
        std::shared_ptr<BaseSkill> skill = card->BaseSkillProperty();
        // Cards beyond the deal carry no skill and are passed over.
        if (!skill) continue;
        // An evolving skill turns into the level-up choice of its evolutions (this popup closes).
        if (skill->isCanUpgrade) UIManager::Instance()->Show(ScreenNames::SKILL_POPUP, nullptr, true, false);
        // Reached for an evolving skill as well, after its popup has been requested. Without a
        // hero the grant is dropped.
        if (player) player->UpdateSkill(skill);
    }
}

void InGameGetBoxPopup::OnClickUpgradeBox() {
    if (isOpening || isPlayAD) return;
    // The tier is copied now and captured by value, so the reward is worked out from the box that
    // was clicked.
    const BoxTier tier = currentBoxTier;
    SendAnalyticsEvent("OnClickBoxUpgrade", BoxPairs(tier));
    MediationManager* ads = MediationManager::Instance();
    // Leaves isPlayAD false, so the box can still be opened or the offer tried again.
    if (!ads->IsRewardedAdReady()) return;
    isPlayAD = true;
    // The advertisement may finish after the popup is destroyed; the handle then yields null,
    // where a captured this would dangle.
    ef::Handle<InGameGetBoxPopup> self(this);
    ads->ShowRewardAd([self, tier](const nlohmann::json& info) {
        InGameGetBoxPopup* popup = self.get();
        if (!popup) return;
        // A missing "WATCH_SUCCESS" counts as not watched. Clearing the flag gives the player back
        // both buttons.
        if (!info.value("WATCH_SUCCESS", false)) {
            popup->isPlayAD = false;
            return;
        }
        SendAnalyticsEvent("OnClickBoxUpgrade", BoxPairs(tier));
        // Cleared before OnClickAd, which throws when there is no animator; the flag would
        // otherwise stay set and block the box.
        popup->isPlayAD = false;
        popup->OnClickAd();
        // A bronze box moves on to silver, so GetSkillCount gives 2 and DealCards replaces the
        // single card with two newly drawn ones.
        const int next = static_cast<int>(tier) + 1;
        popup->ShowBoxSprite(next);
        popup->DealCards(GetSkillCount(static_cast<BoxTier>(next)));
        // One upgrade per box.
        if (popup->adBtn) popup->adBtn->SetActive(false);
    });
}

void InGameGetBoxPopup::OnClickAd() {
    if (!anim) throw std::runtime_error("Animation Is NULL : InGameGetBoxPopup/Animator");
    anim->SetTrigger(adTrigger);
}

// Called from Close and again from OnClose; the flag makes the second call do nothing.
void InGameGetBoxPopup::StopUpdates() {
    if (!updating_) return;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
    updating_ = false;
}

void InGameGetBoxPopup::OnClose() {
    // Also covers a close that did not come through Close, such as a Hide from elsewhere.
    closing_ = true;
    ef::Time::set_timeScale(1);
    ef::Physics2D::set_autoSyncTransforms(false);
    if (Player* player = RunPlayer()) player->SetInvincibility(2);
    StopUpdates();
}
