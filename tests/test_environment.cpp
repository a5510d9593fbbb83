#include "test_environment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <system_error>

#include <unistd.h>

#include "app/AnalyticsBackend.h"
#include "app/CurrentScene.h"
#include "app/Notifications.h"
#include "app/QUORVEX.h"
#include "app/SubUpdateManager.h"
#include "app/UpdateManager.h"
#include "app/root/AppManagers.h"
#include "engine/anim/Tween.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Tags.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "engine/render/SortingLayer.h"
#include "hero/DataStoreImpl.h"
#include "services/PushMessageHandlers.h"
#include "skills/effectors/FireballSkill4.h"
#include "stage/CurrentStage.h"
#include "stage/Enemy.h"
#include "ui/lobby/LobbyPage_V2.h"
#include "ui/tutorial/TutorialChapters.h"

namespace test_env {
namespace {

constexpr std::uint64_t DEFAULT_SEED = 1;

const std::filesystem::path& ProcessTempDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("emberfield-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetProcessState(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Objects of the test go while the statics they joined still exist.
        ef::World::Get().Clear();
        ef::DelayedCall::Clear();
    }
};

class SharedEnvironment : public ::testing::Environment {
    void SetUp() override {
        // The analytics database stays open for the whole process, in the data folder of its first
        // use: open it now in a folder that lives as long as the process, whatever test comes first.
        const std::filesystem::path home = ProcessTempDir() / "analytics-home";
        std::filesystem::create_directories(home);
        ef::Paths::SetDataDir(home);
        (void)AnalyticsBackend().Path();
    }
    void TearDown() override {
        ef::World::Get().Clear();
        ef::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(ProcessTempDir(), ec);
    }
};

const bool registered = [] {
    ::testing::AddGlobalTestEnvironment(new SharedEnvironment);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

} // namespace

std::filesystem::path UniqueTempPath(std::string_view stem) {
    static std::atomic<int> counter{0};
    return ProcessTempDir() / (std::string(stem) + "-" + std::to_string(counter++));
}

bool StartHeadlessEngine(std::string* error) {
    ef::Engine& engine = ef::Engine::Get();
    if (engine.initialized()) return true;
    ef::EngineConfig config;
    config.headless = true;
    return engine.Init(config, error);
}

void ResetProcessState() {
    ef::Log::SetQuiet(true);
    ef::World::Get().Clear(); // every manager, the tables and the pools go with their objects
    ef::RoutineRunner::Get().Clear();
    ef::DelayedCall::Clear();
    ef::TweenManager::Clear();
    ef::Time::Reset();
    ef::Time::set_timeScale(1);
    ef::Input::Reset();
    ef::Random::InitState(DEFAULT_SEED);

    ef::Paths::SetAssetsDir(EMBERFIELD_SOURCE_ASSETS);
    // The project settings are read from the asset folder of their first use; a test may have
    // pointed it elsewhere, or changed the collision matrix.
    ef::PhysicsSettings::Get().Reload();
    ef::Tags::Reload();
    ef::SortingLayer::Reload();
    const std::filesystem::path data = UniqueTempPath("data");
    std::filesystem::create_directories(data);
    ef::Paths::SetDataDir(data);
    ef::Resources::ClearCache();
    ef::Prefs::Open(data / "prefs.db");

    // Static notifications and the monsters' shared state outlive the world.
    Enemy::OnDeadEnemy.Clear();
    DataStoreImpl::OnChangedOwnGold.Clear();
    LobbyPage_V2::OnClickedInPopupBtn.Clear();
    QUORVEX::OnUISceneLoaded.Clear();
    UpdateManager::OnFixedUpdate.Clear();
    SubUpdateManager::OnUpdate.Clear();
    SubUpdateManager::OnFixedUpdate.Clear();
    Enemy::target = nullptr;
    Enemy::IsFreeze = false;
    FireballSkill4::Clear();

    // What the application root keeps for the rest of the game outlives it too: the scene, the
    // chosen stage, the tutorial's place and the analytics service's handle.
    CurrentScene::Set(SceneType::None);
    CurrentStage::Clear();
    TutorialChapters::Reset();
    ResetAnalyticsService();

    // The audio switches are process-wide too (a run lets its music play through the pause).
    ef::AudioManager& audio = ef::AudioManager::Get();
    audio.StopMusic();
    audio.SetListenerPaused(false);
    audio.SetMusicIgnoresListenerPause(false);
    audio.SetMusicMute(false);
    audio.SetSoundMute(false);
    audio.SetMusicVolume(100);
    audio.SetSoundVolume(100);

    AppManagers::Replace(nullptr); // the game's own managers, whatever a test put in place
}

} // namespace test_env
