#pragma once
// Colliders: a box or a circle, each one Box2D fixture on the body of the nearest Rigidbody2D up
// the hierarchy; a collider with no body above it gets a static body of its own. Triggers are sensors.
// Offset and size follow the transform's lossy scale (a circle takes the larger of x and y).
//
// A collider is a behaviour so that it can be switched off (`set_enabled(false)`, or "enabled": false
// in a template); it takes part in the simulation while it is enabled on an active object. Turning it
// off, deactivating or destroying its object ends its contacts at once (the exit callbacks run then).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/ShapeGeometry.h"

namespace ef {

class Rigidbody2D;
namespace physics_detail { struct ColliderState; }

class Collider2D : public Behaviour {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool value);
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 value);
    float friction() const { return friction_; }
    void set_friction(float value);
    float bounciness() const { return bounciness_; }
    void set_bounciness(float value);

    // The body this collider belongs to (the nearest Rigidbody2D up the hierarchy), or null.
    Rigidbody2D* attachedRigidbody() const;
    // World centre of the shape as last built (the transform's offset point before that).
    Vector2 worldCenter() const;
    // True while the collider is in the simulation (built, enabled, on an active object).
    bool simulatedNow() const;
    // Creation order: the stable order of query results.
    std::uint32_t creationIndex() const { return serial_; }
    // The handle of this collider's record in the physics world; for engine code only.
    int stateHandle() const { return handle_; }
    // Shape extents under the given absolute scale, filled into `g` (kind, half extents or radius);
    // the physics world builds the fixture from them.
    virtual void Extents(Vector2 absScale, physics_detail::ShapeGeometry& g) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Marks the shape for rebuilding at the next flush (size or offset changed).
    void ShapeChanged();

private:
    physics_detail::ColliderState& state() const;

    // What the user set; everything the simulation keeps is in the world's record.
    bool isTrigger_ = false;
    Vector2 offset_{};
    float friction_ = 0.4f;
    float bounciness_ = 0;

    std::uint32_t serial_ = 0;
    int handle_ = -1;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void set_size(Vector2 s);
    void Extents(Vector2 absScale, physics_detail::ShapeGeometry& g) const override;

private:
    Vector2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    float radius() const { return radius_; }
    void set_radius(float r);
    void Extents(Vector2 absScale, physics_detail::ShapeGeometry& g) const override;

private:
    float radius_ = 0.5f;
};

} // namespace ef
