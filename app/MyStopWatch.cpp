#include "app/MyStopWatch.h"

#include <utility>

#include "app/UpdateManager.h"

MyStopWatch::MyStopWatch(float _second, std::function<void()> _timerEndEvent)
    : stopWatchEvent(std::move(_timerEndEvent)), endTime(_second) {}

void MyStopWatch::TimerStart() {
    if (isStart) {
        addTime = 0;
        isStart = false;
    }
    // A restart keeps the one scheduler entry: a second one would make the stopwatch run twice as fast
    // (a hit twice within the stiffness time, a second freeze pickup).
    UpdateManager* updates = UpdateManager::Instance();
    if (!updates->IsScheduled(this)) updates->AddUpdate(this);
    isStart = true;
}

void MyStopWatch::Reset() {
    addTime = 0;
    isStart = false;
}

void MyStopWatch::ChangeTime(float _duration) {
    if (_duration == endTime) return;
    addTime = 0;
    isStart = false;
    endTime = _duration;
}

void MyStopWatch::MainUpdate(float deltaTime) {
    if (!isStart) return;
    if (endTime < addTime) {
        if (stopWatchEvent) stopWatchEvent();
        addTime = 0;
        isStart = false;
        UpdateManager::Instance()->RemoveUpdate(this);
        return;
    }
    addTime += deltaTime;
}
