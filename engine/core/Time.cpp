#include "engine/core/Time.h"

#include <algorithm>

namespace ef {

int Time::BeginFrame(float unscaledSeconds) {
    ++frameCount_;
    unscaledDeltaTime_ = unscaledSeconds;
    unscaledTime_ += unscaledSeconds;
    // A long stall counts as at most maximumDeltaTime of game time.
    frameDelta_ = std::min(unscaledSeconds, maximumDeltaTime) * timeScale_;
    deltaTime_ = frameDelta_;
    time_ += deltaTime_;
    if (timeScale_ <= 0) return 0;
    accumulator_ += frameDelta_;
    int steps = 0;
    // Small epsilon so that 0.02 + 0.02 + ... lands on whole steps despite rounding.
    while (accumulator_ + 1e-6 >= fixedDeltaTime_) {
        accumulator_ -= fixedDeltaTime_;
        ++steps;
    }
    return steps;
}

void Time::BeginFixedStep() {
    inFixed_ = true;
    fixedTime_ += fixedDeltaTime_;
    deltaTime_ = fixedDeltaTime_;
}

void Time::EndFixedStep() {
    inFixed_ = false;
    deltaTime_ = frameDelta_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = frameDelta_ = 0;
    time_ = unscaledTime_ = fixedTime_ = 0;
    timeScale_ = 1;
    accumulator_ = 0;
    frameCount_ = 0;
    targetFrameRate_ = -1;
    inFixed_ = false;
}

} // namespace ef
