/*
 * Runs the level-up choice from opening to pick. OnOpen stops game time and marks the hero as
 * levelling up, and OnClose takes both back, so the two must stay paired. InitializeSkillFrame
 * puts either the stage's pending evolutionList or a fresh offer from SkillManager on the cards.
 * OnClickTraitsUp passes the chosen skill to the hero; if that skill can evolve the popup stays
 * open, and OnReflush then shows the evolved forms.
 */
#include "ui/run/SkillPopup.h"

#include <string>

#include "app/GameAudio.h"
#include "data/Sounds.h"
#include "engine/core/Log.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/UILabel.h"
#include "hero/Player.h"
#include "services/AnalyticsEvents.h"
#include "services/MediationManager.h"
#include "skills/BaseSkill.h"
#include "skills/SkillManager.h"
#include "stage/CurrentStage.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"

namespace {
ef::Register<SkillPopup> reg("SkillPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("levelUpSkillFrames", &SkillPopup::levelUpSkillFrames);
    r.Field("currentLevel_label", &SkillPopup::currentLevel_label);
    r.Field("anim", &SkillPopup::anim);
    r.Method("OnClickTutorialClick", &SkillPopup::OnClickTutorialClick);
    r.Method("OnClickReflushSkillAD", &SkillPopup::OnClickReflushSkillAD);
});

Player* RunHero() {
    StageController* stage = StageController::TryGetInstance();
    return stage && ef::IsValid(stage->player) ? stage->player : nullptr;
}

// Built anew for each event, so the click and the finished advertisement each carry the play time
// of their own moment. Without a stage the time is 0.
AnalyticsEventSet RerollPairs() {
    AnalyticsEventSet pairs;
    const StageController* stage = StageController::TryGetInstance();
    pairs.emplace_back("StageID", CurrentStage::ID());
    pairs.emplace_back("PlayTime", std::to_string(stage ? stage->ElapsedTime : 0));
    return pairs;
}

void Send(std::string_view name, const AnalyticsEventSet& pairs = {}) { SendAnalyticsEvent(name, pairs); }
} // namespace

void SkillPopup::Awake() { UIName = ScreenNames::SKILL_POPUP; }

void SkillPopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    (void)InUIData;
    GameAudio::PlaySound(SoundName(Sounds::LevelUpScrollSound));
    ef::Time::set_timeScale(0);
    ef::Physics2D::set_autoSyncTransforms(true);
    isEnableBlockClick = false;
    Player* hero = RunHero();
    if (hero) hero->isLevelUp = true;
    ResetSkillFrame();
    InitializeSkillFrame();
    LocalizeLabel::Show(currentLevel_label, TextIds::LEVEL_SPACED, {std::to_string(hero ? hero->CurrentLevel() : 0)});
}

void SkillPopup::OnClose() {
    Player* hero = RunHero();
    if (hero) hero->SetInvincibility(2);
    ef::Time::set_timeScale(1);
    ef::Physics2D::set_autoSyncTransforms(false);
    // Forms left in the list would be shown in place of a fresh offer the next time the popup
    // opens.
    if (StageController* stage = StageController::TryGetInstance()) stage->evolutionList.clear();
    if (hero) hero->isLevelUp = false;
    // The copy is destroyed at the end of the frame; out of sight now, so that a choice opened again
    // at once (held-back experience) is not drawn over this one for a frame.
    gameObject()->SetActive(false);
}

void SkillPopup::OnReflush() {
    // UIManager also refreshes the topmost popup when one above it closes (a tutorial step over
    // the choice): without pending evolution choices the cards on show stay as they are.
    StageController* stage = StageController::TryGetInstance();
    if (!stage || stage->evolutionList.empty()) return;
    // Uses the position that OnClickTraitsUp remembered, so the animation belongs to the card that
    // was picked.
    EvolusionAnim(skillFrameType);
    EvolusionEvent();
}

void SkillPopup::ResetSkillFrame() {
    for (LevelUpSkillFrame* card : levelUpSkillFrames) {
        if (!card) continue;
        card->BaseSkillProperty(nullptr);
        // Clearing the skill leaves the type label alone, so its text needs this separate reset.
        card->ResetTypeText();
        card->gameObject()->SetActive(false);
    }
}

template <class List>
void SkillPopup::ShowOnCards(const List& list) {
    // Entries beyond the last card are dropped. Visibility follows the skill a card holds, not the
    // list length, so callers run ResetSkillFrame first; otherwise a card past a shorter list
    // would stay up with its old skill. Two skills on three cards leave the third hidden.
    for (std::size_t i = 0; i < list.size() && i < levelUpSkillFrames.size(); ++i)
        if (levelUpSkillFrames[i]) levelUpSkillFrames[i]->BaseSkillProperty(list[i]);
    for (LevelUpSkillFrame* card : levelUpSkillFrames)
        if (card) card->gameObject()->SetActive(card->BaseSkillProperty() != nullptr);
}

void SkillPopup::InitializeSkillFrame() {
    ResetSkillFrame();
    if (anim) anim->Rebind();
    StageController* stage = StageController::TryGetInstance();
    if (!stage || stage->evolutionList.empty()) {
        std::optional<SkillManager::SkillList> offer;
        if (SkillManager* skills = SkillManager::TryGetInstance()) offer = skills->GetRandomSkills();
        // No manager, no offer and an empty offer end alike: the popup closes, since a choice
        // without cards would leave the run paused with nothing to pick.
        if (!offer || offer->empty()) {
            UIManager::Instance()->Hide(this);
            return;
        }
        ShowOnCards(*offer);
        return;
    }
    ShowOnCards(stage->evolutionList);
}

void SkillPopup::OnClickTraitsUp(LevelUpSkillFrame* _skillFrame) {
    if (isEnableBlockClick || !_skillFrame) return;
    // Held by value, because a refresh during UpdateSkill or CheckExp can clear the card's own
    // pointer.
    const std::shared_ptr<BaseSkill> skill = _skillFrame->BaseSkillProperty();
    if (!skill) return; // a hidden card
    // Closing comes before the hero is updated: OnClose clears evolutionList and isLevelUp and
    // restarts time, which would undo a new choice that CheckExp opens. A skill ready to evolve
    // keeps the popup open for its forms.
    if (!skill->isCanUpgrade) UIManager::Instance()->Hide(this);
    // Set before UpdateSkill so that a refresh it leads to finds the right card.
    skillFrameType = _skillFrame->skillFrameType;
    Player* hero = RunHero();
    if (!hero) return;
    // UpdateSkill also records the skill as the hero's level-up target.
    hero->UpdateSkill(skill);
    hero->CheckExp();
}

void SkillPopup::OnClickTutorialClick() {
    // Takes the same path as a tap, including the click block and the check for a null card.
    if (!levelUpSkillFrames.empty()) OnClickTraitsUp(levelUpSkillFrames.front());
}

void SkillPopup::OnClickReflushSkillAD() {
    Send("OnClickReflushSkill", RerollPairs());
    MediationManager* ads = MediationManager::Instance();
    if (!ads || !ads->IsRewardedAdReady()) return;
    // Picks are ignored while the advertisement is up; the callback lifts the block whether or not
    // it was watched.
    isEnableBlockClick = true;
    // The callback may run after the popup is gone. The handle then yields null, where a captured
    // this would dangle.
    ef::Handle<SkillPopup> self(this);
    ads->ShowRewardAd([self](const nlohmann::json& info) {
        SkillPopup* popup = self.get();
        if (!popup) return; // closed while the advertisement was up
        const auto watched = info.find("WATCH_SUCCESS");
        // Only a boolean true counts as watched. The type is tested first because get<bool> throws
        // on other JSON types.
        if (watched != info.end() && watched->is_boolean() && watched->get<bool>()) {
            const AnalyticsEventSet pairs = RerollPairs();
            Send("Rewarded_ReflushSkill", pairs);
            Send("ZTRQV_Ingame_SkillReroll_Btn_Click");
            popup->InitializeSkillFrame();
        }
        popup->isEnableBlockClick = false;
    });
}

void SkillPopup::EvolusionAnim(SkillFrameType _type) {
    if (!anim) return;
    switch (_type) {
        case SkillFrameType::Skill1: anim->SetTrigger(SKILL1_ID); break;
        case SkillFrameType::Skill2: anim->SetTrigger(SKILL2_ID); break;
        case SkillFrameType::Skill3: anim->SetTrigger(SKILL3_ID); break;
        case SkillFrameType::None: break;
    }
}

void SkillPopup::EvolusionEvent() {
    // The old cards are cleared first because there may be fewer forms than cards; without a stage
    // they all stay hidden.
    ResetSkillFrame();
    if (StageController* stage = StageController::TryGetInstance()) ShowOnCards(stage->evolutionList);
}
