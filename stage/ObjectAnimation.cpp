/*
 * Plays a one-shot animation and acts once it is over. One Init sets up pooled use, the other a
 * callback with a target to follow; isPooling records which ending applies. While the object is
 * enabled, FrameStep follows the target, checks the animator and chooses between ReturnObjectPool
 * and EndEvnet.
 */
#include "stage/ObjectAnimation.h"

#include "app/SubUpdateManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"

namespace {
ef::Register<ObjectAnimation> reg("ObjectAnimation", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("anim", &ObjectAnimation::anim);
    r.Field("isAnimCheck", &ObjectAnimation::isAnimCheck);
    r.Method("ReturnObjectPool", &ObjectAnimation::ReturnObjectPool);
    r.Method("EndEvnet", &ObjectAnimation::EndEvnet);
    r.Method("DragonFlashEffect", &ObjectAnimation::DragonFlashEffect);
});
} // namespace

void ObjectAnimation::TakeAnimator() {
    if (!anim) anim = GetComponent<ef::Animator>();
    if (!anim) anim = GetComponentInChildren<ef::Animator>(true);
}

void ObjectAnimation::Init(const std::string& _objectID, bool _isPooling) {
    TakeAnimator();
    returnObjectID = _objectID;
    isPooling = _isPooling;
}

void ObjectAnimation::Init(std::function<void()> _endEvent, ef::Transform* _targetTf, bool) {
    TakeAnimator();
    if (anim) anim->Rebind();
    isPooling = false;
    endEvnet = std::move(_endEvent);
    targetTf = _targetTf;
    // The handle is kept beside the raw pointer so that FrameStep can notice a target that has
    // gone and stop following it.
    targetLife_ = _targetTf;
}

void ObjectAnimation::OnEnable() { SubUpdateManager::OnUpdate.Add(this, &ObjectAnimation::FrameStep); }

void ObjectAnimation::OnDisable() { SubUpdateManager::OnUpdate.Remove(this, &ObjectAnimation::FrameStep); }

void ObjectAnimation::FrameStep() {
    if (targetTf) {
        if (targetLife_) transform()->set_position(targetTf->position());
        else targetTf = nullptr;
    }
    // Following the target goes on with isAnimCheck off; just the end check is skipped.
    if (!isAnimCheck || !anim) return;
    const ef::AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    // A normalizedTime of 1 means the state has played through once.
    if (!info.IsTag(END_TAG) || info.normalizedTime < 1) return;
    if (isPooling) ReturnObjectPool();
    else EndEvnet();
}

void ObjectAnimation::ReturnObjectPool() {
    if (PropManager* props = PropManager::TryGetInstance(); props && props->PoolAlive())
        props->ReturnProp(gameObject(), returnObjectID);
    else
        gameObject()->SetActive(false);
}

void ObjectAnimation::EndEvnet() {
    if (endEvnet) endEvnet();
}

void ObjectAnimation::DragonFlashEffect() {
    if (StageController* stage = StageController::TryGetInstance()) stage->FlashProEffect();
}
