// The per-frame scheduler and its timers: deferred registration, repeats, removal during a pass,
// destroyed objects, the physics-step list, and the frames on which stopwatches and timers fire.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/MyStopWatch.h"
#include "app/MyTimer.h"
#include "app/SubUpdateManager.h"
#include "app/UpdateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "test_environment.h"

namespace {

struct Probe : IUpdateable {
    int calls = 0;
    std::function<void()> onUpdate;
    void MainUpdate(float) override {
        ++calls;
        if (onUpdate) onUpdate();
    }
};

struct FixedProbe : IFixedUpdateable {
    int steps = 0;
    void MainFixedUpdata() override { ++steps; }
};

// A scene object that is scheduled, to check that destroyed objects drop out.
class ScheduledBehaviour : public ef::Behaviour, public IUpdateable {
public:
    int* calls = nullptr;
    void MainUpdate(float) override { ++*calls; }
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        // A failing update goes to the crash reporter, which writes into the data folder.
        ef::Paths::SetDataDir(test_env::UniqueTempPath("scheduler"));
        ef::World::Get().Clear();
        ef::Time::Reset();
        UpdateManager::OnFixedUpdate.Clear();
        SubUpdateManager::OnUpdate.Clear();
        manager = UpdateManager::Instance();
        manager->Init();
    }
    void TearDown() override { ef::World::Get().Clear(); }
    static void Frame(float dt = 0.25f) { ef::Engine::Get().Frame(dt); }

    UpdateManager* manager = nullptr;
};

} // namespace

TEST_F(SchedulerTest, RegistrationTakesEffectAtTheNextFrameWithAdditionsBeforeRemovals) {
    // Each case: operations on one probe, with '|' for a frame; then the calls the probe gets per frame.
    struct Case {
        const char* ops;
        int callsPerFrame;
    } cases[] = {
        {"aa", 1},       // two adds in one frame: one entry
        {"a|a", 2},      // added again while running: a second entry
        {"ra", 0},       // removed and added in one frame: merged, then removed
        {"ar", 0},
        {"a|r", 0},
        {"a|a|r", 1},    // one removal takes out the first of two entries
        {"r|a", 1},      // removing what is not running changes nothing
    };
    for (const Case& c : cases) {
        SetUp();
        Probe p;
        for (const char* op = c.ops; *op; ++op) {
            if (*op == 'a') manager->AddUpdate(&p);
            if (*op == 'r') manager->RemoveUpdate(&p);
            if (*op == '|') Frame();
        }
        Frame();
        p.calls = 0;
        Frame();
        EXPECT_EQ(p.calls, c.callsPerFrame) << "ops " << c.ops;
    }
}

TEST_F(SchedulerTest, ChangesMadeDuringAPassWaitForTheNextFrame) {
    Probe first, second, added;
    first.onUpdate = [&] {
        manager->RemoveUpdate(&second); // still called in this pass
        manager->AddUpdate(&added);     // first called next frame
    };
    manager->AddUpdate(&first);
    manager->AddUpdate(&second);
    Frame();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(added.calls, 0);
    first.onUpdate = nullptr;
    Frame();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(added.calls, 1);
}

TEST_F(SchedulerTest, AFailingUpdateEndsThePassAndTheNextFrameStartsAgain) {
    Probe failing, after;
    bool fail = true;
    failing.onUpdate = [&] {
        if (fail) throw std::runtime_error("boom");
    };
    manager->AddUpdate(&failing);
    manager->AddUpdate(&after);
    Frame();
    EXPECT_EQ(after.calls, 0);
    fail = false;
    Frame();
    EXPECT_EQ(failing.calls, 2);
    EXPECT_EQ(after.calls, 1);
}

TEST_F(SchedulerTest, DestroyedObjectsAreNeverCalledAgain) {
    int calls = 0;
    ef::GameObject* go = ef::World::Get().CreateGameObject("Scheduled");
    auto* b = go->AddComponent<ScheduledBehaviour>();
    b->calls = &calls;
    manager->AddUpdate(b);
    Frame();
    EXPECT_EQ(calls, 1);
    // Still pending as an addition when it goes: the pending entry is dropped too.
    manager->AddUpdate(b);
    ef::World::Get().DestroyImmediate(go);
    Frame();
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(manager->UpdateCount(), 0u);
}

TEST_F(SchedulerTest, ClearDropsEverythingButOnlyAfterInit) {
    FixedProbe fixed;
    Probe p;
    manager->AddUpdate(&p);
    manager->AddFixedUpdata(&fixed);
    manager->AddFixedUpdata(&fixed); // registered at most once
    Frame(0.02f);
    EXPECT_EQ(fixed.steps, 1);

    manager->Clear();
    Frame(0.02f);
    EXPECT_EQ(fixed.steps, 1);
    EXPECT_EQ(p.calls, 1);

    ef::World::Get().Clear();
    UpdateManager* fresh = UpdateManager::Instance(); // not initialised
    fresh->AddFixedUpdata(&fixed);
    fresh->Clear();
    EXPECT_EQ(UpdateManager::OnFixedUpdate.Count(), 1u);
}

TEST_F(SchedulerTest, StopwatchFiresOnTheFirstFrameThatBeginsPastItsDuration) {
    int fired = 0;
    MyStopWatch watch(0.5f, [&] { ++fired; });
    watch.TimerStart();
    // 0.25 s frames: begins with 0, 0.25, 0.5 (not past), 0.75 -> fires on the fourth.
    std::vector<int> firedAt;
    for (int frame = 1; frame <= 8; ++frame) {
        Frame(0.25f);
        if (fired > static_cast<int>(firedAt.size())) firedAt.push_back(frame);
    }
    EXPECT_EQ(firedAt, std::vector<int>{4});
    EXPECT_FALSE(watch.IsStart());
}

TEST_F(SchedulerTest, RestartingARunningStopwatchCountsFromZero) {
    int fired = 0;
    MyStopWatch watch(0.5f, [&] { ++fired; });
    watch.TimerStart();
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(watch.AddTime(), 0.5f);
    watch.TimerStart();
    EXPECT_TRUE(watch.IsStart());
    EXPECT_FLOAT_EQ(watch.AddTime(), 0.0f);
    // The restart keeps one scheduler entry: the full duration runs again from the restart.
    Frame(0.25f);
    EXPECT_EQ(manager->UpdateCount(&watch), 1u);
    EXPECT_FLOAT_EQ(watch.AddTime(), 0.25f);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(fired, 0);
    Frame(0.25f);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, ChangeTimeStopsOnlyForANewDuration) {
    int fired = 0;
    MyStopWatch watch(0.5f, [&] { ++fired; });
    watch.TimerStart();
    Frame(0.25f);
    watch.ChangeTime(0.5f);
    EXPECT_TRUE(watch.IsStart());
    watch.ChangeTime(0.2f);
    EXPECT_FALSE(watch.IsStart());
    for (int i = 0; i < 6; ++i) Frame(0.25f);
    EXPECT_EQ(fired, 0);
}

TEST_F(SchedulerTest, TimerFiresEveryPeriodStartingTheNextOneAtOneStep) {
    MyTimer timer(0.5f);
    std::vector<int> firedAt;
    int frame = 0;
    Probe counter;
    counter.onUpdate = [&] { ++frame; };
    manager->AddUpdate(&counter);
    struct Listener {
        std::vector<int>* firedAt;
        int* frame;
        void OnElapsed() { firedAt->push_back(*frame); }
    } listener{&firedAt, &frame};
    timer.Elapsed.Add(&listener, &Listener::OnElapsed);
    timer.Enable(true);
    timer.Enable(true); // no change: no second registration
    for (int i = 0; i < 8; ++i) Frame(0.25f);
    EXPECT_EQ(firedAt, (std::vector<int>{4, 7}));
    // Switching it off does not stop it.
    timer.Enable(false);
    for (int i = 0; i < 3; ++i) Frame(0.25f);
    EXPECT_EQ(firedAt.size(), 3u);
}

TEST_F(SchedulerTest, SubSchedulerRunsItsListsOnlyAfterInit) {
    struct Actor {
        int frames = 0;
        void Tick() { ++frames; }
    } actor;
    SubUpdateManager* sub = SubUpdateManager::Instance();
    SubUpdateManager::OnUpdate.Add(&actor, &Actor::Tick);
    Frame();
    EXPECT_EQ(actor.frames, 0);
    sub->Init();
    Frame();
    EXPECT_EQ(actor.frames, 1);
    SubUpdateManager::OnUpdate.Remove(&actor, &Actor::Tick);
}
