#pragma once
// A one-shot, restartable timer on the per-frame scheduler. The end is checked before the frame's
// step is added, so it fires on the first frame that begins with more than the duration accumulated.
#include <functional>

#include "app/UpdateInterfaces.h"

class MyStopWatch : public IUpdateable {
public:
    MyStopWatch(float _second, std::function<void()> _timerEndEvent);

    // Starts counting from 0; a running stopwatch restarts (keeping its one scheduler entry).
    void TimerStart();
    // Stops and zeroes the count; stays registered, and its updates do nothing while stopped.
    void Reset();
    // A different duration stops and zeroes the stopwatch; the same duration changes nothing.
    void ChangeTime(float _duration);
    void MainUpdate(float deltaTime) override;

    bool IsStart() const { return isStart; }
    float EndTime() const { return endTime; }
    float AddTime() const { return addTime; }

private:
    std::function<void()> stopWatchEvent;
    float endTime = 0;
    float addTime = 0;
    bool isStart = false;
};
