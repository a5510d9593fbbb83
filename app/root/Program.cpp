#include "app/root/Program.h"

#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <iostream>
#include <random>
#include <system_error>

#include "app/CrashReporter.h"
#include "app/ErrorScreen.h"
#include "app/root/AutoPlay.h"
#include "app/root/StateDump.h"
#include "services/CloudSaveCommands.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "engine/platform/WebBridge.h"
#include "engine/ui/UIScript.h"
#include "ui/ScreenTemplateCheck.h"

namespace fs = std::filesystem;

namespace {

// A variable that is set but empty counts as no display. Nothing is opened here; the engine's Init
// can still report a missing display through `noDisplay`.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// A fresh folder under the system's temporary folder, or "" when none can be made.
std::string MakeDemoDir() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "emberfield-demo-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Returns an exit status; RunProgram lets it count only when the run itself ended with 0.
int WriteDump(const std::string& file) {
    std::ofstream out(file);
    if (!out) {
        std::cerr << "emberfield: cannot write the state dump to '" << file << "'\n";
        return 1;
    }
    out << BuildStateDump().dump(2) << "\n";
    return 0;
}

// Another game plays from this folder. Headless: the message and exit 2. With a window: the same
// message on the error screen, so a player who double-clicked twice is told why nothing opens.
int RefuseBusyFolder(const LaunchOptions& options, const std::string& message) {
    if (!options.headless) {
        ef::EngineConfig config;
        std::string error;
        ef::Engine& engine = ef::Engine::Get();
        if (engine.Init(config, &error)) {
            ShowErrorScreen("the game is already open", {message});
            engine.Shutdown();
            return 2;
        }
    }
    std::cerr << "emberfield: " << message << "\n";
    return 2;
}

} // namespace

int RunProgram(const LaunchOptions& given, const char* argv0) {
    LaunchOptions options = given;
    fs::path assets = ef::Paths::FindDefaultAssetsDir(argv0);
    std::error_code ec;
    if (options.checkData) {
        if (!options.checkDataDir.empty()) assets = options.checkDataDir;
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

    bool demo = false;
    if (!options.headless && !HasDisplay() && !options.transferCode && options.signIn.empty()) {
        // No screen to show a window on: say so and play a short headless demo instead - in a
        // folder of its own, so that the demo's save and tutorial flag never reach the player's.
        std::string demoDir = MakeDemoDir();
        if (demoDir.empty()) {
            std::cerr << "emberfield: no display found, and no temporary folder for a headless demo could be made\n";
            return 2;
        }
        options.dataDir = demoDir;
        std::cout << "emberfield: no display found; playing a short headless autoplay demo instead.\n"
                  << "  (run with --headless to choose this yourself; the demo's files and screenshots go to " << demoDir << ")\n";
        options.headless = true;
        options.autoplay = true;
        demo = true;
        if (options.seconds < 0) options.seconds = 30;
        for (int s : {5, 15, 28})
            if (s <= options.seconds) options.screenshots.push_back({(fs::path(demoDir) / ("demo-" + std::to_string(s) + "s.png")).string(), double(s), false});
    }
    if (!options.dataDir.empty()) {
        fs::create_directories(options.dataDir, ec);
        if (!fs::is_directory(options.dataDir, ec)) {
            std::cerr << "emberfield: --data-dir: '" << options.dataDir << "' is not a folder and cannot be made one\n";
            return 2;
        }
        ef::Paths::SetDataDir(options.dataDir);
    }
    // One writer per data folder: a second game on the same folder would mix the save.
    ef::DataFolderLock& lock = ef::DataFolderLock::Process();
    switch (lock.Acquire(ef::Paths::DataDir())) {
    case ef::DataFolderLock::State::Busy: return RefuseBusyFolder(options, lock.BusyMessage());
    case ef::DataFolderLock::State::Unlockable:
        // Nothing can be written there either, so two readers cannot mix anything.
        std::cerr << "emberfield: warning: " << lock.detail() << "\n";
        break;
    default: break;
    }
    ef::Log::OpenFile((ef::Paths::DataDir() / "log.txt").string());
    if (options.transferCode) return CloudSaveCommands::PrintTransferCode();
    if (!options.signIn.empty()) return CloudSaveCommands::SignIn(options.signIn);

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
    // In the browser, the page (and the web test) reads the same state dump as --dump-state writes.
    ef::WebBridge::SetStateProvider([] { return BuildStateDump().dump(); });
    if (options.autoplay) AutoPlay::Enable();
    if (!options.script.empty()) {
        std::string scriptError;
        if (!ef::UIScript::Start(options.script, scriptError)) {
            std::cerr << "emberfield: --script: " << scriptError << "\n";
            engine.Shutdown();
            return 2;
        }
    }
    if (options.scene.empty()) {
        // A screen a run needs that is missing or no screen (a page saved as "{}") would leave the
        // player stuck at its first use: refuse it here, as --check-data --strict does.
        std::vector<std::string> problems;
        for (const ScreenTemplateProblem& p : FindScreenTemplateProblems(assets))
            problems.push_back("assets/" + p.path + ".json: " + p.kind + " \"" + p.screen + "\": " + p.problem);
        if (!problems.empty()) {
            for (const std::string& line : problems) ef::Log::Info("screen template error: " + line);
            ShowErrorScreen("the game has " + std::to_string(problems.size()) + " broken screen template(s); no run can start", problems);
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
    InstallFrameErrorHandler();
    int status = engine.Run();
    if (!options.dumpState.empty() && WriteDump(options.dumpState) != 0 && status == 0) status = 1;
    // A screenshot asked for and not written is an error, not a quiet success.
    for (const ef::ScreenshotRequest& shot : engine.config().screenshots) {
        if (shot.failed) std::cerr << "emberfield: --screenshot: '" << shot.file << "' could not be written\n";
        else if (!shot.done) std::cerr << "emberfield: --screenshot: the run ended before " << shot.seconds << " s; '" << shot.file << "' was not taken\n";
        if ((shot.failed || !shot.done) && status == 0) status = 2;
    }
    engine.Shutdown();
    if (demo) std::cout << "emberfield: demo finished; screenshots are in " << ef::Paths::DataDir().string() << "\n";
    ef::Log::CloseFile();
    return status;
}
