/*
 * Keeps what the user set on a collider and passes changes on to the physics world, which holds
 * the simulation's record under handle_. Enabling, or changing the shape of a built collider,
 * marks it pending for the world to build; disabling removes it at once. Friction and bounciness
 * go straight to an existing fixture, without a rebuild. The subclasses add their size and the
 * scaled extents from which the fixture is built.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace ef {

using physics_detail::ColliderState;
using physics_detail::PhysicsWorld;
using physics_detail::ShapeGeometry;

namespace {
std::uint32_t nextSerial = 1;
// Box2D cannot build shapes of zero size; a collider scaled to nothing keeps a speck.
constexpr float kMinExtent = 1e-3f;
} // namespace

Collider2D::Collider2D() : serial_(nextSerial++) {
    // Zero is skipped when the counter wraps. Contact pairs are keyed by two serials, and the pair
    // map uses key 0 for an empty slot.
    if (nextSerial == 0) nextSerial = 1;
    handle_ = PhysicsWorld::Get().AcquireCollider(this);
}

Collider2D::~Collider2D() {
    PhysicsWorld& w = PhysicsWorld::Get();
    const ColliderState& s = w.collider(handle_);
    // The world is told only if its record still holds something of this collider. The handle goes
    // back last, since the record is reached through it.
    if (s.fixture || s.ownBody || s.crowd || s.pendingIndex >= 0 || s.pairCount > 0) w.ForgetCollider(this);
    w.ReleaseCollider(handle_);
}

ColliderState& Collider2D::state() const { return PhysicsWorld::Get().collider(handle_); }

bool Collider2D::simulatedNow() const {
    const ColliderState& s = state();
    return s.fixture != nullptr || s.crowd;
}

void Collider2D::OnEnable() {
    PhysicsWorld::EnsureHooks();
    PhysicsWorld::Get().MarkPending(this);
}

void Collider2D::OnDisable() { PhysicsWorld::Get().RemoveCollider(this); }

void Collider2D::ShapeChanged() {
    // A crowd circle is measured at every step.
    if (state().fixture) PhysicsWorld::Get().MarkPending(this);
}

void Collider2D::set_isTrigger(bool value) {
    if (value == isTrigger_) return;
    isTrigger_ = value;
    if (!state().fixture && !state().crowd) return;
    // A trigger and a solid collider are different contacts: end the old ones now.
    PhysicsWorld& w = PhysicsWorld::Get();
    // Removal comes first so that the old contacts end under the old kind; the rebuild then starts
    // new ones.
    w.RemoveCollider(this);
    if (isActiveAndEnabled()) w.MarkPending(this);
}

void Collider2D::set_offset(Vector2 value) {
    offset_ = value;
    ShapeChanged();
}

void Collider2D::set_friction(float value) {
    friction_ = std::max(value, 0.f);
    if (b2Fixture* f = state().fixture) f->SetFriction(friction_);
}

void Collider2D::set_bounciness(float value) {
    bounciness_ = std::clamp(value, 0.f, 1.f);
    if (b2Fixture* f = state().fixture) f->SetRestitution(bounciness_);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    const ColliderState& s = state();
    // A built collider knows its body from the record; before that the hierarchy is searched.
    if (s.fixture) return s.rb;
    return PhysicsWorld::FindBody(this);
}

Vector2 Collider2D::worldCenter() const {
    const ColliderState& s = state();
    if (!s.fixture) return Vector2(transform()->TransformPoint(Vector3(offset_.x, offset_.y, 0)));
    const b2Vec2 p = s.fixture->GetBody()->GetWorldPoint(b2Vec2(s.geom.cx, s.geom.cy));
    return {p.x, p.y};
}

void BoxCollider2D::set_size(Vector2 s) {
    size_ = s;
    ShapeChanged();
}

void BoxCollider2D::Extents(Vector2 absScale, ShapeGeometry& g) const {
    g.kind = ShapeGeometry::Box;
    // Box2D takes half extents: size 2 at scale 3 gives 3. A negative size counts as its absolute
    // value.
    g.hx = std::max(std::fabs(size_.x) * 0.5f * absScale.x, kMinExtent);
    g.hy = std::max(std::fabs(size_.y) * 0.5f * absScale.y, kMinExtent);
}

void CircleCollider2D::set_radius(float r) {
    radius_ = r;
    ShapeChanged();
}

void CircleCollider2D::Extents(Vector2 absScale, ShapeGeometry& g) const {
    g.kind = ShapeGeometry::Circle;
    // The larger scale keeps the shape a circle: radius 0.5 at scale (2, 3) gives 1.5.
    g.radius = std::max(std::fabs(radius_) * std::max(absScale.x, absScale.y), kMinExtent);
}

} // namespace ef
