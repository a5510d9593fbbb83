// Game controllers and Escape in a run, through SDL: a virtual pad's buttons and stick arrive by the
// frame loop's event pump. In a run Escape, Back and Start pause and resume; the level-up choice,
// which has no close button, ignores Back; the stick and the d-pad steer the hero; on screens the
// d-pad moves a visible focus between the buttons and A presses the focused one.
#include <gtest/gtest.h>

#include <cmath>

#include "app/CurrentScene.h"
#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "app/root/APP.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/input/GameController.h"
#include "engine/input/Input.h"
#include "engine/ui/UIFocus.h"
#include "engine/ui/UIRoot.h"
#include "stage/JoyStick_Orvix.h"
#include "test_environment.h"
#include "test_hud_fixture.h"
#include "test_pad.h"
#include "ui/UIData.h"

namespace {

using Names = std::vector<std::string>;

// Every test gets a headless engine, the HUD fixture's hero and UI, and one virtual pad. Key,
// Press and Popups are public because the pause test's lambdas call them through a PadRunTest
// reference, and a derived test class may not reach protected members that way.
class PadRunTest : public hud_test::HudTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(test_env::StartHeadlessEngine(&error)) << error;
        HudTest::SetUp();
        // The pad is built along with the fixture object, before SetUp runs, so a failure to
        // create it is first reported here.
        ASSERT_TRUE(pad_.ok()) << pad_.error();
        Frame(); // the pad's arrival
        // At least one, not exactly one: a further controller on the machine does not fail the
        // setup.
        ASSERT_GE(ef::GameController::connectedCount(), 1);
    }
    void TearDown() override {
        // The focus is static state that outlives the fixture object, so it is reset here or the
        // next test would start with this one's.
        ef::UIFocus::Reset();
        HudTest::TearDown();
    }
    // Puts the run's HUD up as a page. A page is not in the popup list: the pause test expects
    // that list to be empty while this page is showing.
    void OpenHud() {
        APP* app = APP::Instance();
        app->set_enabled(false);
        CurrentScene::Set(SceneType::Ingame);
        ASSERT_NE(ui->ShowPage("InGamePopup", std::make_shared<InGamePopupData>(hero)), nullptr);
        Frame();
    }
public:
    // Down and up each get a frame of their own, so the game sees a press and then a release, not
    // both in one pump.
    void Key(SDL_Keycode key) {
        pad_test::PushKey(key, true);
        Frame();
        pad_test::PushKey(key, false);
        Frame();
    }
    // The pad helper is handed the frame step as a callback, so it can run frames itself as part
    // of the press.
    void Press(SDL_GameControllerButton b) { pad_.Press(b, [] { Frame(); }); }
    static Names Popups() { return UIManager::Instance()->PopupNames(); }

protected:
    pad_test::VirtualPad pad_;
};

TEST_F(PadRunTest, EscapeBackAndStartPauseTheRunAndResumeIt) {
    OpenHud();
    struct Case {
        const char* name;
        std::function<void(PadRunTest&)> press;
    };
    const Case cases[] = {
        {"Escape", [](PadRunTest& t) { t.Key(SDLK_ESCAPE); }},
        {"phone Back", [](PadRunTest& t) { t.Key(SDLK_AC_BACK); }},
        {"pad Start", [](PadRunTest& t) { t.Press(SDL_CONTROLLER_BUTTON_START); }},
        {"pad B", [](PadRunTest& t) { t.Press(SDL_CONTROLLER_BUTTON_B); }},
    };
    // Every way in is paired with every way out, itself included: four by four gives sixteen
    // rounds. Each round relies on the one before having left the run unpaused.
    for (const Case& open : cases) {
        for (const Case& close : cases) {
            SCOPED_TRACE(std::string(open.name) + " then " + close.name);
            open.press(*this);
            EXPECT_EQ(Popups(), Names{ScreenNames::IN_GAME_SETTING_POPUP});
            EXPECT_EQ(ef::Time::timeScale(), 0.0f);
            close.press(*this);
            EXPECT_EQ(Popups(), Names{});
            EXPECT_EQ(ef::Time::timeScale(), 1.0f);
        }
    }
}

TEST_F(PadRunTest, TheLevelUpChoiceHasNoCloseButtonAndIgnoresBack) {
    OpenHud();
    ASSERT_NE(ui->Show(ScreenNames::SKILL_POPUP, nullptr, true, true), nullptr);
    Frame();
    Key(SDLK_ESCAPE);
    Press(SDL_CONTROLLER_BUTTON_B);
    Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(Popups(), Names{ScreenNames::SKILL_POPUP}) << "no pause on top of the choice, no way past it";
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    // No input can close the choice, so the test has to empty the stack itself.
    ui->ClearPopupStack();
}

TEST_F(PadRunTest, TheLeftStickAndTheDpadSteerTheHero) {
    auto tmpl = ef::Resources::Load<ef::Template>("Prefab/UI/JoyStick");
    ASSERT_TRUE(tmpl);
    ef::GameObject* root = tmpl->Instantiate();
    root->GetComponent<ef::UIRoot>()->UpdateScale();
    auto* stick = root->GetComponent<JoyStick_Orvix>();
    ASSERT_NE(stick, nullptr);
    // The frame comes first, since it pumps the pad's new state out of SDL; only then is the stick
    // updated by hand and its direction read.
    auto steer = [&] {
        Frame();
        stick->MainUpdate(1.f / 60);
        return stick->GetDirection();
    };
    // 32767 is the top of SDL's axis range, so a full push must give a direction of length 1.
    pad_.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_NEAR(steer().x, 1.f, 1e-4);
    pad_.SetAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    // The other axis was centred first, or the result would be a diagonal. SDL's Y grows downwards
    // and the hero's upwards, hence the changed sign.
    pad_.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767); // pushed away: up the screen
    EXPECT_NEAR(steer().y, 1.f, 1e-4);
    // 3000 of 32767 is about 0.09 of the travel. The result must be exactly zero, not merely
    // small.
    pad_.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 3000); // inside the dead zone
    EXPECT_EQ(steer(), ef::Vector3{});
    pad_.SetAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad_.SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad_.SetButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    const ef::Vector3 d = steer();
    // Left and down together give about -0.707 on each axis, so the length stays 1 and a diagonal
    // is no faster than a straight move.
    EXPECT_NEAR(d.x, -1 / std::sqrt(2.f), 1e-4);
    EXPECT_NEAR(d.y, -1 / std::sqrt(2.f), 1e-4);
    pad_.SetButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad_.SetButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    EXPECT_EQ(steer(), ef::Vector3{});
    ef::Destroy(root);
}

TEST_F(PadRunTest, TheDpadMovesAVisibleFocusAndAPressesTheFocusedButton) {
    OpenHud();
    EXPECT_EQ(ef::UIFocus::scope(), nullptr) << "on the field the d-pad is the hero's";
    // A known start for the switch: the first A must turn it off and the second on again.
    QXPrefs::SetBool(PrefKeys::Sound_State, true);
    Press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(Popups(), Names{ScreenNames::IN_GAME_SETTING_POPUP});
    EXPECT_FALSE(ef::UIFocus::visible()) << "hidden until the pad is used on the screen";
    // The first d-pad press only brings the focus out, on its starting button; it does not move it
    // yet.
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_TRUE(ef::UIFocus::visible());
    ASSERT_NE(ef::UIFocus::focused(), nullptr);
    EXPECT_EQ(ef::UIFocus::focused()->name, "BtnContinue") << "the focus starts on the way back";
    // Up from Continue reaches the switches; keep going up to the sound switch.
    std::vector<std::string> path;
    // The switch is recognised by its parent's name. Six presses is the limit, so a layout that
    // never reaches it ends in the assertion below, which prints the path taken.
    for (int i = 0; i < 6 && ef::UIFocus::focused()->transform()->parent()->gameObject()->name != "Sound"; ++i) {
        Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
        path.push_back(ef::UIFocus::focused()->transform()->parent()->gameObject()->name + "/" + ef::UIFocus::focused()->name);
    }
    ASSERT_EQ(ef::UIFocus::focused()->transform()->parent()->gameObject()->name, "Sound") << ::testing::PrintToString(path);
    Press(SDL_CONTROLLER_BUTTON_A);
    Frame();
    // The fallback is true, so false can only come from a stored value.
    EXPECT_FALSE(QXPrefs::GetBool(PrefKeys::Sound_State, true)) << "A pressed the sound switch";
    Press(SDL_CONTROLLER_BUTTON_A);
    Frame();
    EXPECT_TRUE(QXPrefs::GetBool(PrefKeys::Sound_State, true));
    // A finger or the mouse takes over: the focus hides.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 5;
        e.button.y = 5;
        SDL_PushEvent(&e);
        Frame();
    }
    EXPECT_FALSE(ef::UIFocus::visible());
    ui->ClearPopupStack();
}

} // namespace
