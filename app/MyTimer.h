#pragma once
// A repeating timer on the per-frame scheduler: Elapsed is invoked at the end of every period.
// Once enabled it stays registered; switching Enable off does not stop it.
#include <functional>

#include "app/Multicast.h"
#include "app/UpdateInterfaces.h"

class MyTimer : public IUpdateable {
public:
    explicit MyTimer(float _second) : endTime(_second) {}

    Multicast<> Elapsed;

    bool Enable() const { return isTimeEnable; }
    void Enable(bool value);
    void TimerStartt();
    void MainUpdate(float deltaTime) override;

    float EndTime() const { return endTime; }
    float AddTime() const { return addTime; }

private:
    float endTime = 0;
    float addTime = 0;
    bool isTimeEnable = false;
    // An alternative subscription; disposed when the timer is switched off. Nothing sets it today.
    std::function<void()> timerObserber;
};
