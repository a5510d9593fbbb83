/*
 * Runs the program from parsed options to exit status. It first settles the assets folder, and a
 * data check ends there without starting the engine. Otherwise it sets the data folder and log,
 * falls back to a headless demo when no display is found, seeds the random generator, starts the
 * engine, loads the first scene and runs the loop. Bad data folders, scripts and scenes give 2,
 * while a failed engine start or state dump gives 1.
 */
#include "app/Program.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <system_error>

#include "app/StateDump.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Paths.h"
#include "engine/ui/UIScript.h"
#include "stage/AutoPlay.h"

namespace fs = std::filesystem;

namespace {

// Looks for an X11 or a Wayland display; a variable that is set but empty counts as absent.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// The file is opened before the state is built, so an unwritable path fails without that work.
int WriteDump(const std::string& file) {
    std::ofstream out(file);
    if (!out) {
        std::cerr << "emberfield: cannot write the state dump to '" << file << "'\n";
        return 1;
    }
    out << BuildStateDump().dump(2) << "\n";
    return 0;
}

} // namespace

int RunProgram(const LaunchOptions& given, const char* argv0) {
    // A working copy, because the demo fallback below changes options the caller passed as const.
    LaunchOptions options = given;
    fs::path assets = ef::Paths::FindDefaultAssetsDir(argv0);
    std::error_code ec;
    if (options.checkData) {
        if (!options.checkDataDir.empty()) assets = options.checkDataDir;
        // With the error code argument a failed lookup reads as "not a directory" and does not
        // throw.
        if (!fs::is_directory(assets / "Data", ec)) {
            std::cerr << "emberfield: no data folder at '" << (assets / "Data").string() << "'\n";
            return 2;
        }
        ef::Paths::SetAssetsDir(assets);
        return RunCheckData(assets, options.strict);
    }
    if (!fs::is_directory(assets / "Data", ec)) {
        std::cerr << "emberfield: the assets folder is missing (looked for '" << (assets / "Data").string()
                  << "'); set EMBERFIELD_ASSETS or run from the source tree\n";
        return 2;
    }
    ef::Paths::SetAssetsDir(assets);
    if (!options.dataDir.empty()) ef::Paths::SetDataDir(options.dataDir);
    // Opened after the data folder is set, so that log.txt lands in the folder chosen by the
    // options.
    ef::Log::OpenFile((ef::Paths::DataDir() / "log.txt").string());

    bool demo = false;
    if (!options.headless && !HasDisplay()) {
        // No screen to show a window on: say so and play a short headless demo instead.
        std::cout << "emberfield: no display found; playing a short headless autoplay demo instead.\n"
                  << "  (run with --headless to choose this yourself; screenshots go to " << ef::Paths::DataDir().string() << ")\n";
        options.headless = true;
        options.autoplay = true;
        demo = true;
        // Only a negative duration is replaced; the default of 30 seconds leaves room for the last
        // screenshot at 28.
        if (options.seconds < 0) options.seconds = 30;
        for (int s : {5, 15, 28})
            options.screenshots.push_back({(ef::Paths::DataDir() / ("demo-" + std::to_string(s) + "s.png")).string(), double(s), false});
    }

    // A given seed makes the random sequence repeatable; without one each run draws its own.
    // Seeding comes before engine start and scene loading, so random picks made there follow it
    // too.
    ef::Random::InitState(options.seed.value_or(static_cast<unsigned long long>(std::random_device{}())));

    ef::EngineConfig config;
    config.headless = options.headless;
    config.fixedFrameTime = options.fixedDt;
    config.quitAfterSeconds = options.seconds;
    config.quitAfterFrames = options.frames;
    config.screenshots = options.screenshots;
    std::string error;
    bool noDisplay = false;
    ef::Engine& engine = ef::Engine::Get();
    if (!engine.Init(config, &error, &noDisplay)) {
        std::cerr << "emberfield: " << error << "\n";
        if (noDisplay) std::cerr << "  try: emberfield --headless --autoplay --seconds 30 --screenshot shot.png@10\n";
        return 1;
    }
    SetLaunchOptions(options);
    if (options.autoplay) AutoPlay::Enable();
    if (!options.script.empty()) {
        std::string scriptError;
        if (!ef::UIScript::Start(options.script, scriptError)) {
            std::cerr << "emberfield: --script: " << scriptError << "\n";
            // From here on the engine is running, so each failure path shuts it down before
            // returning.
            engine.Shutdown();
            return 2;
        }
    }
    const std::string firstScene = options.scene.empty() ? "Start" : options.scene;
    if (!ef::SceneManager::LoadScene(firstScene)) {
        std::cerr << "emberfield: cannot load the scene '" << firstScene << "'\n";
        engine.Shutdown();
        return 2;
    }
    int status = engine.Run();
    // The dump is written before Shutdown, while the state it describes still exists. A failed
    // dump turns a status of 0 into 1 but does not hide an error from the run.
    if (!options.dumpState.empty() && WriteDump(options.dumpState) != 0 && status == 0) status = 1;
    engine.Shutdown();
    if (demo) std::cout << "emberfield: demo finished; screenshots are in " << ef::Paths::DataDir().string() << "\n";
    ef::Log::CloseFile();
    return status;
}
