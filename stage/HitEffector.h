#pragma once
// The hit flash: sticks to the monster that was hit and goes back to the pickup pool at the end of its
// own animation (which calls ReturnPool).
#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ef {
class Transform;
}

class HitEffector : public ef::Behaviour, public IObjectable {
public:
    ef::Transform* targetTf = nullptr;

    void Init(ef::Transform* _createPos);
    void Init(ef::Vector2 _position);
    void ReturnPool();
    // Physics step: ride on the target.
    void OnFixedStep();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ef::Handle<ef::Transform> targetLife_;
};
