#include "stage/RunClock.h"

#include <cstdio>

void RunClock::TimeCount(float deltaTime) {
    sec += deltaTime;
    addTime += deltaTime;
    const bool wholeSecond = addTime >= 1.0f;
    // The remainder is carried, so the count keeps step with the shown time at any frame time (a long
    // frame's surplus is counted on the following frames, one second per frame). The clock's own state
    // is settled before the count is announced, so a failing listener cannot make it count again.
    if (wholeSecond) addTime -= 1.0f;
    if (sec >= 60.0f) {
        sec -= 60.0f;
        ++min;
    }
    Format();
    if (wholeSecond) Time_Second(time_second + 1);
}

void RunClock::Time_Second(int32_t value) {
    time_second = value;
    if (!OnChangedTime.Empty()) OnChangedTime.Invoke(value);
}

void RunClock::Reset() {
    min = 0;
    sec = 0;
    addTime = 0;
    time_second = 0;
    Format();
}

void RunClock::Format() {
    char text[16];
    std::snprintf(text, sizeof(text), "%02d:%02d", static_cast<int>(min), static_cast<int>(sec));
    elapsedText_.assign(text); // capacity kept: no allocation per frame
}
