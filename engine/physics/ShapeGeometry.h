#pragma once
// Internal: a collider's shape in its body's frame, kept to tell whether a transform change
// (scale, child offset) really calls for a new fixture.
#include <cmath>

namespace ef::physics_detail {

struct ShapeGeometry {
    enum Kind { None, Box, Circle };
    Kind kind = None;
    float cx = 0, cy = 0;      // centre in the body frame
    float hx = 0, hy = 0;      // box half extents
    float angle = 0;           // box rotation in the body frame (radians)
    float radius = 0;          // circle radius

    bool Same(const ShapeGeometry& o) const {
        constexpr float eps = 1e-5f;
        auto near = [](float a, float b) { return std::fabs(a - b) <= eps; };
        return kind == o.kind && near(cx, o.cx) && near(cy, o.cy) && near(hx, o.hx) && near(hy, o.hy) &&
               near(angle, o.angle) && near(radius, o.radius);
    }
};

} // namespace ef::physics_detail
