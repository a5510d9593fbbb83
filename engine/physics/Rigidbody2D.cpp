#include "engine/physics/Rigidbody2D.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace ef {

using physics_detail::PhysicsWorld;

void from_json(const nlohmann::json& j, RigidbodyType2D& type) {
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (v < 0 || v > 2) throw std::runtime_error("body type " + std::to_string(v) + " is not 0 (Dynamic), 1 (Kinematic) or 2 (Static)");
        type = static_cast<RigidbodyType2D>(v);
        return;
    }
    const std::string s = j.is_string() ? j.get<std::string>() : j.dump();
    if (s == "Dynamic") type = RigidbodyType2D::Dynamic;
    else if (s == "Kinematic") type = RigidbodyType2D::Kinematic;
    else if (s == "Static") type = RigidbodyType2D::Static;
    else throw std::runtime_error("unknown body type '" + s + "' (Dynamic, Kinematic or Static)");
}

Rigidbody2D::~Rigidbody2D() {
    if (body_ || pendingIndex_ >= 0 || touched_) PhysicsWorld::Get().RemoveBody(this);
}

void Rigidbody2D::OnActiveChanged(bool activeInHierarchy) {
    if (activeInHierarchy == active_) return;
    active_ = activeInHierarchy;
    PhysicsWorld& w = PhysicsWorld::Get();
    if (active_) {
        if (simulated_ && !destroying_) {
            PhysicsWorld::EnsureHooks();
            w.MarkPending(this);
        }
    } else {
        w.UnmarkPending(this);
        if (body_) w.RemoveBody(this);
    }
}

void Rigidbody2D::OnBeforeDestroy() {
    destroying_ = true;
    PhysicsWorld& w = PhysicsWorld::Get();
    w.UnmarkPending(this);
    if (body_ || touched_) w.RemoveBody(this);
}

void Rigidbody2D::set_bodyType(RigidbodyType2D type) {
    if (type == type_) return;
    type_ = type;
    if (type_ == RigidbodyType2D::Static) {
        velocity_ = {};
        angularVelocity_ = 0;
    }
    PhysicsWorld::Get().BodyChanged(this, true);
}

void Rigidbody2D::set_simulated(bool value) {
    if (value == simulated_) return;
    simulated_ = value;
    PhysicsWorld& w = PhysicsWorld::Get();
    if (!simulated_) {
        w.UnmarkPending(this);
        if (body_) w.RemoveBody(this);
    } else if (WantsBody()) {
        PhysicsWorld::EnsureHooks();
        w.MarkPending(this);
    }
}

Vector2 Rigidbody2D::velocity() const {
    if (!body_) return velocity_;
    const b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::set_velocity(Vector2 v) {
    if (type_ == RigidbodyType2D::Static) return;
    if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
    else velocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : angularVelocity_) * Mathf::Rad2Deg;
}

void Rigidbody2D::set_angularVelocity(float degPerSecond) {
    if (type_ == RigidbodyType2D::Static) return;
    const float w = degPerSecond * Mathf::Deg2Rad;
    if (body_) body_->SetAngularVelocity(w);
    else angularVelocity_ = w;
}

Vector2 Rigidbody2D::position() const {
    if (!body_) return Vector2(transform()->position());
    const b2Vec2 p = body_->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::set_position(Vector2 p) {
    if (body_) {
        body_->SetTransform(b2Vec2(p.x, p.y), body_->GetAngle());
        lastPosition_ = p;
    }
    Transform* t = transform();
    const Vector3 cur = t->position();
    t->set_position({p.x, p.y, cur.z});
}

float Rigidbody2D::rotation() const {
    return body_ ? body_->GetAngle() * Mathf::Rad2Deg : transform()->eulerAngles().z;
}

void Rigidbody2D::set_rotation(float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    if (body_) {
        body_->SetTransform(body_->GetPosition(), a);
        lastAngle_ = a;
    }
    Transform* t = transform();
    const Vector3 e = t->eulerAngles();
    t->set_eulerAngles({e.x, e.y, degrees});
}

void Rigidbody2D::MovePosition(Vector2 p) {
    if (type_ == RigidbodyType2D::Static) return;
    hasMove_ = true;
    moveTarget_ = p;
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (type_ == RigidbodyType2D::Static) return;
    hasMoveRotation_ = true;
    moveRotationTarget_ = degrees * Mathf::Deg2Rad;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    // Right after activation the body may not be built yet.
    if (!body_ && WantsBody()) PhysicsWorld::Get().Flush();
    if (!body_) return;
    if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(b2Vec2(force.x, force.y), true);
    else body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (type_ != RigidbodyType2D::Dynamic) return;
    if (!body_ && WantsBody()) PhysicsWorld::Get().Flush();
    if (!body_) return;
    if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
    else body_->ApplyTorque(torque, true);
}

void Rigidbody2D::set_mass(float m) {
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
    linearDrag_ = std::max(d, 0.f);
    PhysicsWorld::Get().BodyChanged(this, false);
}

void Rigidbody2D::set_angularDrag(float d) {
    angularDrag_ = std::max(d, 0.f);
    PhysicsWorld::Get().BodyChanged(this, false);
}

} // namespace ef
