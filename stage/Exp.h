#pragma once
// An experience gem. Reached by the hero's pickup circle (or pulled by a magnet) it hops away from the
// hero, curves into it, gives its experience and goes back to its pool. Gems are not in the physics
// world: the pickup field finds the ones the hero reaches by distance (PickupField).
#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "stage/FlightPath.h"
#include "stage/Prop.h"

namespace ef {
class Rigidbody2D;
class Transform;
}

class Exp : public Prop, public IObjectable, public IUpdateable {
public:
    // How far the homing curve bends off the straight line (world units).
    static inline float circleOffset = 0.367f;

    float exp = 0;
    // The template's value; a merged gem carries more until it goes back to its pool.
    float baseExp = 0;
    // Reach of the gem for the hero's pickup circle (world units).
    float radius = 0.2f;
    // A gem flies by its transform; a template may still give it a body.
    ef::Rigidbody2D* rigid = nullptr;
    FieldHero* target = nullptr;
    float duration = 0.3f;  // seconds of the hop and of the homing flight each
    float distance = 1.0f;  // length of the hop away from the hero
    bool isMoving = false;

    // Starts the flight; the gem's experience, or 0 when it is already flying.
    float GetExp(FieldHero* _player);
    // Back to the pool and out of the field's gem set.
    void ReturnObject();

    // The homing flight (registered with the scheduler only while flying home).
    void MainUpdate(float deltaTime) override;
    bool IsHoming() const { return flight_.active; }

    // Slot in the pickup manager's set of gems on the field (-1: not in it).
    int fieldSetIndex = -1;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void StartHoming();
    void Arrive();

    HomingFlight flight_;
};
