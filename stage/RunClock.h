#pragma once
// The run clock: whole seconds of unpaused play, announced through OnChangedTime on every count,
// which the scenario timing and the spawning follow; the HUD only shows it. The stage run owns it (and
// so its listeners, which go with the run) and
// schedules it when the HUD opens. It steps once per frame on the scheduler's (scaled) frame time, so
// it stands still while a popup holds the time scale at 0.
#include <cstdint>
#include <string>

#include "app/Notifications.h"
#include "app/UpdateInterfaces.h"

class RunClock : public IUpdateable {
public:
    OnChangedTimeEvent OnChangedTime;

    void MainUpdate(float deltaTime) override { TimeCount(deltaTime); }

    // One step of the clock with this frame's time.
    void TimeCount(float deltaTime);
    int32_t Time_Second() const { return time_second; }
    // Stores the count and announces it (every write, also an unchanged one).
    void Time_Second(int32_t value);
    // The clock text as displayed ("MM:SS").
    const std::string& GetElapsedTime() const { return elapsedText_; }
    // Back to 00:00 without an announcement (a new run).
    void Reset();

    int32_t Min() const { return min; }
    float Sec() const { return sec; }
    float AddTime() const { return addTime; }

private:
    void Format();

    int32_t min = 0;
    float sec = 0;
    float addTime = 0;
    int32_t time_second = 0;
    std::string elapsedText_ = "00:00";
};
