/*
 * Builds the hero grid on opening and keeps the detail panel, the markers and the gold in step
 * with the player's data. OnOpen fills childHeroesFrames, and ShowSelectedCharacter then puts one
 * of those heroes in focus and stores its id in selectedCharacterID, which the use and buy buttons
 * act on. Taps, hero changes and purchases come back as events that refresh the parts they touch.
 * A pending tutorial chapter is held in pendingChapter_ and started from MainUpdate, which runs
 * only while updating_ is set.
 */
#include "ui/lobby/HeroesPopup.h"

#include <charconv>
#include <cmath>

#include "app/EventManager.h"
#include "app/EventNames.h"
#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "app/UpdateManager.h"
#include "data/TableManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "hero/PlayerController.h"
#include "ui/UIManager.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/HeroesFrame.h"
#include "ui/lobby/LobbyFlow.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/run/SkillIconName.h"
#include "ui/tutorial/TutorialChapters.h"

namespace {
ef::Register<HeroesPopup> reg("HeroesPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("heroesFrameParent", &HeroesPopup::heroesFrameParent);
    r.Field("scrollGrid", &HeroesPopup::scrollGrid);
    r.Field("anim", &HeroesPopup::anim);
    r.Field("selectedChar_Img", &HeroesPopup::selectedChar_Img);
    r.Field("selectedChar_Name", &HeroesPopup::selectedChar_Name);
    r.Field("selectedChar_Explain", &HeroesPopup::selectedChar_Explain);
    r.Field("selectedChar_BaseSkill_Img", &HeroesPopup::selectedChar_BaseSkill_Img);
    r.Field("selectedChar_Hp_txt", &HeroesPopup::selectedChar_Hp_txt);
    r.Field("selectedChar_Speed_txt", &HeroesPopup::selectedChar_Speed_txt);
    r.Field("selectedChar_BuyCost_txt", &HeroesPopup::selectedChar_BuyCost_txt);
    r.Field("privateSkillDesc", &HeroesPopup::privateSkillDesc);
    r.Field("myGold_label", &HeroesPopup::myGold_label);
    r.Field("BtnUse", &HeroesPopup::BtnUse);
    r.Field("BtnUsed", &HeroesPopup::BtnUsed);
    r.Field("BtnLock", &HeroesPopup::BtnLock);
    r.Method("OnClickBack", &HeroesPopup::OnClickBack);
    r.Method("OnClickBuyCharacter", &HeroesPopup::OnClickBuyCharacter);
    r.Method("OnClickUse", &HeroesPopup::OnClickUse);
});

// 100 -> "100", 1.5 -> "1.5": the shortest text that reads back as the same float.
std::string ShortestText(float value) {
    // to_chars writes no terminating zero, so the string is built from the range up to res.ptr. 32
    // characters are enough for the shortest form of a float.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void SetShown(ef::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
} // namespace

void HeroesPopup::Awake() {
    UIName = ScreenNames::HEROES_POPUP;
    // An animator bound by the template wins; otherwise one on the popup's own object is used.
    // MainUpdate also copes with neither being there.
    if (!anim) anim = gameObject()->GetComponent<ef::Animator>();
}

void HeroesPopup::OnEnable() {
    EventManager* events = EventManager::Instance();
    events->AddEvent(EventNames::CLICK_HERO_FRAME, this, &HeroesPopup::OnClickHeroFrame);
    events->AddEvent(EventNames::CHANGE_CHARACTER_EVENT, this, &HeroesPopup::ChangedCharDataEvent);
    events->AddEvent(EventNames::BUY_CHARACTER_EVENT, this, &HeroesPopup::BuyCharacterCallBack);
}

void HeroesPopup::OnDisable() {
    // TryGetInstance may return null, in which case there is nothing left to unsubscribe from.
    if (EventManager* events = EventManager::TryGetInstance()) {
        events->RemoveEvent(EventNames::CLICK_HERO_FRAME, this, &HeroesPopup::OnClickHeroFrame);
        events->RemoveEvent(EventNames::CHANGE_CHARACTER_EVENT, this, &HeroesPopup::ChangedCharDataEvent);
        events->RemoveEvent(EventNames::BUY_CHARACTER_EVENT, this, &HeroesPopup::BuyCharacterCallBack);
    }
    // A screen closed before its chapter started would otherwise stay registered with the
    // UpdateManager.
    StopUpdates();
}

void HeroesPopup::UpdateGold() { SetLabelText(myGold_label, std::to_string(PlayerController::Instance()->OwnGold())); }

void HeroesPopup::OnOpen(std::shared_ptr<UIData>) {
    // Read once for the choice of the opening hero. The tap and back handlers ask TutorialChapters
    // again, so they notice a chapter completed while the screen is open.
    isFirstInClear_ = TutorialChapters::IsClear(HERO_FIRSTIN_ID);
    UpdateGold();
    PlayerController* player = PlayerController::Instance();
    TableManager* tables = TableManager::Instance();
    auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(HERO_FRAME_PATH);
    if (!tmpl) ef::Log::Error(std::string("HeroesPopup: the hero frame template is missing (assets/") + HERO_FRAME_PATH + ".json)");
    // Frames go under the grid if there is one, else under heroesFrameParent, else under the popup
    // itself.
    ef::Transform* parent = scrollGrid ? scrollGrid->transform() : heroesFrameParent ? heroesFrameParent->transform() : transform();
    ef::UIScrollView* scroll = parent->gameObject()->GetComponentInParent<ef::UIScrollView>();
    for (const std::string& id : tables->GetCharacterInfoIDList_SortGold()) {
        std::shared_ptr<const CharacterInfo> info = tables->GetCharacterInfo(id);
        // Without the template no frame is made here. ShowSelectedCharacter ignores ids that have
        // no frame, so the screen still opens.
        if (!info || !info->bRelease || !tmpl) continue;
        ef::GameObject* go = tmpl->Instantiate(parent);
        go->name = "Hero_" + id;
        auto* frame = go->GetComponent<HeroesFrame>();
        if (!frame) {
            ef::Log::Error(std::string("HeroesPopup: ") + HERO_FRAME_PATH + " has no HeroesFrame on its root");
            ef::Destroy(go);
            continue;
        }
        frame->Init(info, player->IsOwnCharacter(id));
        // The in-use mark follows the player's current hero. The focus mark starts off on each
        // frame and is set by ShowSelectedCharacter once the grid is complete.
        frame->SetSelect(id == player->SelectedCharacterID());
        frame->SetClickFrame(false);
        // The drag components of a new frame are pointed at the scroll view around the grid, so
        // that a drag beginning on a frame can move the list.
        if (scroll) {
            std::vector<ef::UIDragScrollView*> drags;
            go->GetComponentsInChildren<ef::UIDragScrollView>(drags, true);
            for (ef::UIDragScrollView* d : drags) d->scrollView = scroll;
        }
        childHeroesFrames[id] = frame;
    }
    // Laid out once, after the loop, when the new frames are all in place.
    if (scrollGrid) scrollGrid->Reposition();
    // A heroes flow that a closed game cut off is picked up where it stopped.
    pendingChapter_ = isFirstInClear_ ? std::string(TutorialChapters::HeroesFlowToResume()) : std::string(HERO_FIRSTIN_ID);
    // No pending chapter means a normal visit that opens on the hero in use. Otherwise the
    // tutorial hero is shown, and MainUpdate starts the chapter later.
    if (pendingChapter_.empty()) {
        ShowSelectedCharacter(player->SelectedCharacterID());
    } else {
        // On the first visit the details appear but no frame gets the focus mark; a resumed flow
        // marks the tutorial hero's frame as well.
        ShowSelectedCharacter(TutorialChapters::TUTORIAL_HERO_ID, pendingChapter_ == HERO_FIRSTIN_ID ? false : true);
        UpdateManager::Instance()->AddUpdate(this);
        updating_ = true;
    }
}

// Called from both MainUpdate and OnDisable. The flag makes the second call do nothing and is
// cleared before the manager is looked up, so it is right even if the manager is gone.
void HeroesPopup::StopUpdates() {
    if (!updating_) return;
    updating_ = false;
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
}

void HeroesPopup::MainUpdate(float) {
    // The first-visit chapter waits until the screen has (nearly) finished opening.
    const bool opened = !anim || [this] {
        const ef::AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo();
        // A state without the "Open" tag counts as not opened, so the chapter keeps waiting.
        // Within it, a normalizedTime of 0.79 waits and 0.8 goes on. With no animator the first
        // update is enough.
        return state.IsTag("Open") && state.normalizedTime >= 0.8f;
    }();
    if (!opened) return;
    // Unregistering before anything is shown makes this a single shot: the chapter or popup is not
    // raised again on the next update.
    StopUpdates();
    if (pendingChapter_ == TutorialChapters::HEROES_GET) {
        // The new hero popup runs its chapter, then the equip chapter as it closes.
        if (auto info = TableManager::Instance()->GetCharacterInfo(TutorialChapters::TUTORIAL_HERO_ID))
            UIManager::Instance()->Show(ScreenNames::GET_CHARACTER_POPUP, std::make_shared<HeroesUIData>(info), true, true);
    } else if (!pendingChapter_.empty()) {
        TutorialChapters::Show(pendingChapter_);
    }
    pendingChapter_.clear();
}

// An id without a frame or without table data returns before anything changes, so the previous
// hero stays in focus and remains the target of the buttons.
void HeroesPopup::ShowSelectedCharacter(const std::string& id, bool _isSelect) {
    if (childHeroesFrames.find(id) == childHeroesFrames.end()) return;
    std::shared_ptr<const CharacterInfo> info = TableManager::Instance()->GetCharacterInfo(id);
    if (!info) return;
    selectedCharacterID = id;
    if (selectedChar_Img) selectedChar_Img->set_spriteName(PortraitSpritePath(info->Char_IMG));
    LocalizeLabel::Show(selectedChar_Name, info->Char_Name);
    LocalizeLabel::Show(selectedChar_Explain, info->Char_DESC);
    for (std::size_t j = 0; j < selectedChar_BaseSkill_Img.size(); ++j) {
        ef::UISprite* icon = selectedChar_BaseSkill_Img[j];
        if (!icon) continue;
        // Icon slots past the end of the hero's skill list, or with an empty skill name, are
        // hidden. With three slots and two named skills the third goes dark, and no icon from the
        // previous hero lingers.
        const bool present = j < info->Char_BaseSkill.size() && !info->Char_BaseSkill[j].empty();
        icon->gameObject()->SetActive(present);
        if (present) icon->set_spriteName(SkillIconSpriteName(info->Char_BaseSkill[j]));
    }
    SetLabelText(selectedChar_Hp_txt, StatText(info->Char_HP));
    SetLabelText(selectedChar_Speed_txt, StatText(info->Char_Speed));
    SetLabelText(selectedChar_BuyCost_txt, std::to_string(info->Unlock));
    if (privateSkillDesc) {
        const std::optional<std::string> figure = PrivateBonusFigure(*info);
        // The line is hidden for a hero without a bonus, since the label still holds the text of
        // the hero shown before.
        privateSkillDesc->gameObject()->SetActive(figure.has_value());
        if (figure) LocalizeLabel::Show(privateSkillDesc, info->PRIVATETEXT, {*figure});
    }
    if (_isSelect) SetSelectedFrame(id);
    PlayerController* player = PlayerController::Instance();
    const bool owned = player->IsOwnCharacter(id);
    // The three flags below exclude each other: owned and in use shows BtnUsed, owned but not in
    // use BtnUse, not owned BtnLock.
    const bool chosen = owned && player->SelectedCharacterID() == id;
    SetShown(BtnUsed, chosen);
    SetShown(BtnUse, owned && !chosen);
    SetShown(BtnLock, !owned);
}

// Both the skill id and the ability must be set. The figure is rounded to two decimals after the
// percentage step: 0.125 becomes 12.5, and 2.346 goes through 234.6 and 235 to 2.35. Exactly 1 is
// not scaled. No percent sign is added here.
std::optional<std::string> HeroesPopup::PrivateBonusFigure(const CharacterInfo& info) {
    if (!info.PRIVATESKILLID.has_value() || !info.PRIVATESKILLABILITY.has_value()) return std::nullopt;
    float v = TableManager::Instance()->GetApplyTraitFigure(*info.PRIVATESKILLABILITY);
    // A figure below 1 is a fraction: shown as a percentage.
    if (v < 1) v *= 100;
    return ShortestText(std::round(v * 100) / 100);
}

std::string HeroesPopup::StatText(float value) { return ShortestText(value); }

// Each frame is compared with the id, so the old focus is cleared in the same pass that sets the
// new one.
void HeroesPopup::SetSelectedFrame(const std::string& _id) {
    for (auto& [id, frame] : childHeroesFrames)
        if (frame) frame->SetClickFrame(id == _id);
}

// Running Init again with the same data swaps locked portraits for owned ones. It leaves the
// in-use and focus marks alone.
void HeroesPopup::ReflushFrame() {
    PlayerController* player = PlayerController::Instance();
    for (auto& [id, frame] : childHeroesFrames)
        if (frame) frame->Init(frame->CharInfo, player->IsOwnCharacter(id));
}

void HeroesPopup::OnClickHeroFrame(const EventParam* _param) {
    if (!TutorialChapters::IsClear(HERO_FIRSTIN_ID)) return;
    const auto id = GetEventString(_param, EventNames::KEY_CharID);
    if (!id) return;
    ShowSelectedCharacter(*id);
    if (scrollGrid) scrollGrid->Reposition();
}

// The event's parameter is ignored; the hero in use is read from PlayerController. Focus jumps to
// that hero, then the in-use mark moves to its frame.
void HeroesPopup::ChangedCharDataEvent(const EventParam*) {
    const std::string& chosen = PlayerController::Instance()->SelectedCharacterID();
    ShowSelectedCharacter(chosen);
    for (auto& [id, frame] : childHeroesFrames)
        if (frame) frame->SetSelect(id == chosen);
    if (scrollGrid) scrollGrid->Reposition();
}

void HeroesPopup::BuyCharacterCallBack(const EventParam* _param) {
    const auto id = GetEventString(_param, EventNames::KEY_CharID);
    if (!id) return;
    auto info = TableManager::Instance()->GetCharacterInfo(*id);
    if (info) UIManager::Instance()->Show(ScreenNames::GET_CHARACTER_POPUP, std::make_shared<HeroesUIData>(info), true, true);
    // The popup above presents the hero named by the event, while the details are redrawn for the
    // one in focus. If they are the same, its lock button gives way to the use button.
    ShowSelectedCharacter(selectedCharacterID);
    UpdateGold();
    ReflushFrame();
}

// Ownership is not tested here: the method relies on ShowSelectedCharacter offering BtnUse just
// for heroes the player owns.
void HeroesPopup::OnClickUse() {
    if (selectedCharacterID.empty()) return;
    PlayerController::Instance()->CharacterSelect(selectedCharacterID);
}

void HeroesPopup::OnClickBuyCharacter() {
    auto info = TableManager::Instance()->GetCharacterInfo(selectedCharacterID);
    if (!info) return;
    PlayerController* player = PlayerController::Instance();
    if (player->IsOwnCharacter(selectedCharacterID)) return;
    // Gold equal to the price is enough: with a price of 500, 500 opens the confirmation and 499
    // the notice. No gold is taken here; the screen refreshes when the purchase event arrives.
    if (player->OwnGold() < info->Unlock) {
        UIManager::Instance()->Show(ScreenNames::ENOUGH_GOLD_POPUP, nullptr, true, true);
        return;
    }
    UIManager::Instance()->Show(ScreenNames::HEROES_BUY_POPUP, std::make_shared<HeroesUIData>(info), true, true);
}

void HeroesPopup::OnClickBack() {
    // Until the first-visit chapter is complete, Back is refused unless IsShowing reports
    // HEROES_GET with the argument 2.
    if (!TutorialChapters::IsClear(HERO_FIRSTIN_ID) && !TutorialChapters::IsShowing(TutorialChapters::HEROES_GET, 2)) return;
    ClosePopup();
}
