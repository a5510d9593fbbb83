/*
 * Plays a tutorial chapter one step at a time. OnOpen takes the chapter from its data, and
 * ShowStep lays out each step's text, bar, mask and finger. A press seen in Update, or the
 * next-tutorial event, goes through MoveToNextTutorial, which advances plain steps but stays on
 * button steps; those wait for the mask button, whose click runs an event method by name.
 * textIndex is the shared position, and pressStep_ ties a click to the step on which its press
 * began. Opening turns on physics transform syncing and may stop time; OnClose sets both to fixed
 * values.
 */
#include "ui/tutorial/TutorialPopup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/EventManager.h"
#include "app/EventNames.h"
#include "app/QXPrefs.h"
#include "data/TableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "stage/Exp.h"
#include "stage/FollowCamera.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/TextIds.h"
#include "ui/UIToolkit.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/lobby/LobbyPage.h"
#include "ui/lobby/StageSelectPopup.h"
#include "ui/run/InGamePopup.h"
#include "ui/run/SkillPopup.h"
#include "ui/tutorial/TutorialChapters.h"

namespace {

// The names a tutorial step may call. Each must also be registered as a method below, because the
// delegates find it by name. A name missing here is replaced by an empty call, and a new one needs
// the array size raised too.
constexpr std::array<std::string_view, 13> kEventMethods = {
    "OpenHeroesPopup",   "OpenAbilityPopup",  "OpenSelectStage",     "TraitOkeyBtnClick",   "StartGame",
    "LevelUpClick",      "OnClickCharBuy",    "OnClickGetCharBuy",   "OnClickGetCharClose", "OnClickCharUse",
    "OnClickCharClose",  "OnInGameTutorialDeadEvent", "OnClickTutorialButton"};

ef::Register<TutorialPopup> reg("TutorialPopup", [](auto& r) {
    r.template Base<UIBase>();
    r.Field("tutorialFrame", &TutorialPopup::tutorialFrame);
    r.Field("bottomTutorial_label", &TutorialPopup::bottomTutorial_label);
    r.Field("panelAnchor", &TutorialPopup::panelAnchor);
    r.Field("tutorialAnchor", &TutorialPopup::tutorialAnchor);
    r.Field("tutorialMaskButton", &TutorialPopup::tutorialMaskButton);
    r.Field("alphaMask", &TutorialPopup::alphaMask);
    r.Field("maskRing", &TutorialPopup::maskRing);
    r.Field("clickFinger", &TutorialPopup::clickFinger);
    r.Field("nonClickFinger", &TutorialPopup::nonClickFinger);
    r.Field("fingerPosOffset", &TutorialPopup::fingerPosOffset);
    r.Method("OpenHeroesPopup", &TutorialPopup::OpenHeroesPopup);
    r.Method("OpenAbilityPopup", &TutorialPopup::OpenAbilityPopup);
    r.Method("OpenSelectStage", &TutorialPopup::OpenSelectStage);
    r.Method("TraitOkeyBtnClick", &TutorialPopup::TraitOkeyBtnClick);
    r.Method("StartGame", &TutorialPopup::StartGame);
    r.Method("LevelUpClick", &TutorialPopup::LevelUpClick);
    r.Method("OnClickCharBuy", &TutorialPopup::OnClickCharBuy);
    r.Method("OnClickGetCharBuy", &TutorialPopup::OnClickGetCharBuy);
    r.Method("OnClickGetCharClose", &TutorialPopup::OnClickGetCharClose);
    r.Method("OnClickCharUse", &TutorialPopup::OnClickCharUse);
    r.Method("OnClickCharClose", &TutorialPopup::OnClickCharClose);
    r.Method("OnInGameTutorialDeadEvent", &TutorialPopup::OnInGameTutorialDeadEvent);
    r.Method("OnClickTutorialButton", &TutorialPopup::OnClickTutorialButton);
});

// The open screen shown under `name`, or null.
UIBase* FindOpenScreen(std::string_view name) {
    ef::GameObject* root = UIManager::Instance()->UiRoot();
    // UIManager may have no root recorded, in which case the root is searched for.
    if (!root) root = FindUiRoot();
    if (!root) return nullptr;
    std::vector<UIBase*> screens;
    root->GetComponentsInChildren<UIBase>(screens);
    for (UIBase* s : screens)
        if (s->UIName == name) return s;
    return nullptr;
}

// Calls a method on another screen by its registered name. A closed screen or an unknown method is
// only logged, so the calling event method carries on with its remaining steps.
void CallOnOpenScreen(std::string_view screen, std::string_view method) {
    UIBase* target = FindOpenScreen(screen);
    if (!target) {
        ef::Log::Error("TutorialPopup: no open " + std::string(screen) + " for " + std::string(method));
        return;
    }
    if (!ef::InvokeMethod(target, method)) ef::Log::Error("TutorialPopup: " + std::string(screen) + " has no " + std::string(method));
}

bool PressWentDown() {
    // Only the keys that mean "go on" (and a pad's A): the movement keys must not skip a text.
    if (ef::Input::GetKeyDown("Return") || ef::Input::GetKeyDown("Keypad Enter") || ef::Input::GetKeyDown("Space") ||
        ef::Input::GetPadSubmitDown() || ef::Input::GetMouseButtonDown(0))
        return true;
    for (int i = 0; i < ef::Input::touchCount(); ++i)
        if (ef::Input::GetTouch(i).phase == ef::TouchPhase::Began) return true;
    return false;
}

bool PressHeldOrReleased() {
    // The release frame counts as part of the press. Otherwise Update could move pressStep_ to the
    // new step while the click of the old press is still to come.
    return ef::Input::GetMouseButton(0) || ef::Input::GetMouseButtonUp(0) || ef::Input::touchCount() > 0;
}

} // namespace

bool TutorialPopup::IsEventMethod(const std::string& name) {
    for (std::string_view m : kEventMethods)
        if (m == name) return true;
    return false;
}

// --- Opening and going away ---

void TutorialPopup::OnOpen(std::shared_ptr<UIData> InUIData) {
    auto data = std::dynamic_pointer_cast<TutorialPopupData>(InUIData);
    // Missing or wrong data closes the popup while opened_ is still false, so OnClose skips the
    // close call.
    if (!data) {
        HideSelf();
        return;
    }
    // An empty method name means "call nothing"; both places that run these delegates test for it
    // first.
    tutorialMaskBtnEvent = ef::EventDelegate::Call(this, "");
    tutorialCloseEvent = ef::EventDelegate::Call(this, "");
    ef::Physics2D::set_autoSyncTransforms(true);
    if (tutorialAnchor) {
        // A fixed place: the anchor must not move it back.
        tutorialAnchor->set_enabled(false);
        // Half the screen height below the centre: a height of 1920 gives y = -960.
        tutorialAnchor->transform()->set_localPosition({0, -static_cast<float>(ef::Screen::height()) * 0.5f, 0});
    }
    // Set before the first step is laid out, because InitTutorialPopup may hide the popup at once
    // and OnClose must then see it as opened.
    opened_ = true;
    InitTutorialPopup(*data);
}

void TutorialPopup::InitTutorialPopup(const TutorialPopupData& _data) {
    currentTutorialInfo = _data.tutorialInfo;
    isNeedPause_ = _data.isNeedPause;
    if (isNeedPause_) ef::Time::set_timeScale(0);
    textIndex = 0;
    TutorialChapters::SetCurrentTutorial(currentTutorialInfo.TutorialID);
    // ShowStep indexes the list without a bounds check, so an empty chapter has to stop here.
    if (currentTutorialInfo.TutorialTextList.empty()) {
        ef::Log::Error("TutorialPopup: tutorial '" + currentTutorialInfo.TutorialID + "' has no steps");
        HideSelf();
        return;
    }
    ShowStep(0);
}

void TutorialPopup::OnClose() {
    // OnDestroy also ends up here, so the latch keeps the clean-up and the close call from running
    // twice. It is set before the call because a close method such as OpenHeroesPopup hides this
    // popup again.
    if (closed_) return;
    closed_ = true;
    ef::Time::set_timeScale(1);
    ef::Physics2D::set_autoSyncTransforms(false);
    // During shutdown the event manager may already be gone, so it is not created anew just to
    // unsubscribe.
    if (EventManager* events = EventManager::TryGetInstance()) events->RemoveEvent(EventNames::NEXT_TUTORIAL_EVENT, this, &TutorialPopup::NextTutorialEvent);
    if (!opened_) return;
    ef::EventDelegate call = tutorialCloseEvent;
    if (!call.method.empty()) call.Execute();
}

void TutorialPopup::OnDestroy() { OnClose(); }

void TutorialPopup::OnEnable() {
    EventManager::Instance()->AddEvent(EventNames::NEXT_TUTORIAL_EVENT, this, &TutorialPopup::NextTutorialEvent);
}

void TutorialPopup::OnDisable() {
    if (EventManager* events = EventManager::TryGetInstance()) events->RemoveEvent(EventNames::NEXT_TUTORIAL_EVENT, this, &TutorialPopup::NextTutorialEvent);
}

void TutorialPopup::Update() {
    if (!opened_ || closed_) return;
    // Repeated each frame, so time stays stopped even if other code sets the scale while the popup
    // is open.
    if (isNeedPause_) ef::Time::set_timeScale(0);
    if (PressWentDown()) {
        const int before = textIndex;
        try {
            MoveToNextTutorial();
        } catch (const std::exception& e) {
            // A step that cannot be laid out must not take the game down with it.
            ef::Log::Error(e.what());
        }
        // If the press left the step unchanged, as on a button step, its release may click the
        // button. If it advanced from step 1 to step 2, the value is -1 and the click of that same
        // press is refused. A step that threw during layout also counts as advanced, since
        // ShowStep moves textIndex first.
        pressStep_ = textIndex == before ? textIndex : -1;
        return;
    }
    // With nothing pressed, the current step becomes the valid one, so the next press is accepted
    // even if its click arrives before Update has seen it.
    if (!PressHeldOrReleased()) pressStep_ = textIndex;
}

void TutorialPopup::HideSelf() { UIManager::Instance()->Hide(this); }

void TutorialPopup::NextTutorialEvent(const EventParam*) { MoveToNextTutorial(); }

// --- Steps ---

void TutorialPopup::ShowStep(int index) {
    // Index and shared step are updated before the layout, which can throw. The next press then
    // goes on from this step instead of trying the same one again.
    textIndex = index;
    // No press belongs to the new step yet. This also covers steps changed by an event, where
    // Update saw no press.
    pressStep_ = -1;
    TutorialChapters::SetCurrentTutorialTextIndex(index);
    ShowTutorialText(currentTutorialInfo.TutorialTextList[static_cast<std::size_t>(index)]);
}

void TutorialPopup::ShowTutorialText(const TutorialTextInfo& _textInfo) {
    // Drops the previous step's handler, so on a tap-anywhere step the mask button does nothing.
    if (tutorialMaskButton) tutorialMaskButton->onClick.clear();
    LocalizeLabel::Show(bottomTutorial_label, _textInfo.Text);
    const bool isClickEvent = !_textInfo.EventMethodName.empty();
    if (!isClickEvent) {
        if (clickFinger) clickFinger->SetActive(false);
        if (nonClickFinger) nonClickFinger->SetActive(true);
    } else {
        ButtonEventSetting(_textInfo.EventMethodName);
        // clickFinger is not switched on here: TutorialMaskPositioning does that once the finger
        // has been placed over the mask.
        if (nonClickFinger) nonClickFinger->SetActive(false);
    }
    TutorialBarPositioning(_textInfo.Pivot);
    TutorialMaskPositioning(_textInfo, isClickEvent);
}

void TutorialPopup::TutorialBarPositioning(PivotType _pivotType) {
    // The bar is moved inwards from the chosen edge, with y pointing up: 400 units down from the
    // top or 400 up from the bottom. In the centre case the anchor's relative offset lifts it
    // slightly instead.
    ef::Transform* bar = tutorialFrame ? tutorialFrame->transform() : nullptr;
    switch (_pivotType) {
    case PivotType::Top:
        if (bar) bar->set_localPosition({0, -400, 0});
        if (panelAnchor) {
            panelAnchor->side = ef::UIAnchorSide::Top;
            panelAnchor->relativeOffset = {};
        }
        break;
    case PivotType::Bottom:
        if (bar) bar->set_localPosition({0, 400, 0});
        if (panelAnchor) {
            panelAnchor->side = ef::UIAnchorSide::Bottom;
            panelAnchor->relativeOffset = {};
        }
        break;
    case PivotType::Center:
        if (bar) bar->set_localPosition({0, 0, 0});
        if (panelAnchor) {
            panelAnchor->side = ef::UIAnchorSide::Center;
            panelAnchor->relativeOffset = {0, 0.04f};
        }
        break;
    }
    ef::Log::Info(std::string(EnumName(_pivotType)));
    if (panelAnchor) {
        panelAnchor->pixelOffset = {};
        panelAnchor->set_enabled(true);
        panelAnchor->Apply();
    }
}

void TutorialPopup::KeepMaskOnScreen(ef::Vector2 scale) {
    // A target near a corner must not push the highlight's frame past the edge of the screen: the
    // hole moves in by what would be cut off (a few units), and still sits over its target.
    ef::GameObject* root = UIManager::Instance()->UiRoot();
    if (!root) root = FindUiRoot();
    if (!root || !alphaMask) return;
    // Half the outline's size, margin included: a scale of 2 gives (100 * 2 + 16) * 0.5 = 108.
    const float halfW = (MASK_HOLE_SIZE * std::abs(scale.x) + MASK_RING_MARGIN) * 0.5f;
    const float halfH = (MASK_HOLE_SIZE * std::abs(scale.y) + MASK_RING_MARGIN) * 0.5f;
    const ef::Rect screen = ef::UIRoot::VisibleRect();
    ef::Transform* mask = alphaMask->transform();
    // The position is converted to the root's local space to be compared with the visible
    // rectangle, and converted back after clamping.
    ef::Vector3 p = root->transform()->InverseTransformPoint(mask->position());
    // With halfW = 108 and a screen from -540 to 540, x is kept within -432 and 432, so a target
    // at 500 moves to 432. An outline wider than the screen is left alone, because std::clamp
    // requires its lower bound not to exceed the upper one.
    if (halfW * 2 <= screen.width) p.x = std::clamp(p.x, screen.x + halfW, screen.x + screen.width - halfW);
    if (halfH * 2 <= screen.height) p.y = std::clamp(p.y, screen.y + halfH, screen.y + screen.height - halfH);
    mask->set_position(root->transform()->TransformPoint(p));
}

void TutorialPopup::TutorialMaskPositioning(const TutorialTextInfo& _textInfo, bool _isClickEvent) {
    if (_textInfo.IsMask && alphaMask) {
        ef::Transform* mask = alphaMask->transform();
        // Lobby and in-game steps take the world position of a live target, while the last branch
        // uses the table's position, local to the mask's parent. Without a lobby page the mask
        // stays where it was.
        if (_textInfo.IsLobby()) {
            if (auto* lobby = ef::FindObjectOfType<LobbyPage>()) {
                const ef::Vector2 p = _textInfo.IsChar    ? lobby->CharBtnPosition()
                                      : _textInfo.IsStart ? lobby->StartBtnPosition()
                                                          : lobby->TraitBtnPosition();
                mask->set_position({p.x, p.y, 0});
            }
        } else if (_textInfo.IsInGame()) {
            if (_textInfo.IsDropExp) {
                // No gem on the field leaves the mask where it was.
                if (Exp* gem = ef::FindObjectOfType<Exp>()) {
                    const ef::Vector3 ui = GetConvertWorldToUiScreenPos(gem->transform()->position());
                    mask->set_position({ui.x, ui.y, 0});
                }
            }
            // Comes after the gem case, so if a step sets both flags the experience bar decides
            // the position.
            if (_textInfo.IsGetExp) {
                auto* hud = dynamic_cast<InGamePopup*>(UIManager::Instance()->GetCurrentPageBase());
                if (!hud) hud = ef::FindObjectOfType<InGamePopup>();
                // Leaves the method before scale, finger and visibility are set. When a press led
                // here, Update catches and logs it.
                if (!hud) throw std::logic_error("Not Founded InGamePopup");
                const ef::Vector3 p = hud->ExpPosotion();
                mask->set_position({p.x, p.y, 0});
            }
        } else {
            mask->set_localPosition({_textInfo.Position.x, _textInfo.Position.y, 0});
        }
        // z stays 1: the 2D transform needs an invertible scale.
        mask->set_localScale({_textInfo.Scale.x, _textInfo.Scale.y, 1});
        // The inverse scale cancels the mask's own, so the outline keeps its thickness and is
        // sized through its dimensions. A scale of 2 gives the ring a scale of 0.5 and a width of
        // 100 * 2 + 16 = 216. Zero or negative scales are skipped, which also avoids dividing by
        // zero.
        if (maskRing && _textInfo.Scale.x > 0 && _textInfo.Scale.y > 0) {
            maskRing->transform()->set_localScale({1 / _textInfo.Scale.x, 1 / _textInfo.Scale.y, 1});
            maskRing->SetDimensions(MASK_HOLE_SIZE * _textInfo.Scale.x + MASK_RING_MARGIN, MASK_HOLE_SIZE * _textInfo.Scale.y + MASK_RING_MARGIN);
        }
        // Must run after the position and scale are set and before the finger is placed, because
        // the finger copies the mask's final position.
        KeepMaskOnScreen(_textInfo.Scale);
        if (_isClickEvent && clickFinger) {
            ef::Transform* finger = clickFinger->transform();
            finger->set_position(mask->position());
            // The offset is added in local units, after the world position has been matched to the
            // mask.
            finger->set_localPosition(finger->localPosition() + fingerPosOffset);
            clickFinger->SetActive(true);
        }
    }
    // Runs for steps without a mask too, hiding what an earlier step left. For masked steps it
    // comes last, so the mask appears already in place.
    if (alphaMask) alphaMask->SetActive(_textInfo.IsMask);
}

ef::Vector3 TutorialPopup::GetConvertWorldToUiScreenPos(ef::Vector3 _targetPos) const {
    // The two cameras share only the viewport, so the point goes from the run's world to the
    // viewport and from there into the UI camera's world, with z dropped. If either camera is
    // missing, the input comes back unchanged.
    StageController* stage = StageController::TryGetInstance();
    ef::Camera* runCamera = stage && stage->playerCamera ? stage->playerCamera->GameCamera : nullptr;
    ef::UICamera* uiCamera = UIManager::Instance()->UiCamera();
    if (!uiCamera) uiCamera = FindUiCamera(FindUiRoot());
    if (!runCamera || !uiCamera) return _targetPos;
    const ef::Vector3 viewport = runCamera->WorldToViewportPoint(_targetPos);
    const ef::Vector3 ui = uiCamera->ViewportToWorldPoint(viewport);
    return {ui.x, ui.y, 0};
}

bool TutorialPopup::IsTutorialClear() const {
    // Looks only at the position in the list, not at the saved flag. With four steps it is true
    // from index 3, and it is also true for an empty list. The cast keeps the comparison signed.
    return textIndex + 1 >= static_cast<int>(currentTutorialInfo.TutorialTextList.size());
}

void TutorialPopup::RecordClear() { QXPrefs::SetBool(currentTutorialInfo.TutorialID, true); }

void TutorialPopup::MoveToNextTutorial() {
    if (closed_ || currentTutorialInfo.TutorialTextList.empty()) return;
    const TutorialTextInfo& shown = currentTutorialInfo.TutorialTextList[static_cast<std::size_t>(textIndex)];
    // Only stores the call; OnClose runs it once the popup goes away. This happens on a button
    // step as well, although the popup stays on it.
    if (!shown.CloseEvent.empty()) CloseEventSetting(shown.CloseEvent);
    // Recorded before the button check below, so on a last step that waits for its button the flag
    // is written by the press itself, ahead of whatever the button then does. IsClear in
    // TutorialChapters allows for this by checking ownership of the hero.
    if (IsTutorialClear()) {
        RecordClear();
        ef::Log::Info("NonBlock : " + std::string(QXPrefs::GetBool(currentTutorialInfo.TutorialID) ? "True" : "False"));
    }
    // Button steps are left only through their button.
    if (!shown.EventMethodName.empty()) return;
    if (IsTutorialClear()) {
        HideSelf();
        return;
    }
    ShowStep(textIndex + 1);
}

// Leaves the current step even if it waits for its button, for event methods that have already
// done the button's work. It does not look at CloseEvent: the press before the click has already
// stored that through MoveToNextTutorial.
void TutorialPopup::MoveToNextTutorial_DontBlock() {
    if (closed_ || currentTutorialInfo.TutorialTextList.empty()) return;
    if (!IsTutorialClear()) {
        ShowStep(textIndex + 1);
        return;
    }
    // Logged before RecordClear, so it shows the flag as it was before this call.
    ef::Log::Info("DontBlock : " + std::string(QXPrefs::GetBool(currentTutorialInfo.TutorialID) ? "True" : "False"));
    RecordClear();
    HideSelf();
}

void TutorialPopup::ButtonEventSetting(const std::string& _methodName) {
    // A name that is no event method calls nothing.
    tutorialMaskBtnEvent = ef::EventDelegate::Call(this, IsEventMethod(_methodName) ? _methodName : std::string());
    if (!tutorialMaskButton) return;
    // The button's handler holds a handle rather than a raw pointer, so a click that arrives after
    // the popup is destroyed finds null and does nothing.
    ef::Handle<TutorialPopup> self(this);
    tutorialMaskButton->onClick.clear();
    tutorialMaskButton->onClick.push_back(ef::EventDelegate::Function([self] {
        TutorialPopup* popup = self.get();
        if (!popup || popup->closed_) return;
        // The press that advanced to this step must not also press its button on release.
        if (popup->pressStep_ != popup->textIndex) return;
        // Runs a copy, because the method may show the next step, and ButtonEventSetting would
        // then overwrite the stored delegate in the middle of the call. OnClickCharUse does this
        // when another button step follows.
        ef::EventDelegate call = popup->tutorialMaskBtnEvent;
        if (call.method.empty()) return;
        try {
            call.Execute();
        } catch (const std::exception& e) {
            ef::Log::Error(e.what());
        }
    }));
}

void TutorialPopup::CloseEventSetting(const std::string& _mathodName) {
    // An unknown name becomes an empty one, which OnClose skips.
    tutorialCloseEvent = ef::EventDelegate::Call(this, IsEventMethod(_mathodName) ? _mathodName : std::string());
}

// --- Event methods ---

void TutorialPopup::OpenHeroesPopup() {
    // This popup is hidden first, so its OnClose has run its course before the new screen is shown
    // on top.
    HideSelf();
    UIManager::Instance()->Show(ScreenNames::HEROES_POPUP, nullptr, true, true);
}

void TutorialPopup::OpenAbilityPopup() {
    HideSelf();
    UIManager::Instance()->Show(ScreenNames::TRAITS_POPUP, nullptr, true, true);
}

void TutorialPopup::OpenSelectStage() {
    HideSelf();
    UIManager::Instance()->Show(ScreenNames::STAGE_SELECT_POPUP, nullptr, true, true);
}

void TutorialPopup::TraitOkeyBtnClick() { UIManager::Instance()->ClearPopupStack(); }

void TutorialPopup::StartGame() {
    auto* stageSelect = ef::FindObjectOfType<StageSelectPopup>();
    if (!stageSelect) throw std::logic_error("TutorialPopup/StartGame : StagePopup Is Null");
    // The popup does not hide itself here; the stage screen's own click handler takes over from
    // this point.
    stageSelect->OnClickInGame();
}

void TutorialPopup::LevelUpClick() {
    // The skill popup is optional: the popup stack is cleared whether or not one is found.
    if (auto* levelUp = ef::FindObjectOfType<SkillPopup>()) levelUp->OnClickTutorialClick();
    UIManager::Instance()->ClearPopupStack();
}

void TutorialPopup::OnClickCharBuy() {
    HideSelf();
    // The same id as TutorialChapters::TUTORIAL_HERO_ID. The two must stay equal, because the
    // chapter checks look for ownership of that hero.
    auto info = TableManager::Instance()->GetCharacterInfo("1009");
    UIManager::Instance()->Show(ScreenNames::HEROES_BUY_POPUP, std::make_shared<HeroesUIData>(info), true, true);
}

void TutorialPopup::OnClickGetCharBuy() {
    HideSelf();
    // The purchase is left to the buy screen's own handler, which has to be open already; if it is
    // not, the failure is logged and this popup is hidden all the same.
    CallOnOpenScreen(ScreenNames::HEROES_BUY_POPUP, "OnClickBuy");
}

void TutorialPopup::OnClickGetCharClose() {
    HideSelf();
    CallOnOpenScreen(ScreenNames::GET_CHARACTER_POPUP, "OnClickClose");
}

void TutorialPopup::OnClickCharUse() {
    // The hero is chosen while this popup is still open, and only then does the chapter move on.
    // MoveToNextTutorial would not do here, since it stays on a button step.
    CallOnOpenScreen(ScreenNames::HEROES_POPUP, "OnClickUse");
    MoveToNextTutorial_DontBlock();
}

void TutorialPopup::OnClickCharClose() { UIManager::Instance()->ClearPopupStack(); }

// Only raises the event; going back to the lobby is up to its listeners.
void TutorialPopup::OnInGameTutorialDeadEvent() { EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_LOBBY); }

void TutorialPopup::OnClickTutorialButton() {
    ef::Log::Info("Test Tutorial Mask Click");
    // The button stays without a handler until a later button step binds a new one.
    if (tutorialMaskButton) tutorialMaskButton->onClick.clear();
}
