// The settings popups on their shipped templates, through taps: each switch button of the lobby's
// and of the run's popup flips its preference and its looks, and the run's popup holds the run
// paused until its continue button closes it.
#include <gtest/gtest.h>

#include <string>

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/audio/AudioManager.h"
#include "test_screens_fixture.h"
#include "data/StringConstants.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UIWidget.h"
#include "stage/CurrentStage.h"
#include "ui/SettingPopupBase.h"

namespace {

using screens_test::ScreensTest;

// The mute flags sit in the one AudioManager of the process, so a switch tapped off in one test
// would still be off in the next. Both are cleared before and after each test, inside the base
// fixture's own set-up and tear-down.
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
    // The last two fields are pointers to members, so one loop can check six switches: each row
    // says which pair of objects of the popup shows the on and the off look.
    struct Case {
        const char* popup;
        const char* button; // below the popup
        const char* key;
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
        // The cast gives null both when nothing was shown and when the popup is of another class,
        // so the one assertion below covers both.
        auto* popup = dynamic_cast<SettingPopupBase*>(UIManager::Instance()->Show(c.popup, nullptr, true, false));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->UIName, c.popup) << "the name it was shown under, so that it can close";
        Step();
        // `->*` binds more loosely than `.` but more tightly than `&&`, so this reads both member
        // pointers of the row and then tests the two objects. The calls below need the inner
        // parentheses, because `->` would otherwise bind first.
        ASSERT_TRUE(popup->*c.on && popup->*c.off) << "the template sets both looks";
        // The lobby rows and the run rows share their preference keys. The on look is right here
        // only because the second tap of an earlier row switched the same preference back on.
        EXPECT_TRUE((popup->*c.on)->activeSelf());
        const std::string button = std::string(c.popup) + "/" + c.button;
        Click(button);
        // A missing key would read as true here, so false can only come from the tap having stored
        // it.
        EXPECT_FALSE(QXPrefs::GetBool(c.key, true));
        EXPECT_FALSE((popup->*c.on)->activeSelf());
        EXPECT_TRUE((popup->*c.off)->activeSelf());
        Click(button);
        EXPECT_TRUE(QXPrefs::GetBool(c.key, true));
        EXPECT_TRUE((popup->*c.on)->activeSelf());
        EXPECT_FALSE((popup->*c.off)->activeSelf());
        // The same popup name comes up three rows in a row, so each row clears the stack and lets
        // a frame pass before the next Show.
        UIManager::Instance()->ClearPopupStack();
        Step();
    }
}

TEST_F(SettingsScreensTest, TheRunsPopupHoldsTheRunPausedUntilContinueClosesIt) {
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    ASSERT_NE(UIManager::Instance()->Show("InGameSettingPopup", nullptr, true, true), nullptr);
    Run(0.3f);
    // The pause is the global time scale, so closing the popup has to bring it back to exactly 1,
    // or everything that runs on scaled time would stay still.
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    Click("InGameSettingPopup/BtnContinue");
    EXPECT_FALSE(UIManager::Instance()->IsExistPopup("InGameSettingPopup"));
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
}

// Taps the bar of a slider at `fraction` of its length (design points, top-left origin, as the
// UI script takes them).
void TapSlider(screens_test::ScreensTest& t, ef::UISlider* slider, float fraction, std::function<void(const std::string&)> run) {
    // Corner 0 is the lower left, 1 the upper left and 3 the lower right. The tap's x runs from
    // corner 0 to corner 3 and its y is halfway up the left edge, which suits a level, horizontal
    // bar.
    auto* bar = slider->GetComponent<ef::UIWidget>();
    ef::Vector3 c[4];
    bar->GetWorldCorners(c);
    ef::UIRoot* root = bar->root();
    const ef::Vector2 left = root->WorldToDesign(c[0]), right = root->WorldToDesign(c[3]), top = root->WorldToDesign(c[1]);
    const float x = left.x + (right.x - left.x) * fraction, y = (left.y + top.y) * 0.5f;
    // WorldToDesign has its origin in the middle with y upwards, the script has it at the top left
    // with y downwards. A bar from -100 to 100 at height 200, tapped at 0.25, gives x = -50 and
    // the line "tap 310 440".
    run("tap " + std::to_string(x + 360) + " " + std::to_string(640 - y));
}

TEST_F(SettingsScreensTest, TheVolumeSlidersOfBothPopupsStoreTheVolumeAndSetTheChannels) {
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    auto& audio = ef::AudioManager::Get();
    audio.SetMusicVolume(50); // the lobby's own music volume stays under the player's
    // Runs one script line to its end. The assertions inside leave only this lambda, not the test,
    // so after a failed tap the checks that follow still run and report as well.
    auto script = [this](const std::string& line) {
        std::string error;
        ASSERT_TRUE(ef::UIScript::StartText(line, "test", error)) << error;
        // At most 30 frames, so that a script that doesn't finish can't hang the test.
        for (int i = 0; i < 30 && ef::UIScript::running(); ++i) Step();
        ASSERT_TRUE(ef::UIScript::failure().empty()) << ef::UIScript::failure();
        Step();
    };
    for (const char* name : {"LobbySettingPopup", "InGameSettingPopup"}) {
        SCOPED_TRACE(name);
        auto* popup = dynamic_cast<SettingPopupBase*>(UIManager::Instance()->Show(name, nullptr, true, false));
        ASSERT_NE(popup, nullptr);
        Run(0.3f);
        ASSERT_TRUE(popup->musicVolume_slider && popup->soundVolume_slider) << "the template binds both sliders";
        // In the second pass something is stored: the 100 written at the end of the first pass,
        // which gives the same full slider.
        EXPECT_FLOAT_EQ(popup->musicVolume_slider->value(), 1.0f) << "full volume when nothing is stored";
        TapSlider(*this, popup->musicVolume_slider, 0.25f, script);
        // The fallback of -1 lies outside the range of volumes, so a tap that stored nothing fails
        // the check below instead of passing for some volume.
        const int music = QXPrefs::GetInt(PrefKeys::Music_Volume, -1);
        // The tap need not land on an exact percent, hence the margin of 3. The later checks
        // compare with the number really stored, not with 25.
        EXPECT_NEAR(music, 25, 3);
        EXPECT_EQ(audio.MusicLevel(), music);
        // The player's level scales the music volume of 50 set above, in whole numbers: a level of
        // 25 gives 50 * 25 / 100 = 12, rounded down.
        EXPECT_EQ(audio.EffectiveMusicVolume(), 50 * music / 100);
        TapSlider(*this, popup->soundVolume_slider, 0.75f, script);
        const int sound = QXPrefs::GetInt(PrefKeys::Sound_Volume, -1);
        EXPECT_NEAR(sound, 75, 3);
        EXPECT_EQ(audio.SoundLevel(), sound);
        EXPECT_FALSE(audio.IsMusicMuted()) << "the on/off switches are apart from the volumes";
        Shot(std::string("volume-") + name);
        // Opened again, the popup shows what was stored.
        UIManager::Instance()->ClearPopupStack();
        Step();
        // The pointer is taken anew, since the old one belongs to the popup that was just cleared.
        popup = dynamic_cast<SettingPopupBase*>(UIManager::Instance()->Show(name, nullptr, true, false));
        Run(0.2f);
        EXPECT_NEAR(popup->musicVolume_slider->value(), music / 100.f, 1e-4);
        EXPECT_NEAR(popup->soundVolume_slider->value(), sound / 100.f, 1e-4);
        EXPECT_EQ(QXPrefs::GetInt(PrefKeys::Music_Volume, -1), music) << "showing the value stores nothing new";
        // Full volume again for the next popup of the loop, whose first check expects a slider at
        // 1.
        QXPrefs::SetInt(PrefKeys::Music_Volume, 100);
        QXPrefs::SetInt(PrefKeys::Sound_Volume, 100);
        UIManager::Instance()->ClearPopupStack();
        Step();
    }
    // The fixture resets only the mute flags, so the levels and the music volume changed here are
    // put back by hand.
    audio.SetMusicLevel(100);
    audio.SetSoundLevel(100);
    audio.SetMusicVolume(100);
}

TEST_F(SettingsScreensTest, TheReduceFlashesSwitchOfBothPopupsHoldsBackTheHitFlash) {
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    // The hit flash as its template makes it (the field's own paths are tested with the field).
    struct Flash {
        const char* prefab;
        ef::SpriteRenderer* model = nullptr;
        ef::GameObject* go = nullptr;
    };
    // The loops that load and destroy take as many prefabs as are listed, but the checks below
    // look at the first entry alone.
    Flash flashes[] = {{"Prefab/Effect/HitEffect"}};
    for (Flash& f : flashes) {
        auto tmpl = ef::Resources::Load<ef::Template>(f.prefab);
        ASSERT_TRUE(tmpl) << f.prefab;
        f.go = tmpl->Instantiate();
        f.model = f.go->GetComponentInChildren<ef::SpriteRenderer>(true);
        ASSERT_NE(f.model, nullptr);
    }
    // The flash is expected to follow the preference when its object becomes active, so after each
    // change it is switched off and on again before its renderer is looked at.
    auto replay = [&](Flash& f) {
        f.go->SetActive(false);
        f.go->SetActive(true);
    };
    EXPECT_TRUE(flashes[0].model->enabled()) << "flashes play by default";
    for (const char* name : {"LobbySettingPopup", "InGameSettingPopup"}) {
        SCOPED_TRACE(name);
        auto* popup = dynamic_cast<SettingPopupBase*>(UIManager::Instance()->Show(name, nullptr, true, false));
        ASSERT_NE(popup, nullptr);
        Run(0.3f);
        ASSERT_TRUE(popup->reduceFlashesOn_Obj && popup->reduceFlashesOff_Obj);
        // For the second popup this holds because the first pass ended with a second tap that
        // turned the preference off again.
        EXPECT_FALSE(popup->reduceFlashesOn_Obj->activeSelf()) << "off until asked for";
        Click(std::string(name) + "/ReduceFlashes/Switch");
        // The fallback is false here, unlike for the other switches, because this preference
        // starts off. Reading true therefore proves that the tap stored it.
        EXPECT_TRUE(QXPrefs::GetBool(PrefKeys::ReduceFlashes, false));
        EXPECT_TRUE(popup->reduceFlashesOn_Obj->activeSelf());
        replay(flashes[0]);
        EXPECT_FALSE(flashes[0].model->enabled()) << "the hit flash plays unseen";
        Shot(std::string("reduce-") + name);
        Click(std::string(name) + "/ReduceFlashes/Switch");
        EXPECT_FALSE(QXPrefs::GetBool(PrefKeys::ReduceFlashes, false));
        replay(flashes[0]);
        EXPECT_TRUE(flashes[0].model->enabled());
        UIManager::Instance()->ClearPopupStack();
        Step();
    }
    // The test made these objects itself, outside the UI manager, so clearing the popup stack
    // doesn't remove them.
    for (Flash& f : flashes) ef::Destroy(f.go);
}

TEST_F(SettingsScreensTest, EverySettingsScreenInEveryLanguage) {
    // With EF_SCREENS_SHOTS set this writes the settings screens for a look in each language.
    ASSERT_TRUE(CurrentStage::Set("Stage01"));
    for (int language : {StringConstants::LANGUAGE_ENGLISH, StringConstants::LANGUAGE_KOREAN, StringConstants::LANGUAGE_THAI}) {
        // The table is changed before the popups are shown, so that the texts they set while
        // opening come from the new language.
        StringConstants::StringTableInit(language);
        for (const char* name : {"LobbySettingPopup", "InGameSettingPopup"}) {
            ASSERT_NE(UIManager::Instance()->Show(name, nullptr, true, false), nullptr);
            Run(0.6f);
            // The language number keeps the pictures apart: two popups and the confirm popup in
            // three languages make nine names.
            Shot(std::string(name) + "-" + std::to_string(language));
            UIManager::Instance()->ClearPopupStack();
            Step();
        }
        UIManager::Instance()->Show("InGameSettingPopup", nullptr, true, false);
        Run(0.3f);
        // The home button asks first: the confirm popup must be up after the tap.
        Click("InGameSettingPopup/BtnHome");
        Run(0.3f);
        EXPECT_TRUE(UIManager::Instance()->IsExistPopup(ScreenNames::CONFIRM_POPUP));
        Shot("ConfirmPopup-" + std::to_string(language));
        UIManager::Instance()->ClearPopupStack();
        Step();
    }
    // The string table outlives the test, so English is put back for the tests that follow.
    StringConstants::StringTableInit(StringConstants::LANGUAGE_ENGLISH);
}

} // namespace
