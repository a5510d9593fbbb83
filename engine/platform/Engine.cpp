/*
 * Sets up SDL and drives the program from the first frame to teardown. Init opens a window or an
 * off-screen surface, makes the renderer and installs the modules, so it must succeed before Run.
 * Run calls Frame over and over, natively in its own loop and in the browser from a callback,
 * until a quit is requested. Each Frame takes input, simulates, draws if needed, and only then
 * removes destroyed objects and handles pending scene work. Quit just sets flags that the loops
 * read between frames. Shutdown takes things down in dependency order, with the renderer outliving
 * the world and the hooks' shutdown phase.
 */
#include "engine/platform/Engine.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/WebStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include "engine/platform/DataFolderLock.h"
#endif

namespace ef {

// The engine is looked up when the lambda runs, not when the module object is constructed, so
// constructing a module does not create the engine.
EngineModule::EngineModule(const char* name, std::function<void(Engine&)> install)
    : module_(name, [install = std::move(install)] { install(Engine::Get()); }) {}

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

// On failure the result is false and `error`, when given, holds the reason. `noDisplay` becomes
// true only when SDL's video start or the window fails, which lets a caller tell a machine without
// a display from a renderer problem.
bool Engine::Init(const EngineConfig& config, std::string* error, bool* noDisplay) {
    startedAt_ = std::chrono::steady_clock::now();
    firstFrameLogged_ = false;
    config_ = config;
    if (noDisplay) *noDisplay = false;
    if (config_.headless) {
        // No window at all: draw into a surface with the software renderer.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            if (error) *error = std::string("SDL could not start: ") + SDL_GetError();
            return false;
        }
        // The software renderer draws straight into canvas_, so the surface has to outlive it;
        // Shutdown destroys the renderer first.
        canvas_ = SDL_CreateRGBSurfaceWithFormat(0, config_.headlessWidth, config_.headlessHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = canvas_ ? SDL_CreateSoftwareRenderer(canvas_) : nullptr;
        if (!renderer_) {
            if (error) *error = std::string("could not create the headless renderer: ") + SDL_GetError();
            return false;
        }
        Screen::SetSize(config_.headlessWidth, config_.headlessHeight);
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER | SDL_INIT_GAMECONTROLLER) != 0) {
            if (error) *error = std::string("no display available (") + SDL_GetError() + ")";
            if (noDisplay) *noDisplay = true;
            return false;
        }
        // SDL reads this hint when a texture is created, so it has to be set before any texture is
        // loaded; "1" selects linear filtering.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config_.windowWidth,
                                   config_.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            if (error) *error = std::string("no display available (") + SDL_GetError() + ")";
            if (noDisplay) *noDisplay = true;
            SDL_Quit();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // The fallback has no vsync, so with it the only pacing comes from the target frame rate
        // in Run.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            if (error) *error = std::string("could not create a renderer: ") + SDL_GetError();
            return false;
        }
        // On a high-DPI display the output has more pixels than the window has units: a 1280x720
        // window may give 2560x1440. Screen holds the pixel size.
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        Screen::SetSize(w, h);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    IMG_Init(IMG_INIT_PNG);
    initialized_ = true;
    // Reset before the modules install, so a Quit called during an install is kept and the native
    // Run ends without a frame.
    quit_ = false;
    FrameHooks::InstallModules();
    return true;
}

// The time is compared with Time::unscaledTime(), so a screenshot whose time has already passed is
// taken in the next frame.
void Engine::AddScreenshot(const std::string& file, double seconds) {
    config_.screenshots.push_back({file, seconds, false});
}

// The frame in progress still runs to its end. When called more than once, the last exit code
// wins.
void Engine::Quit(int exitCode) {
    quit_ = true;
    exitCode_ = exitCode;
}

void Engine::PumpEvents() {
    SDL_Event e;
    int winW = 1, winH = 1;
    if (window_) SDL_GetWindowSize(window_, &winW, &winH);
    // Factors from window units to output pixels for the input code: 2560 pixels over 1280 units
    // gives 2. Without a window they are 1, and max() keeps a zero-sized window from dividing by
    // zero.
    const float sx = window_ ? static_cast<float>(Screen::width()) / static_cast<float>(std::max(winW, 1)) : 1.f;
    const float sy = window_ ? static_cast<float>(Screen::height()) / static_cast<float>(std::max(winH, 1)) : 1.f;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) Quit(0);
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer_, &w, &h);
            Screen::SetSize(w, h);
        }
        Input::HandleEvent(e, Screen::width(), Screen::height(), sx, sy);
    }
}

void Engine::Frame(float seconds) {
    Input::BeginFrame();
    if (initialized_) PumpEvents();
    FrameHooks::Run(Phase::Input);

    // Can be zero when the frame is shorter than a fixed step, or several after a long one; the
    // update below runs once either way.
    const int steps = Time::BeginFrame(seconds);
    World& world = World::Get();
    world.RunStarts();
    for (int i = 0; i < steps; ++i) {
        Time::BeginFixedStep();
        world.RunFixedUpdate();
        FrameHooks::Run(Phase::FixedUpdate);
        FrameHooks::Run(Phase::Physics);
        FrameHooks::Run(Phase::Contacts);
        Time::EndFixedStep();
        // Run again after each step so that starts queued by this step happen before the next step
        // or the update.
        world.RunStarts();
    }
    world.RunUpdate();
    FrameHooks::Run(Phase::Update);
    RoutineRunner::Get().Tick();
    DelayedCall::Tick();
    FrameHooks::Run(Phase::Animation);
    FrameHooks::Run(Phase::Tweens);
    world.RunLateUpdate();
    FrameHooks::Run(Phase::LateUpdate);

    // Decide whether this frame is drawn: always with a window; headless only for a due screenshot.
    bool screenshotDue = false;
    for (auto& s : config_.screenshots)
        if (!s.done && Time::unscaledTime() + 1e-6 >= s.seconds) screenshotDue = true;
    // forceDraw_ lasts for one frame: it is cleared right after this decision, whether or not
    // anything is drawn.
    drawing_ = renderer_ && (!config_.headless || screenshotDue || forceDraw_);
    forceDraw_ = false;
    if (drawing_) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        FrameHooks::Run(Phase::Render);
        FrameHooks::Run(Phase::RenderOverlay);
        for (auto& s : config_.screenshots) {
            // The same test as above. The 1e-6 absorbs rounding in the clock: a screenshot for 2 s
            // is due at 1.9999995.
            if (s.done || Time::unscaledTime() + 1e-6 < s.seconds) continue;
            // Marked before saving, so a failed write is recorded in `failed` and not tried again
            // every frame.
            s.done = true;
            if (SaveScreenshot(s.file)) Log::Info("screenshot written: " + s.file);
            else s.failed = true;
        }
        // Comes after the screenshots because the back buffer's content is undefined once it has
        // been presented.
        if (window_) SDL_RenderPresent(renderer_);
    }
    // Removal and scene work wait until drawing is over, so the updates and the render hooks above
    // do not lose objects halfway through.
    world.FlushDestroyed();
    SceneManager::ProcessPending();
    FrameHooks::Run(Phase::EndOfFrame);

    if (!firstFrameLogged_) {
        // How long the start took (read in the log, never by the simulation).
        firstFrameLogged_ = true;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startedAt_);
        Log::Info("first frame done " + std::to_string(ms.count()) + " ms after the engine started");
    }

    // A negative limit means none, and 0 quits after the first frame. Passing exitCode_ on keeps a
    // code set earlier in the frame.
    if (config_.quitAfterSeconds >= 0 && Time::unscaledTime() + 1e-6 >= config_.quitAfterSeconds) Quit(exitCode_);
    if (config_.quitAfterFrames >= 0 && static_cast<long long>(Time::frameCount()) >= config_.quitAfterFrames) Quit(exitCode_);
}

#ifdef __EMSCRIPTEN__
namespace {
// The browser owns the frame loop: it calls this once per animation frame, and a frame must return
// to it. Saves written during the frame are copied to IndexedDB right after.
// Another tab playing from the same folder: say so on the page and stop before anything is saved.
EM_JS(void, ef_show_folder_busy, (const char* text), {
    var note = document.createElement('div');
    note.id = 'ef-folder-busy';
    note.setAttribute('role', 'alert');
    note.textContent = UTF8ToString(text);
    note.style.cssText = 'position:fixed;left:1em;right:1em;top:40%;margin:0 auto;max-width:24em;padding:1em;' +
        'background:#2a1a12;color:#ffe2c0;border:2px solid #ff9a3c;border-radius:8px;font:16px sans-serif;' +
        'text-align:center;z-index:1000';
    document.body.appendChild(note);
});

void BrowserFrame(void* arg) {
    Engine& engine = *static_cast<Engine*>(arg);
    // No frame runs (and nothing is saved) until the browser says whether this tab owns the data folder.
    DataFolderLock& lock = DataFolderLock::Process();
    const DataFolderLock::State folder = lock.state();
    if (folder == DataFolderLock::State::Pending) return;
    if (folder == DataFolderLock::State::Busy) {
        const std::string message = lock.BusyMessage();
        Log::Error(message);
        ef_show_folder_busy(message.c_str());
        emscripten_cancel_main_loop();
        emscripten_force_exit(2);
        return;
    }
    // Initialised on the first frame that gets past the lock, so the time spent waiting for the
    // browser's answer does not show up as one huge step.
    static double lastMs = emscripten_get_now();
    const double nowMs = emscripten_get_now();
    float dt = engine.config().fixedFrameTime;
    if (dt <= 0) dt = static_cast<float>((nowMs - lastMs) / 1000.0);
    lastMs = nowMs;
    engine.Frame(dt);
    WebStorage::PersistIfChanged();
    if (engine.quitRequested()) {
        emscripten_cancel_main_loop();
        // Quit handlers may still write saves, hence the second persist before the program is
        // ended.
        World::Get().RunApplicationQuit();
        WebStorage::PersistIfChanged();
        // Ends the program so the page can show that it stopped (and with which status).
        emscripten_force_exit(engine.exitCode());
    }
}
} // namespace

int Engine::Run() {
    // Frames paced by the browser (0 = its animation frames); this call does not return.
    emscripten_set_main_loop_arg(BrowserFrame, this, 0, 1);
    return exitCode_;
}
#else
int Engine::Run() {
    using Clock = std::chrono::steady_clock;
    float fixed = config_.fixedFrameTime;
    // Headless runs advance 1/60 s per frame whatever the machine's speed, and skip the sleep
    // below, so they go as fast as the frames can be computed.
    if (fixed <= 0 && config_.headless) fixed = 1.f / 60.f;
    auto last = Clock::now();
    while (!quit_) {
        float dt = fixed;
        if (fixed <= 0) {
            auto now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        // An exception must not take the process down unreported.
        try {
            Frame(dt);
        } catch (const std::exception& e) {
            FrameFailed(e.what());
        } catch (...) {
            FrameFailed("an exception that is not a std::exception");
        }
        if (quit_) break;
        if (!config_.headless && Time::targetFrameRate() > 0) {
            // Pace to the target frame rate (vsync may already do it).
            auto frameEnd = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / Time::targetFrameRate()));
            // With a fixed step `last` is never advanced, so the end computed from it means
            // nothing; the current time makes the sleep return immediately.
            if (fixed > 0) frameEnd = Clock::now();
            std::this_thread::sleep_until(frameEnd);
        }
    }
    try {
        World::Get().RunApplicationQuit();
    } catch (const std::exception& e) {
        Log::Error(std::string("quitting failed: ") + e.what());
    }
    return exitCode_;
}
#endif

// Called from the catch blocks in Run, with the rest of the failed frame skipped. The frameError_
// handler can report the message and choose the exit code.
void Engine::FrameFailed(const std::string& message) {
    if (frameError_) {
        frameError_(message);
    } else {
        Log::Error("a frame failed: " + message);
        Quit(1);
    }
    // A failed frame ends the run even when the handler did not ask for it. If the handler called
    // Quit(3), that code stays; otherwise it is 1.
    if (!quit_) Quit(1);
}

// Reads back what the renderer has drawn so far, so Frame calls it between the render hooks and
// the present.
bool Engine::SaveScreenshot(const std::string& file) {
    if (!renderer_) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, file.c_str()) == 0;
    if (!ok) Log::Error("screenshot " + file + " failed: " + SDL_GetError());
    SDL_FreeSurface(shot);
    return ok;
}

void Engine::Shutdown() {
    // The window goes first: closing the audio device and the world can take a moment the player
    // should not see.
    if (window_) SDL_HideWindow(window_);
    // Hooks and world objects go while the renderer still exists, because destroying an SDL
    // renderer also frees its textures.
    FrameHooks::Run(Phase::Shutdown);
    World::Get().Clear();
    RoutineRunner::Get().Clear();
    DelayedCall::Clear();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (canvas_) SDL_FreeSurface(canvas_);
    // Cleared so that a second Shutdown does not free them again.
    renderer_ = nullptr;
    window_ = nullptr;
    canvas_ = nullptr;
    FrameHooks::Clear();
    if (initialized_) {
        IMG_Quit();
        SDL_Quit();
    }
    initialized_ = false;
}

} // namespace ef
