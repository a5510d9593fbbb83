// Escape and Back on the shipped screens, pressed as SDL key events through the frame loop: the top
// popup answers as its close or cancel button does, refuses what a tutorial step refuses, and the
// lobby asks before the game quits. Home in the pause asks before the run's gold is thrown away.
#include <gtest/gtest.h>

#include <string>

#include "app/QXPrefs.h"
#include "data/StringConstants.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UILabel.h"
#include "test_pad.h"
#include "test_screens_fixture.h"
#include "stage/CurrentStage.h"
#include "ui/ConfirmPopup.h"
#include "ui/TextIds.h"
#include "ui/tutorial/TutorialChapters.h"

namespace {

// Drives the shipped popups with synthetic input and judges the result by the popup stack, the
// recorded events, the time scale and the engine's quit flag. The fixture turns a key into a press
// and a release with a frame after each, and reads the stack as a list of names from bottom to
// top, so one comparison checks which popups are open and in what order. Each test first puts the
// stored tutorial flags, stage or page it depends on into a known state, then opens a popup or
// page, lets frames run and sends input. The quit flag outlives a test, so it is cleared on
// teardown.
class BackTest : public screens_test::ScreensTest {
protected:
    void TearDown() override {
        ef::Engine::Get().ClearQuit();
        ScreensTest::TearDown();
    }
    // Press and release get a frame each, so a second call with the same key starts from a
    // released key and counts as a new press.
    void Key(SDL_Keycode key) {
        pad_test::PushKey(key, true);
        Step();
        pad_test::PushKey(key, false);
        Step();
    }
    static std::vector<std::string> Popups() { return UIManager::Instance()->PopupNames(); }
};

using Names = std::vector<std::string>;

// A returning player: every heroes chapter is done, so the heroes screen opens no tip of its own.
void MarkHeroesChaptersDone() {
    for (const char* chapter : {TutorialChapters::HEROES_FIRSTIN, TutorialChapters::HEROES_BUY, TutorialChapters::HEROES_GET,
                                TutorialChapters::HEROES_EQUIP})
        QXPrefs::SetBool(chapter, true);
}

TEST_F(BackTest, EscapeAndThePhonesBackCloseTheTopPopupAsItsCloseButtonDoes) {
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    MarkHeroesChaptersDone();
    struct Case {
        const char* popup;
        SDL_Keycode key;
    };
    const Case cases[] = {
        {ScreenNames::LOBBY_SETTING_POPUP, SDLK_ESCAPE},  {ScreenNames::STAGE_SELECT_POPUP, SDLK_ESCAPE},
        {ScreenNames::HEROES_POPUP, SDLK_AC_BACK},        {ScreenNames::IN_GAME_SETTING_POPUP, SDLK_ESCAPE},
        {ScreenNames::IN_GAME_SETTING_POPUP, SDLK_AC_BACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " " + SDL_GetKeyName(c.key));
        ASSERT_NE(UIManager::Instance()->Show(c.popup, nullptr, true, false), nullptr);
        Run(0.5f);
        // The exact list also shows that nothing opened on top by itself; such a popup would
        // receive the key instead of the one under test.
        ASSERT_EQ(Popups(), Names{c.popup});
        Key(c.key);
        EXPECT_EQ(Popups(), Names{});
        EXPECT_EQ(ef::Time::timeScale(), 1.0f) << "the pause ends as Continue ends it";
        // A failed EXPECT does not stop the loop, so the stack is emptied here to keep one case's
        // leftover popup out of the next case.
        UIManager::Instance()->ClearPopupStack();
    }
}

TEST_F(BackTest, OnlyTheTopPopupCloses) {
    MarkHeroesChaptersDone();
    UIManager::Instance()->Show(ScreenNames::STAGE_SELECT_POPUP, nullptr, true, false);
    Run(0.3f);
    Click("StageSelectPopup/BtnHeroes");
    Run(0.5f);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments;
    // one-name lists do without them.
    ASSERT_EQ(Popups(), (Names{ScreenNames::STAGE_SELECT_POPUP, ScreenNames::HEROES_POPUP}));
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Popups(), Names{ScreenNames::STAGE_SELECT_POPUP}) << "back to the stage selection";
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Popups(), Names{});

}

TEST_F(BackTest, BackDoesNotLeaveAHeroesStepOfTheTutorial) {
    QXPrefs::SetBool(TutorialChapters::HEROES_FIRSTIN, false);
    UIManager::Instance()->Show(ScreenNames::HEROES_POPUP, nullptr, true, false);
    Run(1.0f);
    ASSERT_EQ(Popups(), (Names{ScreenNames::HEROES_POPUP, ScreenNames::TUTORIAL_POPUP})) << "the chapter shows on top";
    Key(SDLK_ESCAPE);
    Key(SDLK_AC_BACK);
    EXPECT_TRUE(UIManager::Instance()->IsExistPopup(ScreenNames::HEROES_POPUP));
    EXPECT_TRUE(UIManager::Instance()->IsExistPopup(ScreenNames::TUTORIAL_POPUP)) << "the tip has no close button";
    // With the tip gone but the chapter not done, the heroes screen's own back button refuses.
    UIManager::Instance()->Hide(UIManager::Instance()->GetPage(ScreenNames::TUTORIAL_POPUP));
    Step();
    ASSERT_EQ(Popups(), Names{ScreenNames::HEROES_POPUP});
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Popups(), Names{ScreenNames::HEROES_POPUP});
    // Only the stored flag changes between the refused Escape and the next one, so the screen must
    // read the flag at each press, not once when it opens.
    QXPrefs::SetBool(TutorialChapters::HEROES_FIRSTIN, true);
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Popups(), Names{}) << "once the chapter is done, Back closes it";
}

TEST_F(BackTest, TheLobbyAsksBeforeTheGameQuits) {
    ASSERT_NE(UIManager::Instance()->ShowPage(ScreenNames::LOBBY_PAGE), nullptr);
    Run(0.3f);
    Key(SDLK_ESCAPE);
    ASSERT_EQ(Popups(), Names{ScreenNames::CONFIRM_POPUP});
    Shot("confirm-quit");
    Key(SDLK_ESCAPE);
    EXPECT_EQ(Popups(), Names{}) << "Back on the question is its cancel button";
    EXPECT_FALSE(ef::Engine::Get().quitRequested());
    // Each round needs an empty stack: this Escape opens the question again, whereas over an open
    // question it would cancel it and leave no button to click.
    Key(SDLK_ESCAPE);
    Click("ConfirmPopup/BtnCancel");
    EXPECT_FALSE(ef::Engine::Get().quitRequested());
    Key(SDLK_ESCAPE);
    Click("ConfirmPopup/BtnConfirm");
    EXPECT_TRUE(ef::Engine::Get().quitRequested());
    EXPECT_EQ(ef::Engine::Get().exitCode(), 0);
}

TEST_F(BackTest, HomeInThePauseAsksBeforeTheRunsGoldIsLost) {
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    UIManager::Instance()->Show(ScreenNames::IN_GAME_SETTING_POPUP, nullptr, true, true);
    Run(0.3f);
    Click("InGameSettingPopup/BtnHome");
    EXPECT_EQ(events_, Names{}) << "nothing is left before the player answers";
    ASSERT_EQ(Popups(), (Names{ScreenNames::IN_GAME_SETTING_POPUP, ScreenNames::CONFIRM_POPUP}));
    auto* message = Find("ConfirmPopup/Txt_Message")->GetComponent<ef::UILabel>();
    EXPECT_EQ(message->text(), StringConstants::GetString(TextIds::CONFIRM_LEAVE_RUN));
    // The comparison above would also hold if both texts were empty, so this check is what proves
    // the player sees a question.
    EXPECT_FALSE(message->text().empty());
    Shot("confirm-leave-run");
    Click("ConfirmPopup/BtnCancel");
    EXPECT_EQ(events_, Names{});
    EXPECT_EQ(Popups(), Names{ScreenNames::IN_GAME_SETTING_POPUP});
    EXPECT_EQ(ef::Time::timeScale(), 0.0f) << "still paused";
    Click("InGameSettingPopup/BtnHome");
    Key(SDLK_ESCAPE); // Back on the question: the same as cancel
    EXPECT_EQ(events_, Names{});
    EXPECT_EQ(Popups(), Names{ScreenNames::IN_GAME_SETTING_POPUP});
    Click("InGameSettingPopup/BtnHome");
    Click("ConfirmPopup/BtnConfirm");
    // Home was clicked three times, with two cancels and one confirm, and the whole list must hold
    // exactly one event.
    EXPECT_EQ(events_, Names{EventNames::CLICK_GO_LOBBY});
    UIManager::Instance()->ClearPopupStack();
}

TEST_F(BackTest, BackOverARewardedAdClosesTheAdWithoutRewardAndLeavesTheScreenBelow) {
    MediationManager* ads = StartAds();
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    UIManager::Instance()->Show(ScreenNames::LOBBY_SETTING_POPUP, nullptr, true, false);
    Run(0.3f);
    int outcomes = 0;
    // Starts as true, so the false expected below can only come from the callback; a result
    // without the key reads as false too.
    bool watched = true;
    ads->ShowRewardAd([&](const nlohmann::json& info) {
        ++outcomes;
        watched = info.value("WATCH_SUCCESS", false);
    });
    Step();
    ASSERT_TRUE(LocalAdNetwork::Get().IsShowingAd());
    {
        // The block limits the pad's lifetime: it is detached before the frames and checks that
        // follow.
        pad_test::VirtualPad pad;
        ASSERT_TRUE(pad.ok()) << pad.error();
        // Gives the frame loop a chance to take in the newly attached pad before its button goes
        // down.
        Step();
        pad.Press(SDL_CONTROLLER_BUTTON_B, [] { Step(); });
    }
    Run(0.2f);
    EXPECT_FALSE(LocalAdNetwork::Get().IsShowingAd()) << "a pad's B closes it as Escape does";
    EXPECT_EQ(outcomes, 1);
    EXPECT_FALSE(watched);
    // This popup closes on Escape when it is on top, so its presence shows that the ad used up the
    // press and did not pass it on.
    EXPECT_EQ(Popups(), Names{ScreenNames::LOBBY_SETTING_POPUP}) << "the screen under the ad stays";
    UIManager::Instance()->ClearPopupStack();
}

} // namespace
