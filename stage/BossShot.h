#pragma once
// One shot of a boss's ring: flies straight out at a steady speed, hurts the hero once on touch
// (as a monster's hit does, counted as the boss's damage) and goes out after its range or on that
// touch. It only deactivates itself; the boss that fired it takes it back into its pool.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class FieldHero;

class BossShot : public ef::Behaviour {
public:
    float hitRadius = 0.16f; // the shot's own reach, added to the hero's body

    // Sends the shot from `from` along `dir` (unit length).
    void Launch(ef::Vector2 from, ef::Vector2 dir, float speed, float range, float damage);
    bool Flying() const { return flying_; }
    // Ends the flight and deactivates the shot.
    void Vanish();

    void FixedUpdate() override;

private:
    // True when the hero's body touches the shot at `at`.
    bool Touches(const FieldHero& hero, ef::Vector2 at) const;
    ef::Vector2 dir_{};
    float speed_ = 0, rangeLeft_ = 0, damage_ = 0;
    bool flying_ = false;
};
