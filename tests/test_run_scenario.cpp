// A real stage, started headless as the game starts it: the hero and the HUD come up, a finger on
// the joystick walks the hero, the camera keeps it in view and the run clock and the spawner run.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "app/CurrentScene.h"
#include "app/root/APP.h"
#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UILabel.h"
#include "hero/Player.h"
#include "stage/CurrentStage.h"
#include "stage/FollowCamera.h"
#include "stage/JoyStick_Orvix.h"
#include "stage/MonsterManager.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/run/InGamePopup.h"

namespace fs = std::filesystem;

namespace {

// What the test's finger does in each frame's input phase (after the frame's events).
std::function<void()> finger;

// Each test starts inside a running Stage01. SetUp goes by way of the Start scene, the lobby and
// the stage choice, and the tests then advance the game only by calling Engine::Frame with a fixed
// 1/60 s step. Seconds here are therefore simulated, and a slow machine does not change the
// results. The engine, world, input and prefs are shared by the whole process, which is why SetUp
// resets them before it loads anything.
class RunScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        ef::RoutineRunner::Get().Clear();
        ef::SceneManager::Reset();
        ef::Time::Reset();
        ef::Input::Reset();
        // The process id keeps test processes running at the same time out of each other's prefs.
        // The directory is emptied first because an id can come round again.
        dir_ = fs::temp_directory_path() / ("emberfield_run_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ef::Paths::SetAssetsDir(EMBERFIELD_SOURCE_ASSETS);
        ef::Paths::SetDataDir(dir_);
        ef::Resources::ClearCache();
        ef::Prefs::Open(dir_ / "prefs.db");
        QXPrefs::SetInt(PrefKeys::Tutorial, 1); // a returning player: start-up goes to the lobby
        ef::Engine& engine = ef::Engine::Get();
        // The engine outlives the fixture, so only the first test in a process initialises it.
        if (!engine.initialized()) {
            ef::EngineConfig config;
            config.headless = true;
            std::string error;
            ASSERT_TRUE(engine.Init(config, &error)) << error;
        }
        // The engine keeps its hooks between tests, so a second registration would inject the
        // finger twice a frame. The hook captures nothing and looks up the global on each call,
        // which lets one registration serve each later test.
        static bool hooked = false;
        if (!hooked) {
            engine.AddHook(ef::Phase::Input, -50, [] { if (finger) finger(); });
            hooked = true;
        }
        // A finger may hold references to a test's locals, so it must be cleared before frames run
        // again.
        finger = nullptr;
        ef::Random::InitState(7);
        ef::Screen::SetSize(720, 1280);

        ASSERT_TRUE(ef::SceneManager::LoadScene("Start"));
        ASSERT_TRUE(RunUntil([] { return CurrentScene::Get() == SceneType::Lobby; }, 20));
        // The stage has to be chosen before the Ingame scene loads, since nothing is chosen by
        // default.
        ASSERT_TRUE(CurrentStage::Set("Stage01"));
        APP::Instance()->LoadScene(SceneType::Ingame);
        ASSERT_TRUE(RunUntil([] { return CurrentScene::Get() == SceneType::Ingame; }, 5));
    }
    void TearDown() override {
        finger = nullptr;
        ef::Time::set_timeScale(1);
        ef::World::Get().Clear();
        ef::SceneManager::Reset();
        // With an error code, a failed delete does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    static void Frames(float seconds) {
        // A part of a frame counts as a whole one: 0.01 s still plays one frame.
        for (float t = 0; t < seconds; t += 1.f / 60) ef::Engine::Get().Frame(1.f / 60);
    }
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame and one met by the final frame still counts. Running out of time
    // returns false.
    static bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) {
            if (done()) return true;
            ef::Engine::Get().Frame(1.f / 60);
        }
        return done();
    }

    fs::path dir_;
};

TEST_F(RunScenarioTest, TheHeroWalksWithTheJoystickAndTheCameraFollows) {
    StageController* stage = StageController::Instance();
    Player* hero = stage->player;
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->CompareTag("Player"));
    EXPECT_NE(hero->joystick, nullptr);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hero->maxHP); // filled on the run's set-up event
    EXPECT_EQ(UIManager::Instance()->CurrentPageName(), "InGamePopup");
    ASSERT_NE(stage->playerCamera, nullptr);

    const ef::Vector3 start = hero->transform()->position();
    int frame = 0;
    // Frame 0 presses at (360, 300), and later frames hold the same touch id at (510, 300). The
    // drag is purely sideways, so the hero's y should not change.
    finger = [&frame] {
        const ef::Vector2 down{360, 300};
        ef::Input::InjectTouch(1, frame == 0 ? down : down + ef::Vector2{150, 0},
                               frame == 0 ? ef::TouchPhase::Began : ef::TouchPhase::Moved);
        ++frame;
    };
    Frames(2);
    const ef::Vector3 walked = hero->transform()->position();
    const float speed = hero->CalculateMoveSpeed();
    // The tolerance is a tenth of the distance: at speed 2 the hero should cover 4 units, give or
    // take 0.4. That leaves room for the first frame, when the finger has only pressed.
    EXPECT_NEAR(walked.x - start.x, speed * 2, speed * 0.2f); // the whole way at full speed
    EXPECT_NEAR(walked.y, start.y, 0.05f);
    EXPECT_NEAR(stage->playerCamera->transform()->position().x, walked.x, 0.2f);

    // Let go: the hero stands.
    finger = [] { ef::Input::InjectTouch(1, {510, 300}, ef::TouchPhase::Ended); };
    // Injection happens only inside a frame, so the release needs some frames before the finger is
    // cleared.
    Frames(0.1f);
    finger = nullptr;
    const float stopped = hero->transform()->position().x;
    Frames(1);
    EXPECT_NEAR(hero->transform()->position().x, stopped, 0.05f);

    // Meanwhile the run clock counted and the first wave came; the HUD shows the run's clock.
    auto* hud = dynamic_cast<InGamePopup*>(UIManager::Instance()->GetCurrentPageBase());
    ASSERT_NE(hud, nullptr);
    const RunClock& clock = StageController::Instance()->clock;
    // About 3.1 s have been played since the drag began, so two seconds leaves some slack.
    EXPECT_GE(clock.Time_Second(), 2);
    ASSERT_NE(hud->txt_Time, nullptr);
    EXPECT_EQ(hud->txt_Time->text(), clock.GetElapsedTime());
    EXPECT_GT(MonsterManager::Instance()->LivingCount(), 0u);
}

} // namespace
