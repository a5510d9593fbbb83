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
