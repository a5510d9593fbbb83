#pragma once
// The curve pickups fly home on: a quadratic Bezier from where the hop ended, bent through a point
// near it, to the hero's current position.
#include "engine/core/Math.h"

inline ef::Vector3 FlightPoint(ef::Vector3 start, ef::Vector3 middle, ef::Vector3 end, float u) {
    const ef::Vector3 a = ef::Vector3::Lerp(start, middle, u);
    const ef::Vector3 b = ef::Vector3::Lerp(middle, end, u);
    ef::Vector3 p = ef::Vector3::Lerp(a, b, u);
    p.z = 0;
    return p;
}

#include "engine/core/Random.h"
#include "engine/core/Transform.h"

// The homing part of a pickup's flight, shared by gems and eaten items: begun where the hop ended,
// stepped once per frame towards a moving target.
struct HomingFlight {
    bool active = false;
    float t = 0;
    ef::Vector3 start{}, middle{};

    void Begin(ef::Vector3 from, float circleOffset) {
        active = true;
        t = 0;
        start = from;
        const ef::Vector2 bend = ef::Random::insideUnitCircle() * circleOffset;
        middle = {start.x + bend.x, start.y + bend.y, 0};
    }

    // Moves `self` along the curve; false once `duration` has passed (the caller then arrives).
    // `end` is the target's position, or null when the target is gone (the flight then folds back).
    bool Step(ef::Transform* self, const ef::Vector3* end, float duration, float deltaTime) {
        if (t >= duration) return false;
        const float u = ef::Mathf::Clamp01(duration > 0 ? t / duration : 1);
        self->set_position(FlightPoint(start, middle, end ? *end : start, u));
        t += deltaTime;
        return true;
    }
};
