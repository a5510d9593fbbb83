/*
 * Shows the abilities as a list of frames with a detail panel for the selected one, and lets the
 * player buy, lower or reset their levels. A button only checks its conditions and passes the
 * request to PlayerController; the display changes when the matching CHANGE_ABILITY event arrives,
 * so the popup must be enabled to follow it. The event handlers reload the frames from the player
 * data and then redraw the panel through SetSelectTraits. Init has to pair frames with abilities
 * before OnOpen can select the first. Until the ability tutorial is cleared, several buttons do
 * nothing.
 */
#include "ui/lobby/TraitsPopup.h"

#include <charconv>
#include <cmath>
#include <string>

#include "app/EventManager.h"
#include "app/EventNames.h"
#include "app/GameAudio.h"
#include "data/Sounds.h"
#include "data/TableManager.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "hero/PlayerController.h"
#include "services/AnalyticsEvents.h"
#include "ui/TextIds.h"
#include "ui/UIManager.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LobbyFlow.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/TraitsFrame.h"
#include "ui/tutorial/TutorialChapters.h"

namespace {
ef::Register<TraitsPopup> reg("TraitsPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("rootTraitsList", &TraitsPopup::rootTraitsList);
    r.Field("trait_img", &TraitsPopup::trait_img);
    r.Field("traitsName_txt", &TraitsPopup::traitsName_txt);
    r.Field("level_txt", &TraitsPopup::level_txt);
    r.Field("cost_txt", &TraitsPopup::cost_txt);
    r.Field("myGold_txt", &TraitsPopup::myGold_txt);
    r.Field("targetFigure_txt", &TraitsPopup::targetFigure_txt);
    r.Field("traitsExplain_txt", &TraitsPopup::traitsExplain_txt);
    r.Field("reset_label", &TraitsPopup::reset_label);
    r.Field("traitsUpAnim", &TraitsPopup::traitsUpAnim);
    r.Field("traitsDownAnim", &TraitsPopup::traitsDownAnim);
    r.Field("clearPopupAnim", &TraitsPopup::clearPopupAnim);
    r.Method("OnClickSkillUP", &TraitsPopup::OnClickSkillUP);
    r.Method("OnClickSkillDown", &TraitsPopup::OnClickSkillDown);
    r.Method("OnClickClear", &TraitsPopup::OnClickClear);
    r.Method("OnClickOkey", &TraitsPopup::OnClickOkey);
    r.Method("OnClickExit", &TraitsPopup::OnClickExit);
});

constexpr float kHiddenScale = 0.001f; // "closed": invisible, but still an invertible transform
} // namespace

// Gives the bare number, without sign or unit: -0.125 becomes 0.125, rounds to 0.13 and is
// returned as "0.13".
std::string TraitsPopup::FigureText(float value) {
    // A reduction is shown as a positive number, to two decimals at most.
    const float rounded = std::round(std::fabs(value) * 100.f) / 100.f;
    if (rounded == 0) return "0";
    char buf[32];
    // std::to_chars writes the shortest text that reads back as the same float, so 12.5 does not
    // become "12.50", and it uses a dot whatever the locale. It adds no terminating zero, hence
    // the string is cut at res.ptr.
    const auto res = std::to_chars(buf, buf + sizeof buf, rounded);
    return std::string(buf, res.ptr);
}

void TraitsPopup::Awake() {
    // A name that is already set is kept.
    if (UIName.empty()) UIName = ScreenNames::TRAITS_POPUP;
}

void TraitsPopup::Init() {
    transform()->set_localScale({kHiddenScale, kHiddenScale, 1});
    // Frames and abilities are paired by position, frame i with ids[i]. UpdateTraitFrames repeats
    // this pairing, so the order of traitsFrames must not change in between.
    traitsFrames.clear();
    if (rootTraitsList) rootTraitsList->GetComponentsInChildren<TraitsFrame>(traitsFrames, true);
    const std::vector<std::string>& ids = TableManager::Instance()->GetAbilityIDList();
    for (std::size_t i = 0; i < traitsFrames.size(); ++i) {
        if (i < ids.size()) {
            traitsFrames[i]->Init(ids[i]);
        } else {
            // More frames than abilities: the spare ones stay out of sight.
            traitsFrames[i]->gameObject()->SetActive(false);
        }
    }
    // The spare frames were given no ability above. Dropping them keeps them out of
    // SetSelectedFrame, which asks every frame in the list for its AbilityID.
    if (traitsFrames.size() > ids.size()) traitsFrames.resize(ids.size());
}

void TraitsPopup::OnEnable() {
    EventManager* events = EventManager::Instance();
    events->AddEvent(EventNames::CHANGE_ABILITY_UP_EVENT, this, &TraitsPopup::AbilityUpEvent);
    events->AddEvent(EventNames::CHANGE_ABILITY_DOWN_EVENT, this, &TraitsPopup::AbilityDownEvent);
    events->AddEvent(EventNames::CHANGE_ABILITY_RESET_EVENT, this, &TraitsPopup::AbilityResetEvent);
}

void TraitsPopup::OnDisable() {
    // TryGetInstance can give null, and then there is nothing to unsubscribe from. The three
    // removals mirror OnEnable; an event added there needs its partner here, or it stays
    // registered while the popup is disabled.
    if (EventManager* events = EventManager::TryGetInstance()) {
        events->RemoveEvent(EventNames::CHANGE_ABILITY_UP_EVENT, this, &TraitsPopup::AbilityUpEvent);
        events->RemoveEvent(EventNames::CHANGE_ABILITY_DOWN_EVENT, this, &TraitsPopup::AbilityDownEvent);
        events->RemoveEvent(EventNames::CHANGE_ABILITY_RESET_EVENT, this, &TraitsPopup::AbilityResetEvent);
    }
}

void TraitsPopup::OnOpen(std::shared_ptr<UIData>) {
    // The completion callback runs a quarter of a second later, when the popup may be gone. The
    // handle can be tested for that; a captured this could not.
    ef::Handle<TraitsPopup> self(this);
    ef::DOScale(transform(), 1, 0.25f).SetEase(ef::Ease::OutBack).SetUpdate(true).OnComplete([self] {
        TraitsPopup* popup = self.get();
        if (!popup) return;
        popup->transform()->set_localScale({1, 1, 1});
        // The tutorial chapter waits until the popup has reached its full size.
        if (TutorialChapters::IsTutorialMode() && !popup->IsTutorialClear()) TutorialChapters::Show(TutorialChapters::ABILITY);
    });
    if (clearPopupAnim) clearPopupAnim->gameObject()->SetActive(false);
    SetSelectTraits(traitsFrames.empty() ? nullptr : traitsFrames.front());
    SetLabelText(myGold_txt, std::to_string(PlayerController::Instance()->OwnGold()));
    // SetSelectTraits returns early when there is no frame or no ability, so the highlight is
    // brought up to date here as well.
    SetSelectedFrame();
}

void TraitsPopup::OnClose() {
    // Closing during the opening tween would otherwise let it scale the popup up again.
    ef::DOKill(transform());
    transform()->set_localScale({kHiddenScale, kHiddenScale, 1});
}

bool TraitsPopup::IsTutorialClear() const { return TutorialChapters::IsClear(TutorialChapters::ABILITY); }

int TraitsPopup::PlayerLevel(const TraitsFrame& frame) const {
    const UserAbilityData* record = PlayerController::Instance()->GetUserAbilityData(frame.AbilityID());
    // An ability the player has no record of counts as level 0.
    return record ? record->Level : 0;
}

void TraitsPopup::SetSelectTraits(TraitsFrame* frame) {
    // The selection is stored before the test, so a null frame does clear it, while the detail
    // panel keeps its last contents.
    selectedTraitFrame = frame;
    if (!frame || !frame->CurrentAbilityInfo) return;
    const AbilityInfo& info = *frame->CurrentAbilityInfo;
    if (trait_img) {
        trait_img->set_enabled(true);
        trait_img->set_spriteName(TraitSpritePath(info.ability_IMG));
    }
    LocalizeLabel::Show(traitsName_txt, info.ability_Name);
    LocalizeLabel::Show(traitsExplain_txt, info.ability_Desc);
    if (frame->IsMaxLevel)
        LocalizeLabel::Show(level_txt, TextIds::MAX_LEVEL);
    else
        SetLabelText(level_txt, std::to_string(frame->CurrentTraitLevel()));
    LocalizeLabel::Show(targetFigure_txt, info.ability_TEXT, {FigureText(frame->ApplyTraitFigure())});
    SetLabelText(myGold_txt, std::to_string(PlayerController::Instance()->OwnGold()));
    // The price is worked out from the level in the player's record, not from the one held by the
    // frame. A result of -1 means there is no next level to buy, and the cost then reads as the
    // maximum.
    const int price = info.GetNextPrice(PlayerLevel(*frame));
    if (price == -1)
        LocalizeLabel::Show(cost_txt, TextIds::MAX_LEVEL);
    else
        SetLabelText(cost_txt, std::to_string(price));
    SetSelectedFrame();
}

void TraitsPopup::SetSelectedFrame() {
    // Frames are matched by ability id; with nothing selected every highlight goes off.
    for (TraitsFrame* frame : traitsFrames)
        frame->SetSelectFrame(selectedTraitFrame && frame->AbilityID() == selectedTraitFrame->AbilityID());
}

void TraitsPopup::UpdateTraitFrames() {
    const std::vector<std::string>& ids = TableManager::Instance()->GetAbilityIDList();
    for (std::size_t i = 0; i < traitsFrames.size() && i < ids.size(); ++i) traitsFrames[i]->Init(ids[i]);
}

void TraitsPopup::ClickSkill(TraitsFrame* _traitsFrame) {
    // Until the tutorial is cleared a click cannot change the selection, so it stays on the frame
    // chosen in OnOpen.
    if (!IsTutorialClear() || !_traitsFrame) return;
    SetSelectTraits(_traitsFrame);
}

void TraitsPopup::OnClickSkillUP() {
    if (!selectedTraitFrame || selectedTraitFrame->IsMaxLevel || !selectedTraitFrame->CurrentAbilityInfo) return;
    // The id and the price are taken before AbilityUp. The event handler reloads the frames, after
    // which the next price belongs to the level above; the analytics entry must carry the price
    // paid for this one.
    const std::string id = selectedTraitFrame->AbilityID();
    const int price = selectedTraitFrame->CurrentAbilityInfo->GetNextPrice(PlayerLevel(*selectedTraitFrame));
    // Without this test -1 would pass the gold check below, since a balance of 0 is not less than
    // -1, and AbilityUp would be called with a negative price.
    if (price < 0) return;
    PlayerController* player = PlayerController::Instance();
    // Exact change is enough: 100 gold buys a level priced at 100.
    if (player->OwnGold() < price) {
        UIManager::Instance()->Show(ScreenNames::ENOUGH_GOLD_POPUP, nullptr, true, true);
        return;
    }
    player->AbilityUp(id, price);
    SendAnalyticsEvent("CHANGE_ABILITY_UP_EVENT", {{"AbilityID", id}, {"UseGold", std::to_string(price)}});
}

void TraitsPopup::OnClickSkillDown() {
    if (!IsTutorialClear()) return;
    PlayerController* player = PlayerController::Instance();
    // Both counts must be at least 1: five levels held in other abilities do not let one at level
    // 0 go lower.
    if (player->TotalAbilityLevel < 1 || !selectedTraitFrame || PlayerLevel(*selectedTraitFrame) < 1) return;
    const std::string id = selectedTraitFrame->AbilityID();
    player->AbilityDown(id);
    SendAnalyticsEvent("CHANGE_ABILITY_DOWN_EVENT", {{"AbilityID", id}});
}

void TraitsPopup::OnClickClear() {
    if (!IsTutorialClear()) return;
    if (clearPopupAnim) {
        clearPopupAnim->gameObject()->SetActive(true);
        clearPopupAnim->Rebind();
    }
    LocalizeLabel::Show(reset_label, RESET_TEXT);
    // This only makes the request; the levels on screen change when AbilityResetEvent is called.
    PlayerController::Instance()->RequestAbilityReset();
}

void TraitsPopup::OnClickOkey() {
    if (!IsTutorialClear()) return;
    ClosePopup();
}

void TraitsPopup::OnClickExit() {
    // While the tutorial is still open, the exit works only at the step that shows
    // EXIT_TUTORIAL_STEP.
    if (!IsTutorialClear() && !TutorialChapters::IsShowing(TutorialChapters::ABILITY, EXIT_TUTORIAL_STEP)) return;
    ClosePopup();
}

void TraitsPopup::AfterLevelChange(ef::Animator* flash, int levelDelta, bool raised) {
    if (flash) flash->SetTrigger(TRAITSUPANDDOWN_PLAY_ID);
    // A frame at level 3 goes to 4 on a raise and to 2 on a lowering. This is only a step ahead of
    // the player data, which UpdateTraitFrames loads into the frames just below.
    if (selectedTraitFrame) selectedTraitFrame->CurrentTraitLevel(selectedTraitFrame->CurrentTraitLevel() + levelDelta);
    SetLabelText(myGold_txt, std::to_string(PlayerController::Instance()->OwnGold()));
    // The frames must be reloaded before the panel is redrawn, because SetSelectTraits reads the
    // level, the maximum flag and the figure from the selected frame.
    UpdateTraitFrames();
    SetSelectTraits(selectedTraitFrame);
    GameAudio::PlaySound(SoundName(raised ? Sounds::AbilityUpSound : Sounds::AbilityDownSound));
}

void TraitsPopup::AbilityUpEvent(const EventParam*) { AfterLevelChange(traitsUpAnim, +1, true); }

void TraitsPopup::AbilityDownEvent(const EventParam*) { AfterLevelChange(traitsDownAnim, -1, false); }

// A reset can change many abilities at once, so there is no single step to apply: the frames are
// reloaded and the panel redrawn, without the flash or sound of a single change. The gold label is
// renewed inside SetSelectTraits, provided a frame with an ability is selected.
void TraitsPopup::AbilityResetEvent(const EventParam*) {
    UpdateTraitFrames();
    SetSelectTraits(selectedTraitFrame);
}
