// The settings popups on their shipped templates, through taps: each switch button of the lobby's
// and of the run's popup flips its preference and its looks, and the run's popup holds the run
// paused until its continue button closes it.
#include <gtest/gtest.h>

#include <string>

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/audio/AudioManager.h"
#include "test_screens_fixture.h"
#include "ui/SettingPopupBase.h"

namespace {

using screens_test::ScreensTest;

// Fixture that unmutes both audio channels before and after each test, because the switches under
// test can mute them and the audio manager is one object for the whole process. The base fixture
// is set up first and torn down last, so the unmuting happens while its environment still stands.
class SettingsScreensTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ef::AudioManager::Get().SetSoundMute(false);
        ef::AudioManager::Get().SetMusicMute(false);
    }
    void TearDown() override {
        ef::AudioManager::Get().SetSoundMute(false);
        ef::AudioManager::Get().SetMusicMute(false);
        ScreensTest::TearDown();
    }
};

TEST_F(SettingsScreensTest, EachSwitchButtonOfBothPopupsFlipsItsPreferenceAndLooks) {
    struct Case {
        const char* popup;
        const char* button; // below the popup
        const char* key;
        // Pointers to members let the table be written before a popup exists; they are resolved
        // against the popup that each case shows.
        ef::GameObject* SettingPopupBase::*on;
        ef::GameObject* SettingPopupBase::*off;
    };
    const Case cases[] = {
        {"LobbySettingPopup", "Sound/Switch", PrefKeys::Sound_State, &SettingPopupBase::soundOn_Obj, &SettingPopupBase::soundOff_Obj},
        {"LobbySettingPopup", "Music/Switch", PrefKeys::Music_State, &SettingPopupBase::musicOn_Obj, &SettingPopupBase::musicOff_Obj},
        {"LobbySettingPopup", "Vibration/Switch", PrefKeys::VibrationMode, &SettingPopupBase::vibrationOn_Obj,
         &SettingPopupBase::vibratitonOff_Obj},
        {"InGameSettingPopup", "Sound/Switch", PrefKeys::Sound_State, &SettingPopupBase::soundOn_Obj, &SettingPopupBase::soundOff_Obj},
        {"InGameSettingPopup", "Music/Switch", PrefKeys::Music_State, &SettingPopupBase::musicOn_Obj, &SettingPopupBase::musicOff_Obj},
        {"InGameSettingPopup", "Vibration/Switch", PrefKeys::VibrationMode, &SettingPopupBase::vibrationOn_Obj,
         &SettingPopupBase::vibratitonOff_Obj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.popup) + " " + c.button);
        // The cast gives null when nothing was shown or when the screen is of another class, and
        // the assertion after it stops the test before the pointer is used.
        auto* popup = dynamic_cast<SettingPopupBase*>(UIManager::Instance()->Show(c.popup, nullptr, true, false));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->UIName, c.popup) << "the name it was shown under, so that it can close";
        Step();
        ASSERT_TRUE(popup->*c.on && popup->*c.off) << "the template sets both looks";
        // Both popups use the same three preference keys, so this holds for the second popup only
        // because each earlier case clicked twice and left its preference on.
        EXPECT_TRUE((popup->*c.on)->activeSelf());
        const std::string button = std::string(c.popup) + "/" + c.button;
        Click(button);
        // The default passed is true, so false can only come from a value that the click stored.
        EXPECT_FALSE(QXPrefs::GetBool(c.key, true));
        EXPECT_FALSE((popup->*c.on)->activeSelf());
        EXPECT_TRUE((popup->*c.off)->activeSelf());
        Click(button);
        EXPECT_TRUE(QXPrefs::GetBool(c.key, true));
        EXPECT_TRUE((popup->*c.on)->activeSelf());
        EXPECT_FALSE((popup->*c.off)->activeSelf());
        // Clears the popup before the next case, which shows its own and finds the button by a
        // path that starts with the popup's name.
        UIManager::Instance()->ClearPopupStack();
        Step();
    }
}

TEST_F(SettingsScreensTest, TheRunsPopupHoldsTheRunPausedUntilContinueClosesIt) {
    ASSERT_TRUE(app_->SetCurrentStage("Stage01"));
    ASSERT_NE(UIManager::Instance()->Show("InGameSettingPopup", nullptr, true, true), nullptr);
    // Several frames go by before the check, so the pause has to last and not just be set when the
    // popup opens.
    Run(0.3f);
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    Click("InGameSettingPopup/BtnContinue");
    EXPECT_FALSE(UIManager::Instance()->IsExistPopup("InGameSettingPopup"));
    // Closing has to put the time scale back to 1, otherwise the run would stay frozen with no
    // popup on screen.
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
}

} // namespace
