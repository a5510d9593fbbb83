/*
 * Times each frame, keeps the latest times in a ring buffer and shows them as a printed line or an
 * on-screen graph. An early Input hook stamps the start and a late EndOfFrame hook hands the
 * elapsed milliseconds to Record, which stores them and prints when an interval is over. The
 * RenderOverlay hook draws from the same buffer, so the graph drawn during a frame cannot yet
 * include that frame. Percentiles are worked out afresh at each request.
 */
#include "engine/render/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <SDL.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Engine.h"
#include "engine/render/RenderSystem.h"

namespace ef {
namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point frameStart;
// Set between a frame's start and its end, so an EndOfFrame without a start records nothing and no
// start is measured twice.
bool started = false;

EngineModule statsModule("frame-stats", [](Engine& e) {
    // A frame's work: from its input to the end of its destruction (a window's pacing sleep is not
    // the frame's).
    e.AddHook(Phase::Input, -1000, [] {
        frameStart = Clock::now();
        started = true;
    });
    // After the other input hooks (a scripted key arrives there).
    e.AddHook(Phase::Input, 1000, [] {
        if (Input::GetKeyDown("F3")) FrameStats::SetOverlay(!FrameStats::Get().overlay());
    });
    e.AddHook(Phase::EndOfFrame, 1000, [] {
        if (!started) return;
        started = false;
        FrameStats::Get().Record(std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
    });
    e.AddHook(Phase::RenderOverlay, 1000, [] {
        if (FrameStats::Get().overlay()) FrameStats::Get().DrawOverlay();
    });
    e.AddHook(Phase::Shutdown, 0, [] { started = false; });
});

} // namespace

FrameStats& FrameStats::Get() {
    static FrameStats stats;
    return stats;
}

// next_ is the slot to write and, once the buffer is full, also the oldest entry; after slot 239
// it wraps to 0. count_ grows to WINDOW and stays there.
void FrameStats::Record(double ms) {
    ms_[static_cast<std::size_t>(next_)] = ms;
    next_ = (next_ + 1) % WINDOW;
    count_ = std::min(count_ + 1, WINDOW);
    if (!printing_) return;
    // Unscaled game time: real time in a window, the fixed frame time headless.
    sincePrint_ += Time::unscaledDeltaTime();
    if (sincePrint_ < PRINT_SECONDS) return;
    // Starting again from zero drops any excess, so one very long frame prints one line and not
    // several.
    sincePrint_ = 0;
    std::printf("%s\n", Line().c_str());
    std::fflush(stdout);
}

// Sorts a copy, because ms_ must stay in time order for the graph. Until the buffer is full the
// valid entries are exactly the first count_ slots, so only those are sorted. With 240 frames, q =
// 0.99 gives 237.6, cut to index 237, the third-longest frame; the min keeps q = 1 inside the
// range.
double FrameStats::Percentile(double q) const {
    if (count_ == 0) return 0;
    std::array<double, WINDOW> sorted = ms_;
    std::sort(sorted.begin(), sorted.begin() + count_);
    const int at = std::min(count_ - 1, static_cast<int>(q * count_));
    return sorted[static_cast<std::size_t>(at)];
}

double FrameStats::p50() const { return Percentile(0.5); }
double FrameStats::p99() const { return Percentile(0.99); }

std::string FrameStats::Line() const {
    const RenderSystem& render = RenderSystem::Get();
    char buf[256];
    std::snprintf(buf, sizeof buf, "stats: frame p50=%.2fms p99=%.2fms bodies=%d contacts=%d draws=%d texture_switches=%d",
                  p50(), p99(), Physics2D::bodyCount(), Physics2D::contactCount(),
                  render.lastSpriteDraws(), render.lastTextureSwitches());
    return buf;
}

void FrameStats::DrawOverlay() const {
    SDL_Renderer* r = Engine::Get().renderer();
    if (!r) return;
    // Top-left: one bar per recent frame, 2 px per millisecond, the 16.7 ms budget as a line.
    constexpr int kLeft = 8, kTop = 8, kHeight = 80, kPxPerMs = 2;
    SDL_Rect panel{kLeft - 4, kTop - 4, WINDOW + 8, kHeight + 8};
    // Without blending the panel's alpha of 170 would be ignored and the scene behind it hidden.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 170);
    SDL_RenderFillRect(r, &panel);
    for (int i = 0; i < count_; ++i) {
        // Walks from oldest to newest. WINDOW is added because the difference can be negative:
        // with next_ = 5 and a full buffer, i = 0 gives 5 - 240 + 240 = 5, the oldest slot.
        const double ms = ms_[static_cast<std::size_t>((next_ - count_ + i + WINDOW) % WINDOW)];
        // Bars stop at the panel's height, so 40 ms and anything longer look the same.
        const int h = std::min(kHeight, static_cast<int>(ms * kPxPerMs + 0.5));
        if (ms > 1000.0 / 60.0) SDL_SetRenderDrawColor(r, 240, 90, 60, 255);
        else SDL_SetRenderDrawColor(r, 120, 220, 120, 255);
        SDL_RenderDrawLine(r, kLeft + i, kTop + kHeight, kLeft + i, kTop + kHeight - h);
    }
    // 16.67 ms at 2 pixels each is 33 after the cut, which puts the line at y = 8 + 80 - 33 = 55.
    const int budget = kTop + kHeight - static_cast<int>(1000.0 / 60.0 * kPxPerMs);
    SDL_SetRenderDrawColor(r, 255, 255, 255, 200);
    SDL_RenderDrawLine(r, kLeft, budget, kLeft + WINDOW, budget);
    // p50 and p99 as ticks at the right edge.
    const int y50 = kTop + kHeight - std::min(kHeight, static_cast<int>(p50() * kPxPerMs));
    const int y99 = kTop + kHeight - std::min(kHeight, static_cast<int>(p99() * kPxPerMs));
    SDL_SetRenderDrawColor(r, 90, 170, 255, 255);
    SDL_RenderDrawLine(r, kLeft + WINDOW - 16, y50, kLeft + WINDOW + 4, y50);
    SDL_SetRenderDrawColor(r, 255, 210, 60, 255);
    SDL_RenderDrawLine(r, kLeft + WINDOW - 16, y99, kLeft + WINDOW + 4, y99);
}

} // namespace ef
