// A real run of a stage, headless, as the player's game plays it: the autoplay bot steers, collects
// and picks the level-up cards, the stage's own scenarios spawn the swarm (nothing is added), at a
// fixed frame time of 1/60 s. The hero cannot die (so every seed reaches the crowded minutes; the
// bot still dodges as it would), unless EF_BENCH_MORTAL=1.
// Prints one line per run minute and then the figures of the crowded frames:
//   minute=M living=... frame_p50_ms=... frame_p99_ms=...
//   crowded(>=800) frames=... living_min/max=... frame_p50_ms=... frame_p99_ms=... frame_max_ms=...
// frame_*: one whole frame of game logic (nothing is drawn headless), in CPU time of the thread
// (time spent waiting for a shared core is not the frame's). Crowded frames are those that begin
// with at least THRESHOLD monsters alive and play on (a level-up screen stops time; those are left
// out, as their frames are idle).
//   bench_stage [STAGE [SEED [MINUTES [THRESHOLD]]]]     defaults: Stage05 3 12 800
// EF_BENCH_DUMP=FILE writes the state dump (--dump-state's) at the end: the crowded minutes replay
// exactly for a seed, so two builds' dumps show whether a change kept the behaviour.
// Run by hand, pinned to one core (taskset -c N).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>

#include "app/CurrentScene.h"
#include "app/root/AutoPlay.h"
#include "app/root/CommandLine.h"
#include "app/root/StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "hero/Player.h"
#include "stage/MonsterManager.h"
#include "stage/StageController.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
}

int Fail(const char* what) {
    std::fprintf(stderr, "bench_stage: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string stageId = argc > 1 ? argv[1] : "Stage05";
    const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 3;
    const int minutes = argc > 3 ? std::atoi(argv[3]) : 12;
    const std::size_t threshold = argc > 4 ? static_cast<std::size_t>(std::atoll(argv[4])) : 800;
    const bool mortal = std::getenv("EF_BENCH_MORTAL") != nullptr;

    char pattern[] = "/tmp/ef-bench-stage-XXXXXX";
    if (!mkdtemp(pattern)) return Fail("cannot make a temporary data folder");
    const fs::path dataDir = pattern;
    ef::Log::SetQuiet(true);
    ef::Paths::SetAssetsDir(ef::Paths::FindDefaultAssetsDir(argv[0]));
    ef::Paths::SetDataDir(dataDir);
    ef::Random::InitState(seed);

    ef::EngineConfig config;
    config.headless = true;
    config.fixedFrameTime = kFrame;
    std::string error;
    if (!ef::Engine::Get().Init(config, &error)) return Fail(error.c_str());
    LaunchOptions options;
    options.headless = true;
    options.fixedDt = kFrame;
    options.autoplay = true;
    options.stage = stageId;
    options.seed = seed;
    SetLaunchOptions(options);
    AutoPlay::Enable();
    if (!ef::SceneManager::LoadScene("Start")) return Fail("cannot load the start scene");

    struct Minute {
        std::vector<double> ms;
        std::size_t living = 0;
    };
    std::vector<Minute> perMinute(static_cast<std::size_t>(std::max(1, minutes)));
    std::vector<double> crowded;
    std::size_t crowdMin = static_cast<std::size_t>(-1), crowdMax = 0, peak = 0;
    const long long maxFrames = static_cast<long long>(minutes) * 60 * 60 * 4;  // popups and menus included
    bool inRun = false;
    for (long long f = 0; f < maxFrames; ++f) {
        StageController* stage = StageController::TryGetInstance();
        MonsterManager* monsters = MonsterManager::TryGetInstance();
        Player* hero = stage ? stage->player : nullptr;
        const bool running = hero && monsters && CurrentScene::Get() == SceneType::Ingame;
        if (inRun && !running) break;  // the run ended (death with EF_BENCH_MORTAL, or the stage cleared)
        inRun = inRun || running;
        if (running && !mortal) hero->isInvincibility = true;
        const int second = running ? stage->ElapsedTime : -1;
        if (second >= minutes * 60) break;
        const std::size_t living = running ? monsters->LivingCount() : 0;
        const float scale = ef::Time::timeScale();
        const double c0 = CpuMs();
        ef::Engine::Get().Frame(kFrame);
        const double ms = CpuMs() - c0;
        if (!running || scale <= 0) continue;
        peak = std::max(peak, living);
        Minute& m = perMinute[static_cast<std::size_t>(second / 60)];
        m.ms.push_back(ms);
        m.living = std::max(m.living, living);
        if (living >= threshold) {
            crowded.push_back(ms);
            crowdMin = std::min(crowdMin, living);
            crowdMax = std::max(crowdMax, living);
        }
    }
    for (std::size_t i = 0; i < perMinute.size(); ++i) {
        const Minute& m = perMinute[i];
        if (m.ms.empty()) continue;
        std::printf("minute=%zu living_max=%zu frames=%zu frame_p50_ms=%.3f frame_p99_ms=%.3f\n", i, m.living, m.ms.size(),
                    Percentile(m.ms, 0.5), Percentile(m.ms, 0.99));
    }
    std::printf("%s seed=%llu peak_living=%zu crowded(>=%zu) frames=%zu living=%zu..%zu frame_p50_ms=%.3f frame_p99_ms=%.3f"
                " frame_max_ms=%.3f\n",
                stageId.c_str(), seed, peak, threshold, crowded.size(), crowded.empty() ? 0 : crowdMin, crowdMax,
                Percentile(crowded, 0.5), Percentile(crowded, 0.99), Percentile(crowded, 1.0));
    std::fflush(stdout);
    if (const char* dump = std::getenv("EF_BENCH_DUMP"); dump && *dump) {
        std::ofstream out(dump);
        out << BuildStateDump().dump(2) << "\n";
        if (!out) return Fail("cannot write the state dump");
    }
    ef::Engine::Get().Shutdown();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
    return crowded.empty() ? 2 : 0;
}
