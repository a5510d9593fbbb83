#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Engine.h"

namespace ef::physics_detail {
namespace {

bool hooksInstalled = false;
constexpr float kPositionEpsilon = 1e-5f;
constexpr float kAngleEpsilon = 1e-5f;
constexpr float kTwoPi = 2.f * Mathf::PI;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

float WorldAngle(const Transform* t) { return t->eulerAngles().z * Mathf::Deg2Rad; }
float AngleDelta(float a, float b) { return std::remainder(a - b, kTwoPi); }

// Moves a Box2D body to its transform when they disagree (code moved the transform).
bool PushPose(b2Body* body, const Transform* t) {
    const Vector3 p = t->position();
    const float a = WorldAngle(t);
    const b2Vec2 bp = body->GetPosition();
    if (std::fabs(p.x - bp.x) <= kPositionEpsilon && std::fabs(p.y - bp.y) <= kPositionEpsilon &&
        std::fabs(AngleDelta(a, body->GetAngle())) <= kAngleEpsilon)
        return false;
    body->SetTransform(b2Vec2(p.x, p.y), a);
    return true;
}

} // namespace

std::uint32_t ParentChainHash(const Transform* t) {
    std::uint32_t h = 2166136261u;
    for (const Transform* p = t->parent(); p; p = p->parent()) {
        const auto bits = reinterpret_cast<std::uintptr_t>(p);
        h = (h ^ static_cast<std::uint32_t>(bits >> 4)) * 16777619u;
        h = (h ^ static_cast<std::uint32_t>(static_cast<std::uint64_t>(bits) >> 36)) * 16777619u;
    }
    return h;
}

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components may still be torn down during static destruction.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() {
    const Vector2 g = PhysicsSettings::Get().gravity;
    world_ = std::make_unique<b2World>(b2Vec2(g.x, g.y));
    world_->SetContactListener(&tracker_);
    world_->SetContactFilter(&tracker_);
    // Nothing sleeps: a resting monster must still notice a trigger that appears on it.
    world_->SetAllowSleeping(false);
    // Nothing moves farther than a fraction of its size in a step: the continuous pass only costs,
    // so it runs only while a body asks for it (Rigidbody2D::set_continuous).
    world_->SetContinuousPhysics(false);
    bodies_.reserve(1024);
    colliders_.reserve(1024);
    pendingBodies_.reserve(256);
    pendingColliders_.reserve(256);
    touchedBodies_.reserve(256);
    scratch_.reserve(32);
    queryScratch_.reserve(256);
}

void PhysicsWorld::EnsureHooks() {
    if (hooksInstalled) return;
    hooksInstalled = true;
    Engine& e = Engine::Get();
    e.AddHook(Phase::Physics, 0, [] { Physics2D::Simulate(Time::fixedDeltaTime()); });
    e.AddHook(Phase::Contacts, 0, [] { Physics2D::DispatchContacts(); });
    // Shutdown drops every hook; the next start (or the next collider) adds them again.
    e.AddHook(Phase::Shutdown, 0, [] { hooksInstalled = false; });
}

Rigidbody2D* PhysicsWorld::FindBody(const Collider2D* c) {
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject()->components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(comp.get());
            if (rb && rb->IsAlive() && !rb->destroying_) return rb;
        }
    }
    return nullptr;
}

// --- pending lists -----------------------------------------------------------------------------

void PhysicsWorld::MarkPending(Collider2D* c) {
    if (c->pendingIndex_ >= 0) return;
    c->pendingIndex_ = static_cast<int>(pendingColliders_.size());
    pendingColliders_.push_back(c);
}

void PhysicsWorld::UnmarkPending(Collider2D* c) {
    const int i = c->pendingIndex_;
    if (i < 0) return;
    Collider2D* last = pendingColliders_.back();
    pendingColliders_[static_cast<std::size_t>(i)] = last;
    last->pendingIndex_ = i;
    pendingColliders_.pop_back();
    c->pendingIndex_ = -1;
}

void PhysicsWorld::MarkPending(Rigidbody2D* rb) {
    if (rb->pendingIndex_ >= 0) return;
    rb->pendingIndex_ = static_cast<int>(pendingBodies_.size());
    pendingBodies_.push_back(rb);
}

void PhysicsWorld::UnmarkPending(Rigidbody2D* rb) {
    const int i = rb->pendingIndex_;
    if (i < 0) return;
    Rigidbody2D* last = pendingBodies_.back();
    pendingBodies_[static_cast<std::size_t>(i)] = last;
    last->pendingIndex_ = i;
    pendingBodies_.pop_back();
    rb->pendingIndex_ = -1;
}

void PhysicsWorld::AddBuilt(Collider2D* c) {
    if (c->listIndex_ >= 0) return;
    c->listIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(c);
}

void PhysicsWorld::RemoveBuilt(Collider2D* c) {
    const int i = c->listIndex_;
    if (i < 0) return;
    Collider2D* last = colliders_.back();
    colliders_[static_cast<std::size_t>(i)] = last;
    last->listIndex_ = i;
    colliders_.pop_back();
    c->listIndex_ = -1;
}

void PhysicsWorld::Touch(Rigidbody2D* rb) {
    if (rb->touched_) return;
    rb->touched_ = true;
    touchedBodies_.push_back(rb);
}

void PhysicsWorld::Untouch(Rigidbody2D* rb) {
    if (!rb->touched_) return;
    rb->touched_ = false;
    touchedBodies_.erase(std::find(touchedBodies_.begin(), touchedBodies_.end(), rb));
}

// --- building ----------------------------------------------------------------------------------

void PhysicsWorld::Flush() {
    if (flushing_ || stepping_) return;
    if (pendingBodies_.empty() && pendingColliders_.empty() && touchedBodies_.empty()) return;
    flushing_ = true;
    // Rebuilding keeps contacts alive: a fixture that touches again in the next step is the same contact.
    tracker_.set_endMode(ContactTracker::EndMode::Suspend);
    while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
        while (!pendingBodies_.empty()) {
            Rigidbody2D* rb = pendingBodies_.back();
            pendingBodies_.pop_back();
            rb->pendingIndex_ = -1;
            if (rb->WantsBody() && !rb->body_) BuildBody(rb);
        }
        while (!pendingColliders_.empty() && pendingBodies_.empty()) {
            Collider2D* c = pendingColliders_.back();
            pendingColliders_.pop_back();
            c->pendingIndex_ = -1;
            AttachCollider(c);
        }
    }
    for (Rigidbody2D* rb : touchedBodies_) {
        rb->touched_ = false;
        if (rb->body_) UpdateBodyKind(rb);
    }
    touchedBodies_.clear();
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    flushing_ = false;
}

void PhysicsWorld::BuildBody(Rigidbody2D* rb) {
    Transform* t = rb->transform();
    b2BodyDef def;
    def.type = rb->type_ == RigidbodyType2D::Dynamic ? b2_dynamicBody
             : rb->type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
    const Vector3 p = t->position();
    def.position.Set(p.x, p.y);
    def.angle = WorldAngle(t);
    if (rb->type_ != RigidbodyType2D::Static) {
        def.linearVelocity.Set(rb->velocity_.x, rb->velocity_.y);
        def.angularVelocity = rb->angularVelocity_;
    }
    def.gravityScale = rb->gravityScale_;
    def.fixedRotation = rb->fixedRotation_;
    def.linearDamping = rb->linearDrag_;
    def.angularDamping = rb->angularDrag_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(rb);
    def.bullet = rb->continuous_;
    rb->body_ = world_->CreateBody(&def);
    rb->backed_ = false;
    if (rb->continuous_) {
        ++continuousBodies_;
        world_->SetContinuousPhysics(true);
    }
    rb->lastPosition_ = {p.x, p.y};
    rb->lastAngle_ = def.angle;
    rb->listIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(rb);
    Touch(rb);
    // Colliders below now belong to this body (they may have been on their own static bodies).
    scratch_.clear();
    rb->gameObject()->GetComponentsInChildren<Collider2D>(scratch_, false);
    for (Collider2D* c : scratch_)
        if (c->isActiveAndEnabled()) MarkPending(c);
}

void PhysicsWorld::ComputeGeometry(Collider2D* c, Transform* frame, ShapeGeometry& g) const {
    Transform* ct = c->transform();
    const Vector3 s = ct->lossyScale();
    c->Extents({std::fabs(s.x), std::fabs(s.y)}, g);
    const Vector3 centre = ct->TransformPoint(Vector3(c->offset_.x, c->offset_.y, 0));
    const Vector3 origin = frame->position();
    const float fa = WorldAngle(frame);
    const float cs = std::cos(fa), sn = std::sin(fa);
    const float dx = centre.x - origin.x, dy = centre.y - origin.y;
    g.cx = cs * dx + sn * dy;
    g.cy = -sn * dx + cs * dy;
    g.angle = ct == frame ? 0.f : AngleDelta(WorldAngle(ct), fa);
}

b2Fixture* PhysicsWorld::CreateFixture(Collider2D* c, b2Body* body, const ShapeGeometry& g) {
    b2PolygonShape box;
    b2CircleShape circle;
    b2FixtureDef def;
    if (g.kind == ShapeGeometry::Box) {
        box.SetAsBox(g.hx, g.hy, b2Vec2(g.cx, g.cy), g.angle);
        def.shape = &box;
    } else {
        circle.m_radius = g.radius;
        circle.m_p.Set(g.cx, g.cy);
        def.shape = &circle;
    }
    def.density = 1;
    def.friction = c->friction_;
    def.restitution = c->bounciness_;
    def.isSensor = c->isTrigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(c);
    return body->CreateFixture(&def);
}

void PhysicsWorld::RebuildFixture(Collider2D* c, const ShapeGeometry& g) {
    b2Body* body = c->fixture_->GetBody();
    body->DestroyFixture(c->fixture_);
    c->fixture_ = CreateFixture(c, body, g);
    c->geom_ = g;
    if (c->rb_) Touch(c->rb_);
}

void PhysicsWorld::DetachFixture(Collider2D* c) {
    if (!c->fixture_) return;
    b2Body* body = c->fixture_->GetBody();
    body->DestroyFixture(c->fixture_);
    c->fixture_ = nullptr;
    RemoveBuilt(c);
    if (c->rb_ && c->rb_->body_ == body) Touch(c->rb_);
}

void PhysicsWorld::AttachCollider(Collider2D* c) {
    if (!c->IsAlive() || !c->isActiveAndEnabled()) {
        DetachFixture(c);
        return;
    }
    Rigidbody2D* rb = FindBody(c);
    b2Body* target = nullptr;
    Transform* frame = c->transform();
    if (rb) {
        if (!rb->body_ && rb->WantsBody()) {
            UnmarkPending(rb);
            BuildBody(rb);
        }
        if (!rb->body_) {
            // On a body that is out of the simulation: no fixture until it comes back.
            DetachFixture(c);
            if (c->ownBody_) {
                world_->DestroyBody(c->ownBody_);
                c->ownBody_ = nullptr;
            }
            c->rb_ = rb;
            return;
        }
        target = rb->body_;
        frame = rb->transform();
    }
    ShapeGeometry g;
    ComputeGeometry(c, frame, g);
    c->layer_ = c->gameObject()->layer;
    c->chainHash_ = ParentChainHash(c->transform());
    c->staticKind_ = !rb || rb->type_ == RigidbodyType2D::Static;

    if (rb && c->fixture_ && c->fixture_->GetBody() == target) {
        if (!g.Same(c->geom_)) RebuildFixture(c, g);
        return;
    }
    if (!rb && c->fixture_ && c->ownBody_ && c->fixture_->GetBody() == c->ownBody_) {
        PushPose(c->ownBody_, c->transform());
        if (!g.Same(c->geom_)) RebuildFixture(c, g);
        return;
    }
    DetachFixture(c);
    if (rb) {
        if (c->ownBody_) {
            world_->DestroyBody(c->ownBody_);
            c->ownBody_ = nullptr;
        }
    } else {
        // A body of its own; a trigger one is simulated as a dynamic body nothing pushes, so that it
        // also notices kinematic and static colliders (Box2D only pairs bodies when one is dynamic).
        const b2BodyType want = c->isTrigger_ ? b2_dynamicBody : b2_staticBody;
        if (c->ownBody_ && c->ownBody_->GetType() != want) {
            world_->DestroyBody(c->ownBody_);
            c->ownBody_ = nullptr;
        }
        if (!c->ownBody_) {
            b2BodyDef def;
            def.type = want;
            const Vector3 p = frame->position();
            def.position.Set(p.x, p.y);
            def.angle = WorldAngle(frame);
            def.gravityScale = 0;
            c->ownBody_ = world_->CreateBody(&def);
        } else {
            PushPose(c->ownBody_, c->transform());
        }
        target = c->ownBody_;
    }
    c->rb_ = rb;
    c->fixture_ = CreateFixture(c, target, g);
    c->geom_ = g;
    AddBuilt(c);
    if (rb) Touch(rb);
}

void PhysicsWorld::UpdateBodyKind(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    bool any = false, solid = false;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        any = true;
        if (!f->IsSensor()) solid = true;
    }
    b2BodyType want;
    bool backed = false;
    if (rb->type_ == RigidbodyType2D::Dynamic) {
        want = b2_dynamicBody;
    } else if (any && !solid) {
        // Triggers only: a dynamic body that nothing pushes, so it pairs with kinematic and static ones.
        want = b2_dynamicBody;
        backed = true;
    } else {
        want = rb->type_ == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
    }
    if (b->GetType() != want) b->SetType(want);
    rb->backed_ = backed;
    if (want == b2_dynamicBody && !backed) {
        b->SetGravityScale(rb->gravityScale_);
        b->SetLinearDamping(rb->linearDrag_);
        b->SetAngularDamping(rb->angularDrag_);
        if (b->IsFixedRotation() != rb->fixedRotation_) b->SetFixedRotation(rb->fixedRotation_);
        ApplyMass(rb);
    } else {
        b->SetGravityScale(0);
        b->SetLinearDamping(0);
        b->SetAngularDamping(0);
        if (b->IsFixedRotation()) b->SetFixedRotation(false);
    }
    if (rb->type_ == RigidbodyType2D::Static) {
        b->SetLinearVelocity(b2Vec2_zero);
        b->SetAngularVelocity(0);
    }
}

void PhysicsWorld::ApplyMass(Rigidbody2D* rb) {
    b2Body* b = rb->body_;
    if (b->GetType() != b2_dynamicBody || rb->backed_) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    if (md.mass <= 0) return;
    const float scale = rb->mass_ / md.mass;
    md.mass = rb->mass_;
    md.I *= scale;
    b->SetMassData(&md);
}

void PhysicsWorld::BodyChanged(Rigidbody2D* rb, bool typeChanged) {
    if (!rb->body_) return;
    tracker_.set_endMode(ContactTracker::EndMode::Suspend);
    if (typeChanged) {
        for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext()) {
            ColliderOf(f)->staticKind_ = rb->type_ == RigidbodyType2D::Static;
            f->Refilter();
        }
    }
    UpdateBodyKind(rb);
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
}

// --- removal -----------------------------------------------------------------------------------

void PhysicsWorld::RemoveCollider(Collider2D* c) {
    UnmarkPending(c);
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    DetachFixture(c);
    if (c->ownBody_) {
        world_->DestroyBody(c->ownBody_);
        c->ownBody_ = nullptr;
    }
    tracker_.DeliverPendingExits(true);
}

void PhysicsWorld::ForgetCollider(Collider2D* c) {
    tracker_.Forget(c);
    UnmarkPending(c);
    DetachFixture(c);
    if (c->ownBody_) {
        world_->DestroyBody(c->ownBody_);
        c->ownBody_ = nullptr;
    }
}

void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    UnmarkPending(rb);
    Untouch(rb);
    b2Body* body = rb->body_;
    if (!body) return;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* c = ColliderOf(f);
        c->fixture_ = nullptr;
        RemoveBuilt(c);
        // Still enabled on an active object: it goes to another body or one of its own.
        if (c->isActiveAndEnabled() && c->gameObject()->activeInHierarchy()) MarkPending(c);
    }
    const int i = rb->listIndex_;
    Rigidbody2D* last = bodies_.back();
    bodies_[static_cast<std::size_t>(i)] = last;
    last->listIndex_ = i;
    bodies_.pop_back();
    rb->listIndex_ = -1;
    if (rb->continuous_ && --continuousBodies_ == 0) world_->SetContinuousPhysics(false);
    rb->body_ = nullptr;
    rb->velocity_ = {};
    rb->angularVelocity_ = 0;
    rb->hasMove_ = rb->hasMoveRotation_ = rb->moveApplied_ = false;
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    world_->DestroyBody(body);
    tracker_.DeliverPendingExits(true);
}

void PhysicsWorld::ContinuousChanged(Rigidbody2D* rb) {
    if (!rb->body_) return;  // counted when its body is built
    rb->body_->SetBullet(rb->continuous_);
    continuousBodies_ += rb->continuous_ ? 1 : -1;
    world_->SetContinuousPhysics(continuousBodies_ > 0);
}

void PhysicsWorld::RefilterAll() {
    for (Collider2D* c : colliders_) c->fixture_->Refilter();
}

// --- the step ----------------------------------------------------------------------------------

void PhysicsWorld::SyncIn() {
    Flush();
    for (Rigidbody2D* rb : bodies_) {
        Transform* t = rb->transform();
        if (!t->hasChanged) continue;
        if (PushPose(rb->body_, t)) {
            const b2Vec2 p = rb->body_->GetPosition();
            rb->lastPosition_ = {p.x, p.y};
            rb->lastAngle_ = rb->body_->GetAngle();
        }
    }
    tracker_.set_endMode(ContactTracker::EndMode::Suspend);
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D* c = colliders_[i];
        const int layer = c->gameObject()->layer;
        if (layer != c->layer_) {
            c->layer_ = layer;
            c->fixture_->Refilter();
        }
        Transform* t = c->transform();
        if (!t->hasChanged) continue;
        if (ParentChainHash(t) != c->chainHash_) {
            MarkPending(c);
            continue;
        }
        Transform* frame = t;
        if (c->rb_) frame = c->rb_->transform();
        else PushPose(c->ownBody_, t);
        ShapeGeometry g;
        ComputeGeometry(c, frame, g);
        if (!g.Same(c->geom_)) RebuildFixture(c, g);
    }
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    Flush();
}

bool PhysicsWorld::Step(float dt) {
    if (stepping_ || dt <= 0) return false;
    const float inv = 1.f / dt;
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->hasMove_ && !rb->hasMoveRotation_) continue;
        b2Body* b = rb->body_;
        if (rb->type_ == RigidbodyType2D::Static) {
            rb->hasMove_ = rb->hasMoveRotation_ = false;
            continue;
        }
        rb->savedVelocity_ = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
        rb->savedAngularVelocity_ = b->GetAngularVelocity();
        if (rb->hasMove_) {
            const b2Vec2 p = b->GetPosition();
            b->SetLinearVelocity(b2Vec2((rb->moveTarget_.x - p.x) * inv, (rb->moveTarget_.y - p.y) * inv));
        }
        if (rb->hasMoveRotation_) b->SetAngularVelocity(AngleDelta(rb->moveRotationTarget_, b->GetAngle()) * inv);
        // While moved, neither gravity nor drag acts on the body.
        if (b->GetType() == b2_dynamicBody && !rb->backed_) {
            b->SetGravityScale(0);
            b->SetLinearDamping(0);
        }
        rb->moveApplied_ = true;
        rb->hasMove_ = rb->hasMoveRotation_ = false;
    }
    stepping_ = true;
    tracker_.set_inStep(true);
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    tracker_.set_inStep(false);
    stepping_ = false;
    tracker_.StepDone();
    SyncOut();
    return true;
}

void PhysicsWorld::SyncOut() {
    for (Rigidbody2D* rb : bodies_) {
        b2Body* b = rb->body_;
        if (rb->moveApplied_) {
            rb->moveApplied_ = false;
            b->SetLinearVelocity(b2Vec2(rb->savedVelocity_.x, rb->savedVelocity_.y));
            b->SetAngularVelocity(rb->savedAngularVelocity_);
            if (b->GetType() == b2_dynamicBody && !rb->backed_) {
                b->SetGravityScale(rb->gravityScale_);
                b->SetLinearDamping(rb->linearDrag_);
            }
        }
        if (b->GetType() == b2_staticBody) continue;
        const b2Vec2 p = b->GetPosition();
        const float a = b->GetAngle();
        Transform* t = rb->transform();
        if (p.x != rb->lastPosition_.x || p.y != rb->lastPosition_.y) {
            rb->lastPosition_ = {p.x, p.y};
            if (!t->parent()) {
                const Vector3 lp = t->localPosition();
                t->set_localPosition({p.x, p.y, lp.z});
            } else {
                const Vector3 wp = t->position();
                t->set_position({p.x, p.y, wp.z});
            }
        }
        if (a != rb->lastAngle_) {
            rb->lastAngle_ = a;
            const Vector3 e = t->eulerAngles();
            t->set_eulerAngles({e.x, e.y, a * Mathf::Rad2Deg});
        }
    }
    // Everything physics placed is in sync now.
    for (Rigidbody2D* rb : bodies_) rb->transform()->hasChanged = false;
    for (Collider2D* c : colliders_) c->transform()->hasChanged = false;
}

} // namespace ef::physics_detail
