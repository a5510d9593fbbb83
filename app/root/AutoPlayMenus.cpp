/*
 * Chooses and performs the bot's next tap while menus are up. InputStep runs once per frame: it
 * first finishes a tap already begun, then asks NextPress for a target path, and Tap turns that
 * path into a mouse press at the widget's centre. NextPress looks at the topmost popup, or at the
 * lobby page when none is open, and hands over to a helper for that screen. An empty path gives
 * the frame back to the caller, while kWait keeps the frame without pressing. Timing and the
 * half-finished tap live in one file-wide state.
 */
#include "app/root/AutoPlayMenus.h"

#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "app/root/APP.h"
#include "data/TableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "hero/PlayerController.h"
#include "ui/UIManager.h"
#include "ui/lobby/HeroesFrame.h"
#include "ui/lobby/HeroesPopup.h"
#include "ui/lobby/TraitsFrame.h"
#include "ui/lobby/TraitsPopup.h"
#include "ui/tutorial/TutorialChapters.h"
#include "ui/tutorial/TutorialPopup.h"

namespace {

// Seconds between two presses, so screens get to open and animate first.
constexpr float kPressInterval = 0.5f;
// A screen or chapter that should open by itself gets this long before the bot presses on.
constexpr float kPatience = 3.0f;

// Carried from one InputStep to the next. tapPoint is kept so that the release lands exactly where
// the press did, even if the widget has moved in between. Times are in unscaled seconds.
struct State {
    bool tapPending = false;
    ef::Vector2 tapPoint;
    float nextPress = 0;
    std::string lastTop;   // what was on top when the bot last looked
    float topSince = 0;    // since when
} state;

// LobbyPress keeps opening the heroes screen until all four chapters are clear, and HeroesPress
// refuses to leave before that.
bool HeroChaptersDone() {
    using namespace TutorialChapters;
    return IsClear(HEROES_FIRSTIN) && IsClear(HEROES_BUY) && IsClear(HEROES_GET) && IsClear(HEROES_EQUIP);
}

// The tutorial hero still to be recruited or chosen, while the gold allows.
bool WantsTutorialHero() {
    PlayerController* player = PlayerController::Instance();
    const std::string hero = TutorialChapters::TUTORIAL_HERO_ID;
    // Owning the hero is only half the goal: the answer stays true until it is also the selected
    // one. Gold matters only while it is not yet owned.
    if (player->IsOwnCharacter(hero)) return player->SelectedCharacterID() != hero;
    auto info = TableManager::Instance()->GetCharacterInfo(hero);
    return info && info->bRelease && player->OwnGold() >= info->Unlock;
}

// The cheapest first trait level the player can afford while no trait has been bought yet.
bool WantsFirstTrait() {
    PlayerController* player = PlayerController::Instance();
    if (player->TotalAbilityLevel > 0) return false;
    TableManager* tables = TableManager::Instance();
    for (const std::string& id : tables->GetAbilityIDList()) {
        auto info = tables->GetAbilityInfo(id);
        // Level 0 is the price of the first level; a negative price is passed over. The caller
        // needs only a yes or no, so the first affordable trait ends the search.
        if (info && info->GetNextPrice(0) >= 0 && info->GetNextPrice(0) <= player->OwnGold()) return true;
    }
    return false;
}

// Builds the path from the object upwards, putting each parent's name in front, and stops below
// the UIRoot, whose own name is left out. A button B in a window W in a popup P gives "P/W/B". A
// null object gives an empty path.
std::string PathOf(const ef::GameObject* go) {
    std::string path;
    for (const ef::Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        if (t->gameObject()->GetComponent<ef::UIRoot>()) break;
        path = t->gameObject()->name + (path.empty() ? "" : "/" + path);
    }
    return path;
}

// Differs from the empty string on purpose: "" would let the run's own steering act, while this
// holds the frame until something opens or closes.
const std::string kWait = "<wait>";

std::string TutorialPress(TutorialPopup& tutorial) {
    const auto& steps = tutorial.currentTutorialInfo.TutorialTextList;
    // The index can lie outside the list, also when there are no steps at all; waiting avoids
    // reading past its end.
    if (tutorial.textIndex < 0 || tutorial.textIndex >= static_cast<int>(steps.size())) return kWait;
    const TutorialTextInfo& step = steps[static_cast<std::size_t>(tutorial.textIndex)];
    // A button step waits for its highlighted button; any other step for a tap anywhere.
    if (!step.EventMethodName.empty() && tutorial.tutorialMaskButton) return PathOf(tutorial.tutorialMaskButton->gameObject());
    if (tutorial.tutorialFrame) return PathOf(tutorial.tutorialFrame);
    return PathOf(tutorial.gameObject());
}

std::string HeroesPress(HeroesPopup& heroes) {
    const std::string hero = TutorialChapters::TUTORIAL_HERO_ID;
    PlayerController* player = PlayerController::Instance();
    if (!HeroChaptersDone()) return kWait; // the chapters lead; they open by themselves
    // Works through one press per call. For an unowned but affordable hero: its frame first, then
    // BtnLock; once owned, BtnUse; once selected, WantsTutorialHero turns false and the back
    // button follows.
    if (WantsTutorialHero()) {
        if (heroes.SelectedCharacterID() != hero) {
            auto it = heroes.childHeroesFrames.find(hero);
            if (it != heroes.childHeroesFrames.end() && it->second) return PathOf(it->second->gameObject());
        } else if (!player->IsOwnCharacter(hero) && heroes.BtnLock) {
            return PathOf(heroes.BtnLock);
        } else if (heroes.BtnUse) {
            return PathOf(heroes.BtnUse);
        }
    }
    return PathOf(heroes.gameObject()) + "/Window/BtnBack";
}

std::string TraitsPress(TraitsPopup& traits) {
    if (!TutorialChapters::IsClear(TutorialChapters::ABILITY)) return kWait;
    if (WantsFirstTrait() && traits.selectedTraitFrame) {
        const auto& info = traits.selectedTraitFrame->CurrentAbilityInfo;
        // The first trait the gold buys: select it, then raise it.
        PlayerController* player = PlayerController::Instance();
        // The trait selected now may cost more than the gold at hand. With 100 gold, a selected
        // trait at 150 and another at 80, the bot taps the frame of the second, and a later call
        // finds it selected and goes on to BtnUp.
        if (info && info->GetNextPrice(0) > player->OwnGold()) {
            for (TraitsFrame* frame : traits.traitsFrames)
                if (frame->CurrentAbilityInfo && frame->CurrentAbilityInfo->GetNextPrice(0) <= player->OwnGold())
                    return PathOf(frame->gameObject());
        }
        return PathOf(traits.gameObject()) + "/Window/BtnUp";
    }
    return PathOf(traits.gameObject()) + "/Window/BtnOk";
}

// The tests here match those by which HeroesPress and TraitsPress decide to leave. Change them
// together, or the bot may open a screen and close it again without end.
std::string LobbyPress() {
    const std::string page = UIManager::Instance()->CurrentPageName();
    if (page != ScreenNames::LOBBY_PAGE) return "";
    if (!HeroChaptersDone() || WantsTutorialHero()) return "LobbyPage/BottomBar/BtnHeroes";
    if (!TutorialChapters::IsClear(TutorialChapters::ABILITY) || WantsFirstTrait()) return "LobbyPage/BottomBar/BtnTraits";
    return "LobbyPage/Center/BtnStart";
}

// Sends only the press; InputStep sends the release on its next call. Returns false, with nothing
// injected, when the object is absent, inactive, or has no widget or root.
bool Tap(const std::string& path) {
    ef::GameObject* go = ef::UIRoot::FindAny(path);
    ef::UIWidget* w = go && go->activeInHierarchy() ? go->GetComponent<ef::UIWidget>() : nullptr;
    ef::UIRoot* root = w ? w->root() : nullptr;
    if (!root) return false;
    state.tapPoint = root->WorldToScreen(w->worldCenter());
    ef::Input::InjectMouseButton(0, true, state.tapPoint);
    state.tapPending = true;
    return true;
}

} // namespace

// With lastTop empty again, the next named screen counts as newly opened and gets the opening
// delay.
void AutoPlayMenus::Reset() { state = State{}; }

std::string AutoPlayMenus::NextPress() {
    UIManager* ui = UIManager::TryGetInstance();
    if (!ui) return "";
    const std::vector<std::string> popups = ui->PopupNames();
    if (popups.empty()) return LobbyPress();
    // The last name in the list is taken as the popup on top, so popups beneath it get no press.
    const std::string& top = popups.back();
    UIBase* screen = ui->GetPage(top);
    if (!screen) return "";
    if (auto* tutorial = dynamic_cast<TutorialPopup*>(screen)) return TutorialPress(*tutorial);
    if (auto* heroes = dynamic_cast<HeroesPopup*>(screen)) return HeroesPress(*heroes);
    if (auto* traits = dynamic_cast<TraitsPopup*>(screen)) return TraitsPress(*traits);
    const std::string base = PathOf(screen->gameObject());
    // Until its chapter is clear the popup is left alone, so that the tutorial can come up over it
    // first.
    if (top == ScreenNames::HEROES_BUY_POPUP) return TutorialChapters::IsClear(TutorialChapters::HEROES_BUY) ? base + "/Window/BtnBuy" : kWait;
    if (top == ScreenNames::GET_CHARACTER_POPUP) return TutorialChapters::IsClear(TutorialChapters::HEROES_GET) ? base + "/Window/BtnClose" : kWait;
    if (top == ScreenNames::ENOUGH_GOLD_POPUP) return kWait; // closes by itself
    if (top == ScreenNames::STAGE_SELECT_POPUP) return base + "/Window/StartButtons/BtnStart";
    if (top == ScreenNames::LOBBY_SETTING_POPUP) return base + "/Window/BtnClose";
    return ""; // a run's popup: the run's bot presses it
}

bool AutoPlayMenus::InputStep() {
    // A tap pressed last frame is released now, so the button sees a whole click.
    if (state.tapPending) {
        ef::Input::InjectMouseButton(0, false, state.tapPoint);
        state.tapPending = false;
        return true;
    }
    const std::string press = NextPress();
    // Leaves before the timing state is touched, so frames that belong to the run do not count as
    // a screen change.
    if (press.empty()) return false;
    const float now = ef::Time::unscaledTime();
    UIManager* ui = UIManager::Instance();
    const std::vector<std::string> popups = ui->PopupNames();
    const std::string top = popups.empty() ? ui->CurrentPageName() : popups.back();
    if (top != state.lastTop) {
        // A screen that has just opened gets a moment to show itself first.
        state.lastTop = top;
        state.topSince = now;
        // A screen first seen at 10.0 s is pressed at 10.5 s at the earliest, and the next press
        // follows no sooner than 0.5 s after that one.
        state.nextPress = now + kPressInterval;
        return true;
    }
    if (now < state.nextPress) return true;
    if (press == kWait) {
        if (now - state.topSince > kPatience + 10) {
            ef::Log::Error("AutoPlay: nothing happens on '" + top + "'; the bot gives up waiting there");
            // Restarting the clock limits the error to one about every 13 s (3 + 10) while the
            // same screen stays on top; the bot goes on holding the frame.
            state.topSince = now;
        }
        return true;
    }
    if (!Tap(press)) ef::Log::Debug("AutoPlay: '" + press + "' is not on screen yet");
    // Moves on even when the tap found no target, so a missing button is tried again every half
    // second and not on every frame.
    state.nextPress = now + kPressInterval;
    return true;
}
