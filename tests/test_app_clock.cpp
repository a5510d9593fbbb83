// The stage run's clock: whole-second counts with the remainder carried, the minute roll-over of the
// display, announcements on every write, and a standstill while the time scale is 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/UpdateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "stage/RunClock.h"

namespace {

struct SecondsListener {
    std::vector<int> seconds;
    void OnChangedTime(int s) { seconds.push_back(s); }
};

// SetUp and TearDown are also called by hand inside the looping tests, on top of the calls gtest
// makes, so both must work when a clock is still there or already gone.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        clock.reset();
        ef::World::Get().Clear();
        ef::Time::Reset();
        listener.seconds.clear();
        UpdateManager::Instance()->Init();
        clock = std::make_unique<RunClock>();
        // The clock is given the listener's address. The listener is declared after the clock and
        // so destroyed before it, but TearDown has dropped the clock by then.
        clock->OnChangedTime.Add(&listener, &SecondsListener::OnChangedTime);
    }
    void TearDown() override {
        clock.reset();
        ef::World::Get().Clear();
    }
    std::unique_ptr<RunClock> clock;
    SecondsListener listener;
};

} // namespace

TEST_F(ClockTest, CountsWholeSecondsAndCarriesTheRemainder) {
    struct Case {
        std::vector<float> frames;
        int seconds;
        float addTime;
    } cases[] = {
        {{0.6f, 0.6f, 0.6f}, 1, 0.8f},  // counts at 1.2 s and keeps the 0.2
        {{1.7f}, 1, 0.7f},              // one count per frame ...
        {{2.5f, 0.01f}, 2, 0.51f},      // ... and the surplus is counted on the next frame
        {{0.5f, 0.49f}, 0, 0.99f},
    };
    for (const Case& c : cases) {
        SetUp();
        for (float dt : c.frames) clock->MainUpdate(dt);
        EXPECT_EQ(clock->Time_Second(), c.seconds);
        EXPECT_NEAR(clock->AddTime(), c.addTime, 1e-5f);
        // One announcement per counted second; frames that complete no second stay silent, so the
        // last case expects none.
        EXPECT_EQ(static_cast<int>(listener.seconds.size()), c.seconds);
        TearDown();
    }
}

TEST_F(ClockTest, TheCountKeepsStepWithTheShownTimeAtAnyFrameTime) {
    for (const float dt : {1.0f / 60, 1.0f / 30, 1.0f / 45, 0.07f, 0.3f}) {
        SetUp();
        // About 125.5 s of play, away from a whole second.
        const int frames = static_cast<int>(125.5f / dt);
        // Summed in double as the reference. At 0.3 s, 418 frames make about 125.4 s, so the count
        // is 125 and the display 02:05; the distance to a whole second absorbs rounding errors.
        double played = 0;
        for (int i = 0; i < frames; ++i) {
            clock->MainUpdate(dt);
            played += dt;
        }
        const int expected = static_cast<int>(played);
        EXPECT_EQ(clock->Time_Second(), expected) << "frame time " << dt;
        char shown[16];
        std::snprintf(shown, sizeof shown, "%02d:%02d", expected / 60, expected % 60);
        EXPECT_EQ(clock->GetElapsedTime(), shown) << "frame time " << dt;
        TearDown();
    }
}

TEST_F(ClockTest, TheDisplayRollsOverToTheNextMinute) {
    // A single long frame adds one to the count at most, yet the display must show 59 seconds, so
    // it has to follow the time played and not the count.
    clock->MainUpdate(59.98f);
    EXPECT_EQ(clock->GetElapsedTime(), "00:59");
    clock->MainUpdate(0.05f);
    EXPECT_EQ(clock->GetElapsedTime(), "01:00");
    EXPECT_EQ(clock->Min(), 1);
    // About 60.03 s plus seven more seconds is 67.03 s, shown as 01:07.
    for (int i = 0; i < 7; ++i) clock->MainUpdate(1.0f);
    EXPECT_EQ(clock->GetElapsedTime(), "01:07");
}

TEST_F(ClockTest, EveryWriteAnnouncesTheCountEvenWhenUnchanged) {
    clock->Time_Second(5);
    clock->Time_Second(5);
    EXPECT_EQ(listener.seconds, (std::vector<int>{5, 5}));
}

TEST_F(ClockTest, TheClockStandsStillWhileTheTimeScaleIsZero) {
    // Here the engine's frames drive the clock through UpdateManager, so the time scale takes
    // effect; the other tests call MainUpdate directly.
    UpdateManager::Instance()->AddUpdate(clock.get());
    for (int i = 0; i < 6; ++i) ef::Engine::Get().Frame(0.25f);
    const int counted = clock->Time_Second();
    const std::string shown = clock->GetElapsedTime();
    // Six frames of 0.25 s make 1.5 s, which is one whole second.
    EXPECT_EQ(counted, 1);
    ef::Time::set_timeScale(0);
    for (int i = 0; i < 20; ++i) ef::Engine::Get().Frame(0.25f);
    EXPECT_EQ(clock->Time_Second(), counted);
    EXPECT_EQ(clock->GetElapsedTime(), shown);
    // The 5 s of frames at scale 0 must not repeat the announcement either.
    EXPECT_EQ(listener.seconds.size(), 1u);
    // The time scale is global and outlives this test's objects.
    ef::Time::set_timeScale(1);
}
