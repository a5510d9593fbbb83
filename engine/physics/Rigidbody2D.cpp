/*
 * Carries out the component side of a 2D body: settings sit in the component, while runtime state
 * sits in a pooled record shared with the physics world. Activation, the simulated switch and
 * destruction either queue the body for building or take it out of the world. Velocity and pose
 * calls go to the Box2D body when there is one; without it, velocities rest in the record and
 * poses in the transform. Angles are degrees at this interface but radians in the record and in
 * Box2D. Changed settings are passed on to the world.
 */
#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace ef {

using physics_detail::BodyState;
using physics_detail::PhysicsWorld;

void from_json(const nlohmann::json& j, RigidbodyType2D& type) {
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (v < 0 || v > 2) throw std::runtime_error("body type " + std::to_string(v) + " is not 0 (Dynamic), 1 (Kinematic) or 2 (Static)");
        type = static_cast<RigidbodyType2D>(v);
        return;
    }
    // Anything that is neither an integer nor a string is dumped to text, so 1.0 ends in the error
    // below as '1.0' instead of being read as Kinematic.
    const std::string s = j.is_string() ? j.get<std::string>() : j.dump();
    if (s == "Dynamic") type = RigidbodyType2D::Dynamic;
    else if (s == "Kinematic") type = RigidbodyType2D::Kinematic;
    else if (s == "Static") type = RigidbodyType2D::Static;
    else throw std::runtime_error("unknown body type '" + s + "' (Dynamic, Kinematic or Static)");
}

// state_ is looked up through handle_, so handle_ has to be declared first in the class. The
// pointer is kept for the component's lifetime, which relies on the record not moving in its pool.
Rigidbody2D::Rigidbody2D() : handle_(PhysicsWorld::Get().AcquireBody(this)), state_(&PhysicsWorld::Get().body(handle_)) {}

Rigidbody2D::~Rigidbody2D() {
    PhysicsWorld& w = PhysicsWorld::Get();
    const BodyState& s = w.body(handle_);
    // Covers a component that goes away while the world still refers to its record. This must come
    // before ReleaseBody, because the world's lists hold pointers to the record.
    if (PhysicsWorld::InWorld(s) || s.pendingIndex >= 0 || s.touched) w.RemoveBody(this);
    w.ReleaseBody(handle_);
}

BodyState& Rigidbody2D::state() const { return *state_; }

b2Body* Rigidbody2D::body() const { return state().body; }

// When no move is waiting, target is left as the caller set it.
bool Rigidbody2D::pendingMove(Vector2& target) const {
    const BodyState& s = state();
    if (s.hasMove) target = s.moveTarget;
    return s.hasMove;
}

void Rigidbody2D::OnActiveChanged(bool activeInHierarchy) {
    BodyState& s = state();
    if (activeInHierarchy == s.active) return;
    s.active = activeInHierarchy;
    PhysicsWorld& w = PhysicsWorld::Get();
    if (s.active) {
        if (simulated_ && !s.destroying) {
            PhysicsWorld::EnsureHooks();
            w.MarkPending(this);
        }
    } else {
        // A body switched off before its first flush is only queued, so leaving the world is not
        // enough: the queue entry must go too, or the next flush would find it.
        w.UnmarkPending(this);
        if (PhysicsWorld::InWorld(s)) w.RemoveBody(this);
    }
}

void Rigidbody2D::OnBeforeDestroy() {
    BodyState& s = state();
    // Set first, so that an activation arriving during destruction no longer queues the body in
    // OnActiveChanged.
    s.destroying = true;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.UnmarkPending(this);
    if (PhysicsWorld::InWorld(s) || s.touched) w.RemoveBody(this);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    // The velocity setters ignore a static body, so old stored values are cleared here; otherwise
    // velocity() would keep returning them while there is no Box2D body.
    if (type_ == RigidbodyType2D::Static) {
        BodyState& s = state();
        s.velocity = {};
        s.angularVelocity = 0;
    }
    PhysicsWorld::Get().BodyChanged(this, true);
}

void Rigidbody2D::set_simulated(bool value) {
    if (value == simulated_) return;
    simulated_ = value;
    PhysicsWorld& w = PhysicsWorld::Get();
    BodyState& s = state();
    if (!simulated_) {
        w.UnmarkPending(this);
        if (PhysicsWorld::InWorld(s)) w.RemoveBody(this);
    } else if (PhysicsWorld::WantsBody(s)) {
        PhysicsWorld::EnsureHooks();
        w.MarkPending(this);
    }
}

Vector2 Rigidbody2D::velocity() const {
    const BodyState& s = state();
    // Without a Box2D body (not built yet, or a crowd member) the record holds the current
    // velocity.
    if (!s.body) return s.velocity;
    const b2Vec2 v = s.body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::set_velocity(Vector2 v) {
    if (type_ == RigidbodyType2D::Static) return;
    BodyState& s = state();
    if (s.body) {
        // Setting a zero velocity on a body already at exactly that zero changes nothing (only a
        // non-zero velocity wakes a body), and a crowd asks for it twice a step per monster.
        const b2Vec2& now = s.body->GetLinearVelocity();
        // Zeros compare equal whatever their sign, so the sign is compared too (a -0 is still replaced).
        if (v.x == 0 && v.y == 0 && now.x == 0 && now.y == 0 && std::signbit(now.x) == std::signbit(v.x) &&
            std::signbit(now.y) == std::signbit(v.y))
            return;
        s.body->SetLinearVelocity(b2Vec2(v.x, v.y));
    } else {
        s.velocity = v;
    }
}

float Rigidbody2D::angularVelocity() const {
    const BodyState& s = state();
    return (s.body ? s.body->GetAngularVelocity() : s.angularVelocity) * Mathf::Rad2Deg;
}

void Rigidbody2D::set_angularVelocity(float degPerSecond) {
    if (type_ == RigidbodyType2D::Static) return;
    const float w = degPerSecond * Mathf::Deg2Rad;
    BodyState& s = state();
    if (s.body) s.body->SetAngularVelocity(w);
    else s.angularVelocity = w;
}

Vector2 Rigidbody2D::position() const {
    const BodyState& s = state();
    if (!s.body) return Vector2(transform()->position());
    const b2Vec2 p = s.body->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::set_position(Vector2 p) {
    BodyState& s = state();
    if (s.body) {
        s.body->SetTransform(b2Vec2(p.x, p.y), s.body->GetAngle());
        // The record's last position moves together with the body, so the two agree after a
        // teleport.
        s.lastPosition = p;
    }
    Transform* t = transform();
    const Vector3 cur = t->position();
    // Only x and y come from physics; the object keeps its own z.
    t->set_position({p.x, p.y, cur.z});
}

float Rigidbody2D::rotation() const {
    const BodyState& s = state();
    return s.body ? s.body->GetAngle() * Mathf::Rad2Deg : transform()->eulerAngles().z;
}

void Rigidbody2D::set_rotation(float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    BodyState& s = state();
    if (s.body) {
        s.body->SetTransform(s.body->GetPosition(), a);
        s.lastAngle = a;
    }
    Transform* t = transform();
    const Vector3 e = t->eulerAngles();
    t->set_eulerAngles({e.x, e.y, degrees});
}

// Only records the target, which the world turns into motion when it steps. Of several calls
// before that step, the last one wins.
void Rigidbody2D::MovePosition(Vector2 p) {
    if (type_ == RigidbodyType2D::Static) return;
    BodyState& s = state();
    s.hasMove = true;
    s.moveTarget = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (type_ == RigidbodyType2D::Static) return;
    BodyState& s = state();
    s.hasMoveRotation = true;
    s.moveRotationTarget = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    BodyState& s = state();
    // Right after activation the body may not be built yet.
    if (!PhysicsWorld::InWorld(s) && PhysicsWorld::WantsBody(s)) PhysicsWorld::Get().Flush();
    if (s.crowdIndex >= 0) {
        // A crowd member has no Box2D body to do the arithmetic, so an impulse changes the
        // velocity at once, divided by mass: (4, 0) on mass 2 adds (2, 0). A plain force is summed
        // in the record instead, so several calls add up.
        if (mode == ForceMode2D::Impulse) s.velocity = s.velocity + force * (1.f / mass_);
        else s.force = s.force + force;
        return;
    }
    // Still no body after the flush, for instance on an inactive object: the force is dropped, not
    // saved for later.
    if (!s.body) return;
    if (mode == ForceMode2D::Impulse) s.body->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else s.body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    BodyState& s = state();
    if (!s.body && PhysicsWorld::WantsBody(s)) PhysicsWorld::Get().Flush();
    // Torque needs a Box2D body; a crowd member or an inactive body ignores it.
    if (!s.body) return;
    if (mode == ForceMode2D::Impulse) s.body->ApplyAngularImpulse(torque, true);
    else s.body->ApplyTorque(torque, true);
}

void Rigidbody2D::set_crowd(bool on) {
    if (on == crowd_) return;
    PhysicsWorld& w = PhysicsWorld::Get();
    BodyState& s = state();
    // Remembered before the removal, after which InWorld can no longer tell. The body leaves while
    // crowd_ still has its old value.
    const bool inWorld = PhysicsWorld::InWorld(s);
    if (inWorld) w.RemoveBody(this);
    crowd_ = on;
    // Built again, the other way, at the next flush.
    if (inWorld || PhysicsWorld::WantsBody(s)) w.MarkPending(this);
}

void Rigidbody2D::set_mass(float m) {
    // The floor keeps the division by mass in AddForce finite: a mass of 0 becomes 0.0001.
    mass_ = std::max(m, 1e-4f);
    PhysicsWorld::Get().BodyChanged(this, false);
}

void Rigidbody2D::set_gravityScale(float s) {
    gravityScale_ = s;
    PhysicsWorld::Get().BodyChanged(this, false);
}

void Rigidbody2D::set_fixedRotation(bool f) {
    fixedRotation_ = f;
    PhysicsWorld::Get().BodyChanged(this, false);
}

void Rigidbody2D::set_continuous(bool on) {
    if (continuous_ == on) return;
    continuous_ = on;
    PhysicsWorld::Get().ContinuousChanged(this);
}

void Rigidbody2D::set_drag(float d) {
    // Negative drag would make Box2D speed the body up instead of slowing it, so -0.5 is stored as
    // 0.
    linearDrag_ = std::max(d, 0.f);
    PhysicsWorld::Get().BodyChanged(this, false);
}

void Rigidbody2D::set_angularDrag(float d) {
    angularDrag_ = std::max(d, 0.f);
    PhysicsWorld::Get().BodyChanged(this, false);
}

} // namespace ef
