// Ad mediation over the local ad network: outcomes of a show, retry delays, instant mode, the
// banner, revenue reports, the settings file and the overlay's close button.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

#include "app/AnalyticsBackend.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/platform/SqliteDb.h"
#include "services/AdOverlay.h"
#include "services/LocalAdNetwork.h"
#include "services/MediationManager.h"
#include "test_progress_fixture.h"

namespace {

// Settings that leave nothing to chance: each load is filled and neither loading nor showing
// fails, so the tests can count on times, half a second to load and three seconds to the reward.
// Tests that need a failure change single fields of the copy they get.
MediationSettings TestSettings() {
    MediationSettings s;
    s.sdkKey = std::string(80, 'k') + "-AB-12";
    s.rewardedAdUnitId = "0123456789abcdef";
    s.bannerAdUnitId = "fedcba9876543210";
    LocalAdNetworkSettings& n = s.localNetwork;
    n.initSeconds = 0;
    n.loadSeconds = 0.5f;
    n.fillRate = 1;
    n.loadFailureRate = 0;
    n.displayFailureRate = 0;
    n.rewardedSeconds = 3;
    n.closeAfterRewardSeconds = -1;
    n.bannerRefreshSeconds = 30;
    return s;
}

// The world, the clock, the delayed calls and the ad network are shared by the whole process, so
// they are reset on both sides of each test. Both methods can be run repeatedly, which one test
// uses to start afresh for each of its cases.
class ServicesAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        progress_test::UseTestDataDir();
        ef::World::Get().Clear();
        ef::Time::Reset();
        ef::DelayedCall::Clear();
        LocalAdNetwork::Get().Reset();
    }
    void TearDown() override {
        // One test stops the clock. The scale is put back here so that a failure in the middle of
        // it can't leave later tests paused.
        ef::Time::set_timeScale(1);
        ef::World::Get().Clear();
        ef::DelayedCall::Clear();
        LocalAdNetwork::Get().Reset();
    }

    MediationManager* Start(const MediationSettings& settings = TestSettings()) {
        MediationManager* m = MediationManager::Instance();
        m->Init(settings);
        return m;
    }
    // The small margin keeps rounding from adding a frame: 2.5 seconds are 50 frames of 0.05, but
    // a sum that ends a hair below 2.5 would otherwise start a 51st.
    static void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) ef::Engine::Get().Frame(dt);
    }
    // Frames until the rewarded ad is ready (at most `limit` seconds).
    static bool RunUntilReady(MediationManager* m, float limit = 5) {
        // Readiness is asked before each frame, so an ad that is already loaded costs no time.
        for (float t = 0; t < limit && !m->IsRewardedAdReady(); t += 0.05f) ef::Engine::Get().Frame(0.05f);
        return m->IsRewardedAdReady();
    }

    std::vector<nlohmann::json> outcomes_;
    // Keeps every answer in order, so tests can check how many came as well as what they said. The
    // callback holds this fixture, which must outlive it.
    MediationCallback Requester() {
        return [this](const nlohmann::json& info) { outcomes_.push_back(info); };
    }
};

TEST_F(ServicesAdsTest, WatchingToTheEndRewardsOnceAndLoadsTheNextAd) {
    MediationManager* m = Start();
    ASSERT_TRUE(RunUntilReady(m));
    m->ShowRewardAd(Requester());
    EXPECT_TRUE(LocalAdNetwork::Get().IsShowingAd());
    // The reward is due after 3 seconds: 2.5 seconds are too early, and the further second below
    // goes past it.
    Run(2.5f);
    EXPECT_TRUE(outcomes_.empty()) << "the reward comes at the end of the countdown";
    Run(1.0f);
    ASSERT_EQ(outcomes_.size(), 1u);
    EXPECT_EQ(outcomes_[0]["WATCH_SUCCESS"], true);
    EXPECT_EQ(outcomes_[0]["AD_ID"], "0123456789abcdef");
    EXPECT_EQ(outcomes_[0]["Reward_Label"], "Reward");
    EXPECT_EQ(outcomes_[0]["Reward_Amount"], 1);

    LocalAdNetwork::Get().CloseShownAd();
    EXPECT_EQ(outcomes_.size(), 1u) << "closing after the reward tells nothing more";
    EXPECT_TRUE(RunUntilReady(m)) << "a new ad loads once the shown one closes";
}

TEST_F(ServicesAdsTest, EveryShowThatDoesNotRewardTellsNotWatchedOnce) {
    struct Case {
        const char* name;
        float displayFailureRate;
        bool closeEarly;
        bool waitForReady;
    };
    // The third case doesn't wait: loading takes half a second, so its show comes before any ad
    // can be there.
    for (const Case& c : {Case{"closed before the reward", 0, true, true}, Case{"failed to display", 1, false, true},
                          Case{"shown with no ad loaded", 0, false, false}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh network and world. The list of answers belongs to the fixture
        // object and isn't touched by SetUp, so it is cleared by hand.
        TearDown();
        SetUp();
        outcomes_.clear();
        MediationSettings s = TestSettings();
        s.localNetwork.displayFailureRate = c.displayFailureRate;
        MediationManager* m = Start(s);
        if (c.waitForReady) {
            ASSERT_TRUE(RunUntilReady(m));
        }
        m->ShowRewardAd(Requester());
        // One second is well short of the 3 second countdown, so the close that follows is an
        // early one.
        Run(1.0f);
        if (c.closeEarly) LocalAdNetwork::Get().CloseShownAd();
        // Long enough for a full countdown, so a late reward or a second answer would show up in
        // the count.
        Run(5.0f);
        ASSERT_EQ(outcomes_.size(), 1u);
        EXPECT_EQ(outcomes_[0]["WATCH_SUCCESS"], false);
        // `contains` is used because `operator[]` on a json object that isn't const would add the
        // missing key as null.
        EXPECT_FALSE(outcomes_[0].contains("Reward_Amount"));
        // The stored callback must be gone after the answer, or a later event could reach a
        // requester that was already told.
        EXPECT_FALSE(static_cast<bool>(m->OnRewardEvent));
        if (c.displayFailureRate > 0) {
            // Let the next show succeed: the failed one asked for a new ad at once.
            s.localNetwork.displayFailureRate = 0;
            LocalAdNetwork::Get().SetLocalSettings(s.localNetwork);
        }
        EXPECT_TRUE(RunUntilReady(m));
    }
}

TEST_F(ServicesAdsTest, AskingWhileNoAdIsReadyShowsNothing) {
    MediationManager* m = Start();
    // The requesters' rule: show only when ready.
    if (m->IsRewardedAdReady()) m->ShowRewardAd(Requester());
    Run(5);
    EXPECT_TRUE(outcomes_.empty());
    EXPECT_FALSE(LocalAdNetwork::Get().IsShowingAd());
}

TEST_F(ServicesAdsTest, FailedLoadsRetryAfterGrowingDelaysOfRealTimeAlsoWhileTheRunIsPaused) {
    MediationSettings s = TestSettings();
    // Loads end at once, so the time between two failures is the retry delay alone.
    s.localNetwork.loadSeconds = 0;
    s.localNetwork.loadFailureRate = 1;
    MediationManager* m = Start(s);
    std::vector<float> failures;  // real time of each failed load
    // Unscaled time, because scaled time stands still while the run is paused below.
    LocalAdNetwork::Get().Rewarded.OnAdLoadFailedEvent.Add([&](const std::string&, const AdErrorInfo&) { failures.push_back(ef::Time::unscaledTime()); });

    Run(10);  // first failure and retries after 2 and 4 s
    // A screen that offers an ad pauses the run (the level-up choice): the retries go on.
    ef::Time::set_timeScale(0);
    const std::size_t beforePause = failures.size();
    Run(100, 0.1f);
    // Counted from the first failure, the next ones fall at about 2, 6, 14, 30, 62 and 126
    // seconds. The pause lasts from 10 to 110, which takes in those at 14, 30 and 62.
    EXPECT_EQ(failures.size(), beforePause + 3) << "retries after 8, 16 and 32 s while paused";
    ef::Time::set_timeScale(1);
    Run(300, 0.1f);

    // The delay doubles up to 64 seconds and then stays there. Seven gaps need eight failures,
    // hence the one added to the size. The margin of 0.25 covers the frame length of up to 0.1.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_GE(failures.size(), std::size(expected) + 1);
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.25f) << "after failure " << i + 1;
    EXPECT_GE(m->retryAttempt, 7);

    // A load that succeeds resets the count.
    s.localNetwork.loadFailureRate = 0;
    LocalAdNetwork::Get().SetLocalSettings(s.localNetwork);
    // The retry already waiting may be up to 64 seconds away, so the usual limit of 5 would be too
    // short.
    EXPECT_TRUE(RunUntilReady(m, 70));
    EXPECT_EQ(m->retryAttempt, 0);
}

TEST_F(ServicesAdsTest, InstantModeFromTheEnvironmentRewardsOnTheNextFrames) {
    ef::Paths::SetAssetsDir(EMBERFIELD_SOURCE_ASSETS);
    // The variable is set only around the load that reads it, so that other tests in the process
    // don't get instant ads.
    setenv("EMBERFIELD_ADS", "instant", 1);
    MediationSettings packaged = MediationSettings::LoadPackaged();
    unsetenv("EMBERFIELD_ADS");
    ASSERT_TRUE(packaged.localNetwork.instant);
    MediationManager* m = Start(packaged);
    ASSERT_TRUE(RunUntilReady(m, 0.2f));
    m->ShowRewardAd(Requester());
    Run(0.15f);
    ASSERT_EQ(outcomes_.size(), 1u);
    EXPECT_EQ(outcomes_[0]["WATCH_SUCCESS"], true);
    // Nothing in this test closes the ad: in instant mode it must be gone by itself within the
    // three frames.
    EXPECT_FALSE(LocalAdNetwork::Get().IsShowingAd());
}

// With a key that is refused, neither kind of ad may come up, while frames go on running and
// asking for the banner does no harm.
TEST_F(ServicesAdsTest, ABadSdkKeyLeavesAdsOffAndTheGamePlays) {
    MediationSettings s = TestSettings();
    s.sdkKey = "short";
    MediationManager* m = Start(s);
    Run(5);
    EXPECT_FALSE(m->IsRewardedAdReady());
    m->ShowBannerAD();
    EXPECT_FALSE(LocalAdNetwork::Get().BannerOnScreen());
}

// The newest row of an analytics table for a name, as a developer's query reads it.
std::string NewestColumn(const char* sql, const std::string& name) {
    // Reads through a connection of its own, so it finds only what has already been written to the
    // database. With no row it returns an empty string, which the json parser refuses with an
    // exception, and so the test fails.
    ef::SqliteDb db(AnalyticsBackend().Path());
    auto st = db.Prepare(sql);
    st.Bind(1, name);
    return st.Step() ? st.ColumnText(0) : std::string();
}

TEST_F(ServicesAdsTest, TheBannerShowsInRunsAndImpressionsReportRevenue) {
    MediationManager* m = Start();
    ASSERT_TRUE(RunUntilReady(m));
    Run(1);
    ef::AnalyticsDatabase& db = AnalyticsBackend();
    // The database may already hold rows, so the test compares with the count from before the
    // banner.
    const auto impressions = db.CountRows(ef::AnalyticsTable::ProductEvents, "ad_impression");
    m->ShowBannerAD();
    EXPECT_TRUE(LocalAdNetwork::Get().BannerOnScreen());
    // No frame runs between the show and this check: the impression is recorded within the call.
    EXPECT_EQ(db.CountRows(ef::AnalyticsTable::ProductEvents, "ad_impression"), impressions + 1);
    auto banner = nlohmann::json::parse(NewestColumn("SELECT params FROM product_events WHERE name = ?1 ORDER BY id DESC LIMIT 1", "ad_impression"));
    EXPECT_EQ(banner["ad_format"], "BANNER");
    m->HideBannerAD();
    EXPECT_FALSE(LocalAdNetwork::Get().BannerOnScreen());

    m->ShowRewardAd(Requester());
    // Read straight after the show, so the impression counts from the start of the ad and doesn't
    // wait for the reward.
    auto params = nlohmann::json::parse(NewestColumn("SELECT params FROM product_events WHERE name = ?1 ORDER BY id DESC LIMIT 1", "ad_impression"));
    EXPECT_EQ(params, (nlohmann::json{{"ad_platform", "Emberfield Local Mediation"}, {"ad_source", "Emberfield House Ads"},
                                      {"ad_unit_name", "0123456789abcdef"}, {"ad_format", "REWARDED"},
                                      {"value", 0.012}, {"currency", "USD"}}));
    // The column name is quoted because VALUES is an SQL keyword. This record carries the revenue
    // as text, where the product event has it as a number.
    auto values = nlohmann::json::parse(NewestColumn("SELECT \"values\" FROM attributions WHERE name = ?1 ORDER BY id DESC LIMIT 1", "af_purchase"));
    EXPECT_EQ(values, (nlohmann::json{{"af_currency", "USD"}, {"af_revenue", "0.012"}, {"af_quantity", "1"}, {"af_content_type", "REWARDED"}}));
}

TEST(ServicesMediationSettings, ThePackagedFileIsValidAndProblemsNameTheKey) {
    std::vector<std::string> problems;
    MediationSettings packaged = MediationSettings::Load(std::filesystem::path(EMBERFIELD_SOURCE_ASSETS) / "Settings/Mediation.json", problems);
    // gtest evaluates the streamed message only when the check fails, so front() isn't called on
    // an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_TRUE(packaged.Valid());

    // The process id keeps test processes that run at the same time from writing to the same file.
    const auto file = std::filesystem::temp_directory_path() / ("ef-mediation-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded. Each of its five values must be reported.
    std::ofstream(file) << R"({"sdkKey": "abc", "rewardedAdUnitId": "0123456789ABCDEF", "bannerAdUnitId": 7,
                               "localNetwork": {"fillRate": 2, "instant": "yes"}})";
    problems.clear();
    MediationSettings broken = MediationSettings::Load(file, problems);
    std::filesystem::remove(file);
    EXPECT_FALSE(broken.Valid());
    // In the order in which the problems are reported, which isn't that of the file: there
    // fillRate stands before instant.
    const char* keys[] = {": sdkKey:", ": rewardedAdUnitId:", ": bannerAdUnitId:", ": localNetwork.instant:", ": localNetwork.fillRate:"};
    ASSERT_EQ(problems.size(), std::size(keys)) << data_test::Joined(problems);
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_NE(problems[i].find(file.string()), std::string::npos) << problems[i];
        EXPECT_NE(problems[i].find(keys[i]), std::string::npos) << problems[i];
    }
    // The refused value of 2 isn't kept: the field has its default.
    EXPECT_EQ(broken.localNetwork.fillRate, LocalAdNetworkSettings{}.fillRate);
}

// Taps are injected as the UI scripts do: in an input hook ordered before the overlay's. Hooks stay
// for the process, so they work on statics.
std::optional<ef::Vector2> pendingTap;
// Written on every frame once the hooks are in, so it tells about the latest frame only.
bool gameSawTap = false;

// Three steps within the input phase: the tap is injected one place before the overlay, the
// overlay may take it, and one place after it the second hook sees what is left for the game.
// Installed once, since a second pair would stay beside the first.
void InstallTapHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ef::Engine::Get().AddHook(ef::Phase::Input, kAdOverlayInputOrder - 1, [] {
        if (!pendingTap) return;
        ef::Input::InjectMouseButton(0, true, *pendingTap);
        // Cleared once injected, so one pending tap is pressed on one frame only.
        pendingTap.reset();
    });
    ef::Engine::Get().AddHook(ef::Phase::Input, kAdOverlayInputOrder + 1, [] { gameSawTap = ef::Input::GetMouseButtonDown(0); });
}

TEST_F(ServicesAdsTest, TheOverlayTakesTheTapsAndItsCloseButtonClosesTheAd) {
    // Another test in the same process may have started the engine already. Headless needs no
    // window, and the screen size is read only after this.
    if (!ef::Engine::Get().initialized()) {
        ef::EngineConfig c;
        c.headless = true;
        std::string error;
        ASSERT_TRUE(ef::Engine::Get().Init(c, &error)) << error;
    }
    InstallTapHooks();
    MediationManager* m = Start();
    ASSERT_TRUE(RunUntilReady(m));
    const int w = ef::Screen::width(), h = ef::Screen::height();

    // Without an ad up the game gets its taps.
    pendingTap = ef::Vector2{w * 0.5f, h * 0.5f};
    ef::Engine::Get().Frame(0.05f);
    // Also proves that injected taps arrive at all. Without this, the missing tap further down
    // would say nothing about the overlay.
    EXPECT_TRUE(gameSawTap);

    m->ShowRewardAd(Requester());
    pendingTap = ef::Vector2{w * 0.5f, h * 0.5f};
    ef::Engine::Get().RequestDraw();  // the overlay draws without trouble
    ef::Engine::Get().Frame(0.05f);
    EXPECT_FALSE(gameSawTap) << "a tap on the ad is not the game's";
    EXPECT_TRUE(LocalAdNetwork::Get().IsShowingAd());

    // The close button (drawn with the origin top-left) in input coordinates (origin bottom-left).
    const ef::Rect close = AdOverlay::CloseButtonRect(w, h);
    // Flips the y axis: with a height of 1280 and a button from 20 to 80 below the top, the centre
    // is 50 down, which is 1230 up from the bottom.
    pendingTap = ef::Vector2{close.x + close.width / 2, h - (close.y + close.height / 2)};
    ef::Engine::Get().Frame(0.05f);
    EXPECT_FALSE(LocalAdNetwork::Get().IsShowingAd());
    ASSERT_EQ(outcomes_.size(), 1u);
    // Only two frames of 0.05 seconds have passed since the show, far from the 3 seconds of the
    // reward, so the close counts as not watched.
    EXPECT_EQ(outcomes_[0]["WATCH_SUCCESS"], false);
}

} // namespace
