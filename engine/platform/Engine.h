#pragma once
// The frame loop. Each frame: input; 0..n fixed steps (FixedUpdate, FixedUpdate hooks, physics,
// contacts); Update; Update hooks; routines and delayed calls; animation; tweens; LateUpdate;
// render; end-of-frame destruction; scene loads.
//
// The phases and their hooks live in engine/core/FrameHooks; engine modules (physics, rendering,
// widgets, ...) register there with a static FrameModule, or here with an EngineModule when they need
// the engine itself, and add their hooks when the engine starts, so the loop knows none of them.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FrameHooks.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace ef {


struct ScreenshotRequest {
    std::string file;
    double seconds = 0;
    bool done = false;
    bool failed = false;  // written but the file could not be made
};

struct EngineConfig {
    bool headless = false;
    float fixedFrameTime = 0;       // 0: real time (windowed) or 1/60 (headless)
    double quitAfterSeconds = -1;   // unscaled game time
    long long quitAfterFrames = -1;
    int windowWidth = 450, windowHeight = 800;
    int headlessWidth = 720, headlessHeight = 1280;
    std::string title = "Emberfield";
    std::vector<ScreenshotRequest> screenshots;
};

class Engine;

// A module installed with the engine at hand (FrameModule when the hooks are all it needs).
class EngineModule {
public:
    EngineModule(const char* name, std::function<void(Engine&)> install);

private:
    FrameModule module_;
};

class Engine {
public:
    static Engine& Get();

    // Opens the window (or the headless canvas) and installs the modules. On failure fills `error`;
    // `noDisplay` tells the caller that a windowed start failed for want of a display.
    bool Init(const EngineConfig& config, std::string* error, bool* noDisplay = nullptr);
    // Runs frames until Quit or a quit condition; returns the exit status.
    int Run();
    // One frame of `seconds` real time (tests drive the loop with it).
    void Frame(float seconds);
    void Quit(int exitCode = 0);
    bool quitRequested() const { return quit_; }
    // Forgets a quit request (tests that run the loop more than once in one process).
    void ClearQuit() { quit_ = false; exitCode_ = 0; }
    int exitCode() const { return exitCode_; }
    void Shutdown();

    // Hooks run in ascending `order`, then in the order they were added.
    void AddHook(Phase phase, int order, std::function<void()> hook) { FrameHooks::Add(phase, order, std::move(hook)); }
    void AddHook(Phase phase, std::function<void()> hook) { FrameHooks::Add(phase, 0, std::move(hook)); }

    bool headless() const { return config_.headless; }
    bool initialized() const { return initialized_; }
    // In headless runs only frames a screenshot needs are drawn.
    bool drawingThisFrame() const { return drawing_; }
    // Forces the next frame to be drawn (e.g. a test that reads pixels).
    void RequestDraw() { forceDraw_ = true; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    const EngineConfig& config() const { return config_; }
    // Writes the current frame to a PNG; false with a log line on failure.
    bool SaveScreenshot(const std::string& file);
    void AddScreenshot(const std::string& file, double seconds);
    // Called by Run with the message of an exception that escaped a frame; the handler reports it
    // and decides how the program ends (it should Quit). Without a handler: an error line, Quit(1).
    void SetFrameErrorHandler(std::function<void(const std::string& message)> handler) { frameError_ = std::move(handler); }

private:
    void PumpEvents();
    EngineConfig config_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* canvas_ = nullptr;
    bool initialized_ = false;
    bool quit_ = false;
    bool drawing_ = false;
    bool forceDraw_ = false;
    int exitCode_ = 0;
    std::chrono::steady_clock::time_point startedAt_{};
    bool firstFrameLogged_ = false;
    std::function<void(const std::string&)> frameError_;
    void FrameFailed(const std::string& message);
};

} // namespace ef
