// The settings popups' switches: defaults on, a flip writes the preference and the channel, a
// second flip restores both; the language buttons mark only the chosen flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/EventManager.h"
#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "app/ResManager.h"
#include "data/StringConstants.h"
#include "data/TableManager.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "ui/UIManager.h"
#include "ui/lobby/LobbySettingPopup.h"
#include "ui/run/InGameSettingPopup.h"
#include "test_environment.h"

namespace {

// Fixture that runs the popups on the shipped assets with a preference store of its own. Tests
// open a popup by name, call its click methods directly instead of tapping, and then compare three
// things: the stored preference, the look of the switch and the state of the audio channel.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        // A new path for each test, so no preference is stored at the start and the switches show
        // their defaults.
        ef::Prefs::Open(test_env::UniqueTempPath("settings") / "prefs.db");
        ef::World::Get().Clear();
        ef::Time::Reset();
        ef::Time::set_timeScale(1);
        ef::Paths::SetAssetsDir(EMBERFIELD_SOURCE_ASSETS);
        ef::Resources::ClearCache();
        std::vector<std::string> errors;
        // The tables are loaded before the managers and popups that follow, and a failed load ends
        // the set-up here. The first error is read only in that case.
        ASSERT_TRUE(TableManager::Instance()->Load(ef::Paths::AssetsDir(), errors)) << errors.front();
        EventManager::Instance()->Init();
        ResManager::Instance()->Init();
        UIManager::Instance()->Init();
        ef::AudioManager::Get().SetSoundMute(false);
        ef::AudioManager::Get().SetMusicMute(false);
    }
    void TearDown() override {
        // The world is cleared while the preferences are still open, so objects that go away here
        // can still reach them.
        ef::World::Get().Clear();
        ef::Time::set_timeScale(1);
        ef::Prefs::Close();
    }
    template <class T>
    T* Open(const char* name) {
        // Gives null when the screen is missing or of another class; callers check for that before
        // using it. One frame runs first, so the popup has been through an update when it is
        // examined.
        auto* ui = dynamic_cast<T*>(UIManager::Instance()->Show(name, nullptr, true, true));
        ef::Engine::Get().Frame(1.0f / 60);
        return ui;
    }
    // A look that the template does not set counts as not shown, so a null pointer fails the
    // checks that expect it to be visible.
    static bool Shown(const ef::GameObject* go) { return go && go->activeSelf(); }
};

TEST_F(SettingsTest, NoStoredPreferencesShowEverySwitchOn) {
    auto* popup = Open<LobbySettingPopup>("LobbySettingPopup");
    ASSERT_NE(popup, nullptr);
    for (auto [on, off] : {std::pair{popup->soundOn_Obj, popup->soundOff_Obj}, std::pair{popup->musicOn_Obj, popup->musicOff_Obj},
                           std::pair{popup->vibrationOn_Obj, popup->vibratitonOff_Obj}}) {
        EXPECT_TRUE(Shown(on));
        EXPECT_FALSE(Shown(off));
    }
    // The channels are checked as well as the looks, since opening the popup must not mute
    // anything when no preference is stored.
    EXPECT_FALSE(ef::AudioManager::Get().IsSoundMuted());
    EXPECT_FALSE(ef::AudioManager::Get().IsMusicMuted());
}

TEST_F(SettingsTest, FlipsWritePreferencesAndChannelsAndASecondFlipRestores) {
    auto* popup = Open<InGameSettingPopup>("InGameSettingPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ef::Time::timeScale(), 0.0f); // the run is paused while it is open
    struct Case {
        const char* key;
        void (InGameSettingPopup::*flip)();
        // These are read from the open popup, so the table can only be built after the popup has
        // been opened and checked.
        ef::GameObject* on;
        ef::GameObject* off;
        // Null for vibration, which has no audio channel to check; the loop skips the test then.
        bool (*muted)();
    };
    const Case cases[] = {
        {PrefKeys::Sound_State, &InGameSettingPopup::OnClickSound, popup->soundOn_Obj, popup->soundOff_Obj,
         [] { return ef::AudioManager::Get().IsSoundMuted(); }},
        {PrefKeys::Music_State, &InGameSettingPopup::OnClickMusic, popup->musicOn_Obj, popup->musicOff_Obj,
         [] { return ef::AudioManager::Get().IsMusicMuted(); }},
        {PrefKeys::VibrationMode, &InGameSettingPopup::OnClickVibrationMode, popup->vibrationOn_Obj, popup->vibratitonOff_Obj, nullptr},
    };
    for (const Case& c : cases) {
        (popup->*c.flip)();
        // Reads with true as the default, so false shows that the flip was really stored.
        EXPECT_FALSE(QXPrefs::GetBool(c.key, true)) << c.key;
        EXPECT_FALSE(Shown(c.on)) << c.key;
        EXPECT_TRUE(Shown(c.off)) << c.key;
        if (c.muted) EXPECT_TRUE(c.muted()) << c.key;
        (popup->*c.flip)();
        EXPECT_TRUE(QXPrefs::GetBool(c.key, true)) << c.key;
        EXPECT_TRUE(Shown(c.on)) << c.key;
        if (c.muted) EXPECT_FALSE(c.muted()) << c.key;
    }
    // Closing is followed by one frame before the time scale is checked, so the popup has a frame
    // in which to finish closing.
    popup->ClosePopup();
    ef::Engine::Get().Frame(1.0f / 60);
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
}

TEST_F(SettingsTest, ChoosingThaiMarksOnlyThaiAndLaterTextsAreThai) {
    auto* popup = Open<LobbySettingPopup>("LobbySettingPopup");
    ASSERT_NE(popup, nullptr);
    popup->OnClickThai();
    EXPECT_TRUE(Shown(popup->imgThai));
    EXPECT_FALSE(Shown(popup->imgEng));
    EXPECT_FALSE(Shown(popup->imgKorea));
    // The same text id is looked up in both languages. No frame runs in between, so the choice has
    // to take effect within the click call.
    EXPECT_EQ(StringConstants::GetString(70034), "เพลง");
    popup->OnClickEnglish();
    EXPECT_TRUE(Shown(popup->imgEng));
    EXPECT_FALSE(Shown(popup->imgThai));
    EXPECT_EQ(StringConstants::GetString(70034), "Music");
}

} // namespace
