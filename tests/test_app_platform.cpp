// Platform utilities: the boolean preference convention, portrait screen sizes, the 9:16 viewport,
// the camera size from the design width, vibration switches and system-language codes.
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "app/PrefKeys.h"
#include "app/QXCamera.h"
#include "app/QXCameraResolution.h"
#include "app/QXPrefs.h"
#include "app/QXUtility.h"
#include "app/SystemLanguage.h"
#include "app/VibrationManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/World.h"

namespace fs = std::filesystem;

namespace {

// Two tests below read and write preferences through a store opened in a folder named after the
// process id, so test processes running side by side do not share it. The screen, viewport and
// language tests pass their inputs as arguments and use no fixture.
class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        dir_ = fs::temp_directory_path() / ("ef-platform-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ef::Prefs::Open(dir_ / "prefs.db");
    }
    void TearDown() override {
        // The store is closed before its folder is removed, so the database file is not deleted
        // while still open.
        ef::World::Get().Clear();
        ef::Prefs::Close();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

} // namespace

// A missing key takes the default, but a stored value overrides it: 2 with a default of true still
// reads false.
TEST_F(PrefsFixture, BooleansAreOneForTrueAndAnythingElseFalse) {
    struct Case {
        int stored; // -1: absent
        bool withDefaultTrue;
        bool expected;
    } cases[] = {
        {-1, true, true}, {-1, false, false}, {1, false, true}, {0, true, false}, {2, true, false}, {-1, false, false},
    };
    for (const Case& c : cases) {
        // The rows share one key. Without this delete the last row, meant to be absent, would read
        // the 2 stored by the row before it.
        ef::Prefs::DeleteKey("Music_State");
        if (c.stored >= 0) ef::Prefs::SetInt("Music_State", c.stored);
        EXPECT_EQ(QXPrefs::GetBool("Music_State", c.withDefaultTrue), c.expected) << c.stored;
    }
    QXPrefs::SetBool("Sound_State", false);
    // The fallback of -1 tells a stored 0 from a missing key, so this proves that false is written
    // and not just left out.
    EXPECT_EQ(ef::Prefs::GetInt("Sound_State", -1), 0);
    QXPrefs::SetBool("Sound_State", true);
    EXPECT_EQ(ef::Prefs::GetInt("Sound_State", -1), 1);
    EXPECT_EQ(QXPrefs::GetString(PrefKeys::BestScore, PrefKeys::BEST_SCORE_NONE), "None");
}

TEST_F(PrefsFixture, VibrationFollowsItsSwitchAndTheModeLength) {
    VibrationManager* v = VibrationManager::Instance();
    // The counter is static and may already hold vibrations from elsewhere, so the test compares
    // differences.
    const int before = VibrationManager::LoggedVibrations();
    ef::Prefs::SetInt(PrefKeys::VibrationMode, 2); // not 1: off
    v->TryVibration(VibrationMode::Burst);
    EXPECT_EQ(VibrationManager::LoggedVibrations(), before);
    // Burst's own length is 150, so 50 shows that the refused request did not set it.
    EXPECT_EQ(v->vibrationMs, 50);

    ef::Prefs::DeleteKey(PrefKeys::VibrationMode); // absent: on
    v->TryVibration(VibrationMode::Burst);
    EXPECT_EQ(v->vibrationMs, 150);
    v->TryVibration(VibrationMode::Square_Burst);
    EXPECT_EQ(v->vibrationMs, 250);
    EXPECT_EQ(VibrationManager::LoggedVibrations(), before + 2) << "no motor here: each vibration is logged";

    // This brings the length down from 250, so the rejected 7 that follows has a known 50 to leave
    // in place.
    v->SetVibrationMode(0);
    EXPECT_EQ(v->vibrationMs, 50);
    v->SetVibrationMode(7); // not a mode: kept
    EXPECT_EQ(v->vibrationMs, 50);
}

// Orientations 1 and 2 pass the sizes through, while 3 and 4 swap them: 1920 x 1080 becomes 1080 x
// 1920. The values 0 and 5 answer 0 for both sizes.
TEST(ScreenSize, PortraitSizesByOrientation) {
    struct Case {
        int orientation, width, height, portraitWidth, portraitHeight;
    } cases[] = {
        {1, 1080, 1920, 1080, 1920}, {2, 1080, 1920, 1080, 1920}, {3, 1920, 1080, 1080, 1920},
        {4, 1920, 1080, 1080, 1920}, {0, 1080, 1920, 0, 0},       {5, 1080, 1920, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QXUtility::GetScreenWidth(c.orientation, c.width, c.height), c.portraitWidth) << c.orientation;
        EXPECT_EQ(QXUtility::GetScreenHeight(c.orientation, c.width, c.height), c.portraitHeight) << c.orientation;
    }
}

// A 1080 wide screen needs a height of 1920 for 9:16; on 2400 that is 0.8, and the spare 0.2 is
// split into margins of 0.1. On 1536 x 2048 the width is the limit: 2048 * 9 / 16 = 1152, which is
// 0.75 of 1536, with 0.125 left on both sides.
TEST(ScreenSize, TheViewportKeepsNineBySixteen) {
    struct Case {
        int width, height;
        ef::Rect expected;
    } cases[] = {
        {1080, 1920, {0, 0, 1, 1}},
        {1080, 2400, {0, 0.1f, 1, 0.8f}},
        {1536, 2048, {0.125f, 0, 0.75f, 1}},
    };
    for (const Case& c : cases) {
        const ef::Rect r = QXCameraResolution::ViewportFor({0, 0, 1, 1}, c.width, c.height);
        EXPECT_NEAR(r.x, c.expected.x, 1e-5f) << c.width << "x" << c.height;
        EXPECT_NEAR(r.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-5f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-5f);
    }
    // 720 design pixels across a 1080 x 1920 screen: 6.4 world units half height.
    EXPECT_NEAR(QXCamera::OrthographicSizeFor(1080, 1920, 720), 6.4f, 1e-5f);
}

// The country matters for Chinese, where CN gives 40 and TW 41. A combined "en_GB" is read as
// plain English, and "C" or an empty language falls back to 42.
TEST(SystemLanguage, CodesFollowThePlatformNumbering) {
    struct Case {
        const char* language;
        const char* country;
        int code;
    } cases[] = {
        {"en", "US", 10}, {"ko", "KR", 23}, {"th", "", 36}, {"ja", "", 22},
        {"zh", "CN", 40}, {"zh", "TW", 41}, {"en_GB", "", 10}, {"C", "", 42}, {"", "", 42},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLanguageCodeOf(c.language, c.country), c.code) << c.language;
}
