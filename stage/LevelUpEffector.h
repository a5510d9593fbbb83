#pragma once
// The hero's level-up glow: follows the hero and calls back at the end of its animation.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace ef {
class Animator;
class Transform;
}

class LevelUpEffector : public ef::Behaviour {
public:
    ef::Animator* anim = nullptr;
    ef::Transform* targetTf = nullptr;
    std::function<void()> endEvnet;

    void Init(std::function<void()> _endEvent, ef::Transform* _targetTf);
    // Animation event at the end of the glow.
    void EndEvnet();
    void Update() override;

private:
    ef::Handle<ef::Transform> targetLife_;
};
