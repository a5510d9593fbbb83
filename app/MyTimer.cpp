/*
 * Adds up frame time on the scheduler and raises Elapsed once the sum exceeds the period.
 */
#include "app/MyTimer.h"

#include "app/UpdateManager.h"

void MyTimer::Enable(bool value) {
    if (value == isTimeEnable) return;
    isTimeEnable = value;
    if (value) {
        if (!timerObserber) TimerStartt();
    } else if (timerObserber) {
        auto dispose = std::move(timerObserber);
        timerObserber = nullptr;
        dispose();
    }
}

void MyTimer::TimerStartt() {
    addTime = 0;
    UpdateManager::Instance()->AddUpdate(this);
}

void MyTimer::MainUpdate(float deltaTime) {
    // With endTime 1 and steps of 0.5, the fourth call fires, then counts its own 0.5.
    if (endTime < addTime) {
        addTime = 0;
        if (!Elapsed.Empty()) Elapsed.Invoke();
    }
    addTime += deltaTime;
}
