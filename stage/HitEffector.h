#pragma once
// The hit flash: sticks to the monster that was hit and goes back to the pickup pool at the end of its
// own animation (which calls ReturnPool). With "reduce flashes" on it plays unseen.
#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ef {
class SpriteRenderer;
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
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    ef::Handle<ef::Transform> targetLife_;
    // The flash's sprite: not drawn while the player asks for fewer flashes.
    ef::SpriteRenderer* model_ = nullptr;
};
