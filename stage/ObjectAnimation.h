#pragma once
// A one-shot sprite animation: the debuff mark on a monster, the flash item's blast, the freeze
// popup's animation. When its state tagged "On" has played to the end it either goes back to the
// pickup pool (pooled use) or calls its end callback.
#include <functional>
#include <string>

#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace ef {
class Animator;
class Transform;
}

class ObjectAnimation : public ef::Behaviour, public IUpdateable, public IObjectable {
public:
    static constexpr const char* END_TAG = "On";

    ef::Animator* anim = nullptr;
    std::string returnObjectID;
    bool isPooling = false;
    ef::Transform* targetTf = nullptr;
    std::function<void()> endEvnet;
    bool isAnimCheck = true;

    // Pooled one-shot: back to the pool under _objectID when done.
    void Init(const std::string& _objectID, bool _isPooling);
    // Restarts the animation; calls _endEvent when done, following _targetTf meanwhile.
    void Init(std::function<void()> _endEvent, ef::Transform* _targetTf, bool _isUpdate);

    void ReturnObjectPool();
    void EndEvnet();
    // Animation event of the flash blast at its impact: every normal monster dies.
    void DragonFlashEffect();
    void MainUpdate(float deltaTime) override {}
    // Per frame while enabled (SubUpdateManager::OnUpdate).
    void FrameStep();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void TakeAnimator();
    ef::Handle<ef::Transform> targetLife_;
};
