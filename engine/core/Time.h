#pragma once
// Frame time, scaled and unscaled, the fixed physics step and the target frame rate.
#include <cstdint>

namespace ef {

class Time {
public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float time() { return time_; }                   // scaled seconds since start
    static float unscaledTime() { return unscaledTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float fixedTime() { return fixedTime_; }
    static float timeScale() { return timeScale_; }
    static void set_timeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static std::uint64_t frameCount() { return frameCount_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void set_targetFrameRate(int fps) { targetFrameRate_ = fps; }
    static constexpr float maximumDeltaTime = 0.3333f;
    // True while FixedUpdate and the physics step run (deltaTime is then the fixed step).
    static bool inFixedTimeStep() { return inFixed_; }

    // Frame loop side: begin a frame of `unscaledSeconds` real time; returns the number of fixed steps due.
    static int BeginFrame(float unscaledSeconds);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();

private:
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, frameDelta_ = 0;
    static inline float time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline float timeScale_ = 1;
    static inline double accumulator_ = 0;
    static inline std::uint64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
    static inline bool inFixed_ = false;
};

} // namespace ef
