#pragma once
// The flight of a taken pickup into the hero: a hop away by `distance` over `duration`, then a curved
// homing flight of the same length, spinning on the way when isRotate. On arrival the pickup's item
// event runs and the pickup leaves the field.
#include <functional>

#include "app/UpdateInterfaces.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "stage/FlightPath.h"

class FieldHero;
namespace ef {
class Collider2D;
}

class EatEffect : public ef::Behaviour, public IUpdateable {
public:
    using GetItemEvent = std::function<void()>;

    float duration = 0.3f;
    float distance = 1.0f;
    bool isRotate = true;
    float circleOffset = 0.4f;
    float addTime = 0;  // degrees of spin so far
    bool isMoving = false;
    FieldHero* target = nullptr;

    void Init(float _duration, float _distance, float _radius, bool _isRotate);
    // Ignored while already moving.
    void MoveStart(FieldHero* _player, GetItemEvent _itemEvent);
    void MainUpdate(float deltaTime) override;
    // Takes the pickup off the field (back to its pool; nothing when the item event already put it back).
    void ReturnObject();

    bool IsHoming() const { return flight_.active; }

protected:
    void OnDisable() override;

private:
    void StartHoming();
    void Arrive();

    void SetCollidersEnabled(bool on);

    GetItemEvent itemEvent_;
    bool registered_ = false;
    // A flying pickup has nothing to touch: its colliders leave the physics world until it is put away.
    static constexpr int kMaxColliders = 4;
    ef::Collider2D* switchedOff_[kMaxColliders] = {};
    int switchedOffCount_ = 0;
    HomingFlight flight_;
};
