/*
 * Init restarts the animation and stores target and callback, Update copies the target's position
 * every frame, and EndEvnet, registered by name for the animation, runs the callback.
 */
#include "stage/LevelUpEffector.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace {
ef::Register<LevelUpEffector> reg("LevelUpEffector", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("anim", &LevelUpEffector::anim);
    r.Method("EndEvnet", &LevelUpEffector::EndEvnet);
});
} // namespace

void LevelUpEffector::Init(std::function<void()> _endEvent, ef::Transform* _targetTf) {
    if (!anim) anim = GetComponent<ef::Animator>();
    if (!anim) anim = GetComponentInChildren<ef::Animator>(true);
    if (anim) anim->Rebind();
    endEvnet = std::move(_endEvent);
    targetTf = _targetTf;
    targetLife_ = _targetTf;
}

void LevelUpEffector::Update() {
    if (!targetTf) return;
    // The raw pointer cannot tell that its object is gone, so the handle is asked before the
    // position is read.
    if (targetLife_) transform()->set_position(targetTf->position());
    else targetTf = nullptr;
}

void LevelUpEffector::EndEvnet() {
    if (endEvnet) endEvnet();
}
