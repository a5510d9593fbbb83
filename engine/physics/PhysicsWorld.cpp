/*
 * Keeps Box2D bodies and fixtures in step with the game's components. Flush turns records marked
 * pending into bodies, then fixtures, then settles the kind and mass of the touched bodies. Around
 * a step, SyncIn pushes moved transforms in, Step runs Box2D and then the crowd, and SyncOut
 * writes the results back and clears the transforms' change flags. Contact ends are suspended
 * while fixtures are being rebuilt and delivered when something really leaves, so the tracker's
 * mode matters whenever a fixture is destroyed. The pending and built lists use swap removal, with
 * the slot stored in the record.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
// Signed shortest turn from b to a, at most half a circle either way. In degrees, from 170 to -170
// the plain difference is -340, and the remainder by 360 gives 20.
float AngleDelta(float a, float b) { return std::remainder(a - b, kTwoPi); }

// Moves a Box2D body to its transform when they disagree (code moved the transform).
bool PushPose(b2Body* body, const Transform* t) {
    const Vector3 p = t->position();
    const float a = WorldAngle(t);
    const b2Vec2 bp = body->GetPosition();
    // Poses pass through degrees and parent transforms on their way back, so tiny differences are
    // expected. Without the tolerance a body that no code moved could be teleported again and
    // again.
    if (std::fabs(p.x - bp.x) <= kPositionEpsilon && std::fabs(p.y - bp.y) <= kPositionEpsilon &&
        std::fabs(AngleDelta(a, body->GetAngle())) <= kAngleEpsilon)
        return false;
    body->SetTransform(b2Vec2(p.x, p.y), a);
    return true;
}

} // namespace

// Folds the address of every ancestor, nearest first, into one number, so a differing result
// reveals a changed parent anywhere up the chain. The object's own transform is not included, and
// a root returns the starting value.
std::uint32_t ParentChainHash(const Transform* t) {
    std::uint32_t h = 2166136261u;
    for (const Transform* p = t->parent(); p; p = p->parent()) {
        const auto bits = reinterpret_cast<std::uintptr_t>(p);
        h = (h ^ static_cast<std::uint32_t>(bits >> 4)) * 16777619u;
        h = (h ^ static_cast<std::uint32_t>(static_cast<std::uint64_t>(bits) >> 36)) * 16777619u;
    }
    return h;
}

PhysicsWorld& PhysicsWorld::Create() {
    instance_ = new PhysicsWorld();
    return *instance_;
}

PhysicsWorld::PhysicsWorld() : tracker_(*this) {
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

int PhysicsWorld::AcquireBody(Rigidbody2D* rb) {
    const int h = bodyStates_.Acquire();
    bodyStates_[h].owner = rb;
    return h;
}

int PhysicsWorld::AcquireCollider(Collider2D* c) {
    const int h = colliderStates_.Acquire();
    colliderStates_[h].owner = c;
    return h;
}

bool PhysicsWorld::WantsBody(const BodyState& s) {
    return s.active && s.owner->simulated() && !s.destroying && s.owner->IsAlive();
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

// The search starts on the collider's own object and climbs, so the nearest body wins. An inactive
// or unsimulated body is still returned, and AttachCollider then leaves the collider without a
// fixture instead of giving it a body of its own; one being destroyed is passed over.
Rigidbody2D* PhysicsWorld::FindBody(const Collider2D* c) {
    PhysicsWorld& w = Get();
    for (const Transform* t = c->transform(); t; t = t->parent()) {
        for (const auto& comp : t->gameObject()->components()) {
            auto* rb = dynamic_cast<Rigidbody2D*>(comp.get());
            if (rb && rb->IsAlive() && !w.state(rb).destroying) return rb;
        }
    }
    return nullptr;
}

// --- pending lists -----------------------------------------------------------------------------

void PhysicsWorld::MarkPending(Collider2D* c) { MarkPending(state(c)); }
void PhysicsWorld::UnmarkPending(Collider2D* c) { UnmarkPending(state(c)); }
void PhysicsWorld::MarkPending(Rigidbody2D* rb) { MarkPending(state(rb)); }
void PhysicsWorld::UnmarkPending(Rigidbody2D* rb) { UnmarkPending(state(rb)); }

void PhysicsWorld::MarkPending(ColliderState& c) {
    if (c.pendingIndex >= 0) return;
    c.pendingIndex = static_cast<int>(pendingColliders_.size());
    pendingColliders_.push_back(&c);
}

// Swap removal: the last entry takes the freed slot and learns its new index, so list order is not
// kept. The index of c is cleared last because c may itself be the last entry, in which case it
// has just been set again.
void PhysicsWorld::UnmarkPending(ColliderState& c) {
    const int i = c.pendingIndex;
    if (i < 0) return;
    ColliderState* last = pendingColliders_.back();
    pendingColliders_[static_cast<std::size_t>(i)] = last;
    last->pendingIndex = i;
    pendingColliders_.pop_back();
    c.pendingIndex = -1;
}

void PhysicsWorld::MarkPending(BodyState& rb) {
    if (rb.pendingIndex >= 0) return;
    rb.pendingIndex = static_cast<int>(pendingBodies_.size());
    pendingBodies_.push_back(&rb);
}

void PhysicsWorld::UnmarkPending(BodyState& rb) {
    const int i = rb.pendingIndex;
    if (i < 0) return;
    BodyState* last = pendingBodies_.back();
    pendingBodies_[static_cast<std::size_t>(i)] = last;
    last->pendingIndex = i;
    pendingBodies_.pop_back();
    rb.pendingIndex = -1;
}

void PhysicsWorld::AddBuilt(ColliderState& c) {
    if (c.listIndex >= 0) return;
    c.listIndex = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
}

void PhysicsWorld::RemoveBuilt(ColliderState& c) {
    const int i = c.listIndex;
    if (i < 0) return;
    ColliderState* last = colliders_.back();
    colliders_[static_cast<std::size_t>(i)] = last;
    last->listIndex = i;
    colliders_.pop_back();
    c.listIndex = -1;
}

// The flag mirrors membership in touchedBodies_, so a body is listed once however many fixtures
// change, and Untouch can rely on finding it.
void PhysicsWorld::Touch(BodyState& rb) {
    if (rb.touched) return;
    rb.touched = true;
    touchedBodies_.push_back(&rb);
}

void PhysicsWorld::Untouch(BodyState& rb) {
    if (!rb.touched) return;
    rb.touched = false;
    touchedBodies_.erase(std::find(touchedBodies_.begin(), touchedBodies_.end(), &rb));
}

// --- building ----------------------------------------------------------------------------------

void PhysicsWorld::Flush() {
    // Box2D forbids creating or destroying bodies and fixtures during its step, and a nested flush
    // would disturb the lists being worked through; pending work stays listed for a later call.
    if (flushing_ || stepping_) return;
    if (pendingBodies_.empty() && pendingColliders_.empty() && touchedBodies_.empty()) return;
    flushing_ = true;
    // Rebuilding keeps contacts alive: a fixture that touches again in the next step is the same contact.
    tracker_.set_endMode(ContactTracker::EndMode::Suspend);
    // Bodies go first so that a collider finds its body already built. BuildBody marks colliders
    // pending, so the outer loop runs until both lists are empty, and the inner collider loop
    // gives way as soon as a body is pending.
    while (!pendingBodies_.empty() || !pendingColliders_.empty()) {
        while (!pendingBodies_.empty()) {
            BodyState* rb = pendingBodies_.back();
            pendingBodies_.pop_back();
            rb->pendingIndex = -1;
            if (WantsBody(*rb) && !rb->body) BuildBody(*rb);
        }
        while (!pendingColliders_.empty() && pendingBodies_.empty()) {
            ColliderState* c = pendingColliders_.back();
            pendingColliders_.pop_back();
            c->pendingIndex = -1;
            AttachCollider(*c);
        }
    }
    // Done once, after the fixtures are in place, since kind and mass depend on the whole set.
    // UpdateBodyKind does not call Touch, so the list does not grow under the loop.
    for (BodyState* rb : touchedBodies_) {
        rb->touched = false;
        if (rb->body) UpdateBodyKind(*rb);
    }
    touchedBodies_.clear();
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    flushing_ = false;
}

void PhysicsWorld::BuildBody(BodyState& s) {
    const Rigidbody2D* rb = s.owner;
    Transform* t = rb->transform();
    if (rb->crowd()) {
        // No Box2D body: the crowd moves it, and its circle joins when the colliders attach.
        s.object = rb->gameObject();
        crowd_.Join(s);
        scratch_.clear();
        rb->gameObject()->GetComponentsInChildren<Collider2D>(scratch_, false);
        for (Collider2D* c : scratch_)
            if (c->isActiveAndEnabled()) MarkPending(state(c));
        return;
    }
    const RigidbodyType2D type = rb->bodyType();
    b2BodyDef def;
    def.type = type == RigidbodyType2D::Dynamic ? b2_dynamicBody
             : type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
    const Vector3 p = t->position();
    def.position.Set(p.x, p.y);
    def.angle = WorldAngle(t);
    if (type != RigidbodyType2D::Static) {
        def.linearVelocity.Set(s.velocity.x, s.velocity.y);
        def.angularVelocity = s.angularVelocity;
    }
    def.gravityScale = rb->gravityScale();
    def.fixedRotation = rb->fixedRotation();
    def.linearDamping = rb->drag();
    def.angularDamping = rb->angularDrag();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(rb);
    def.bullet = rb->continuous();
    s.body = world_->CreateBody(&def);
    s.object = rb->gameObject();
    s.backed = false;
    // Box2D's continuous setting belongs to the whole world, so the bodies that want it are
    // counted; RemoveBody and ContinuousChanged keep the same count.
    if (rb->continuous()) {
        ++continuousBodies_;
        world_->SetContinuousPhysics(true);
    }
    s.lastPosition = {p.x, p.y};
    s.lastAngle = def.angle;
    s.listIndex = static_cast<int>(bodies_.size());
    bodies_.push_back(&s);
    // There are no fixtures yet; marking the body makes the flush settle its kind and mass once
    // its colliders have been attached.
    Touch(s);
    // Colliders below now belong to this body (they may have been on their own static bodies).
    scratch_.clear();
    rb->gameObject()->GetComponentsInChildren<Collider2D>(scratch_, false);
    for (Collider2D* c : scratch_)
        if (c->isActiveAndEnabled()) MarkPending(state(c));
}

// Expresses the collider in the frame of the body that carries it. The world centre minus the
// frame's origin is turned back by the frame's angle: with a frame at 90 degrees and a centre one
// unit above it, cos is 0 and sin is 1, so the local centre is (1, 0). Scale goes into the extents
// and the centre, so a rescaled object shows up as different geometry.
void PhysicsWorld::ComputeGeometry(const Collider2D* c, Transform* frame, ShapeGeometry& g) const {
    Transform* ct = c->transform();
    const Vector3 s = ct->lossyScale();
    c->Extents({std::fabs(s.x), std::fabs(s.y)}, g);
    const Vector2 offset = c->offset();
    const Vector3 centre = ct->TransformPoint(Vector3(offset.x, offset.y, 0));
    const Vector3 origin = frame->position();
    const float fa = WorldAngle(frame);
    const float cs = std::cos(fa), sn = std::sin(fa);
    const float dx = centre.x - origin.x, dy = centre.y - origin.y;
    g.cx = cs * dx + sn * dy;
    g.cy = -sn * dx + cs * dy;
    g.angle = ct == frame ? 0.f : AngleDelta(WorldAngle(ct), fa);
}

b2Fixture* PhysicsWorld::CreateFixture(const Collider2D* c, b2Body* body, const ShapeGeometry& g) {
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
    // A density of 1 only provides proportions, which ApplyMass scales to the configured mass.
    // Box2D copies the shape, so the local ones may go out of scope.
    def.density = 1;
    def.friction = c->friction();
    def.restitution = c->bounciness();
    def.isSensor = c->isTrigger();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(c);
    return body->CreateFixture(&def);
}

// Needs an existing fixture. The collider keeps its slot in colliders_, which lets SyncIn call
// this while walking that list; friction, bounciness and the trigger flag are read afresh.
void PhysicsWorld::RebuildFixture(ColliderState& c, const ShapeGeometry& g) {
    b2Body* body = c.fixture->GetBody();
    body->DestroyFixture(c.fixture);
    c.fixture = CreateFixture(c.owner, body, g);
    c.geom = g;
    if (c.rb) Touch(c.rb);
}

void PhysicsWorld::DetachFixture(ColliderState& c) {
    if (!c.fixture) return;
    b2Body* body = c.fixture->GetBody();
    body->DestroyFixture(c.fixture);
    c.fixture = nullptr;
    RemoveBuilt(c);
    if (c.rb) {
        BodyState& rb = state(c.rb);
        if (rb.body == body) Touch(rb);
    }
}

// Destroying a Box2D body takes its fixtures with it, so callers detach the fixture first to keep
// c.fixture from dangling.
void PhysicsWorld::DestroyOwnBody(ColliderState& c) {
    if (!c.ownBody) return;
    world_->DestroyBody(c.ownBody);
    c.ownBody = nullptr;
}

// Brings a collider into line with where it belongs now: on its nearest Rigidbody2D, in the crowd,
// or on a body of its own. It can be repeated, since a fixture already in the right place is kept,
// contacts included, unless its geometry changed.
void PhysicsWorld::AttachCollider(ColliderState& c) {
    Collider2D* collider = c.owner;
    if (!collider->IsAlive() || !collider->isActiveAndEnabled()) {
        DetachFixture(c);
        return;
    }
    Rigidbody2D* rb = FindBody(collider);
    BodyState* rs = rb ? &state(rb) : nullptr;
    b2Body* target = nullptr;
    Transform* frame = collider->transform();
    if (rs) {
        // A body that is wanted but not built yet is built here and taken off the pending list.
        // BuildBody marks this collider pending again, and the second attach then finds its
        // fixture in place.
        if (!InWorld(*rs) && WantsBody(*rs)) {
            UnmarkPending(*rs);
            BuildBody(*rs);
        }
        if (!InWorld(*rs)) {
            // On a body that is out of the simulation: no fixture until it comes back.
            DetachFixture(c);
            DestroyOwnBody(c);
            DetachCrowdShape(c);
            c.rb = rb;
            return;
        }
        if (rs->crowdIndex >= 0) {
            AttachCrowdShape(c, *rs);
            return;
        }
        target = rs->body;
        frame = rb->transform();
    }
    // This looks up the old member through c.rb, so it must come before c.rb is changed below.
    DetachCrowdShape(c);
    ShapeGeometry g;
    ComputeGeometry(collider, frame, g);
    c.object = collider->gameObject();
    c.layer = c.object->layer;
    c.chainHash = ParentChainHash(collider->transform());
    c.staticKind = !rb || rb->bodyType() == RigidbodyType2D::Static;

    if (rb && c.fixture && c.fixture->GetBody() == target) {
        if (!g.Same(c.geom)) RebuildFixture(c, g);
        return;
    }
    if (!rb && c.fixture && c.ownBody && c.fixture->GetBody() == c.ownBody) {
        PushPose(c.ownBody, collider->transform());
        if (!g.Same(c.geom)) RebuildFixture(c, g);
        return;
    }
    DetachFixture(c);
    if (rb) {
        DestroyOwnBody(c);
    } else {
        // A body of its own; a trigger one is simulated as a dynamic body nothing pushes, so that it
        // also notices kinematic and static colliders (Box2D only pairs bodies when one is dynamic).
        const b2BodyType want = collider->isTrigger() ? b2_dynamicBody : b2_staticBody;
        if (c.ownBody && c.ownBody->GetType() != want) DestroyOwnBody(c);
        if (!c.ownBody) {
            b2BodyDef def;
            def.type = want;
            const Vector3 p = frame->position();
            def.position.Set(p.x, p.y);
            def.angle = WorldAngle(frame);
            def.gravityScale = 0;
            c.ownBody = world_->CreateBody(&def);
        } else {
            PushPose(c.ownBody, collider->transform());
        }
        target = c.ownBody;
    }
    c.rb = rb;
    c.fixture = CreateFixture(collider, target, g);
    c.geom = g;
    AddBuilt(c);
    if (rs) Touch(*rs);
}

void PhysicsWorld::AttachCrowdShape(ColliderState& c, BodyState& member) {
    DetachFixture(c);
    DestroyOwnBody(c);
    Collider2D* collider = c.owner;
    c.object = collider->gameObject();
    c.layer = c.object->layer;
    c.chainHash = ParentChainHash(collider->transform());
    c.staticKind = member.owner->bodyType() == RigidbodyType2D::Static;
    c.rb = member.owner;
    if (c.crowd) return;
    const bool circle = dynamic_cast<const CircleCollider2D*>(collider) != nullptr;
    const bool own = c.object == member.owner->gameObject();
    if (!circle || !own || (member.crowdShape && member.crowdShape != &c)) {
        Log::Warning("physics: the crowd body of '" + member.owner->gameObject()->name +
                     "' takes one circle collider on its own object; '" + c.object->name + "' is left out");
        return;
    }
    crowd_.AttachShape(member, c);
}

void PhysicsWorld::DetachCrowdShape(ColliderState& c) {
    if (!c.crowd) return;
    BodyState* member = c.rb ? &state(c.rb) : nullptr;
    crowd_.DetachShape(member, c);
    tracker_.EndCrowdPairs(c);
}

// Picks the Box2D type from the component's setting and the fixtures present. A kinematic or
// static body whose fixtures are all sensors runs as a dynamic one, flagged backed, with gravity
// and damping off; adding one solid collider turns it back, and a body with no fixtures keeps its
// own type.
void PhysicsWorld::UpdateBodyKind(BodyState& s) {
    const Rigidbody2D* rb = s.owner;
    const RigidbodyType2D type = rb->bodyType();
    b2Body* b = s.body;
    bool any = false, solid = false;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        any = true;
        if (!f->IsSensor()) solid = true;
    }
    b2BodyType want;
    bool backed = false;
    if (type == RigidbodyType2D::Dynamic) {
        want = b2_dynamicBody;
    } else if (any && !solid) {
        // Triggers only: a dynamic body that nothing pushes, so it pairs with kinematic and static ones.
        want = b2_dynamicBody;
        backed = true;
    } else {
        want = type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
    }
    // A type change makes Box2D drop the body's contacts, so Flush and BodyChanged suspend contact
    // ends around this method.
    if (b->GetType() != want) b->SetType(want);
    s.backed = backed;
    if (want == b2_dynamicBody && !backed) {
        b->SetGravityScale(rb->gravityScale());
        b->SetLinearDamping(rb->drag());
        b->SetAngularDamping(rb->angularDrag());
        if (b->IsFixedRotation() != rb->fixedRotation()) b->SetFixedRotation(rb->fixedRotation());
        // Comes last because changing the type or the fixed rotation makes Box2D recompute the
        // mass from the fixtures; ApplyMass also reads s.backed, set above.
        ApplyMass(s);
    } else {
        b->SetGravityScale(0);
        b->SetLinearDamping(0);
        b->SetAngularDamping(0);
        if (b->IsFixedRotation()) b->SetFixedRotation(false);
    }
    // A static body of triggers is dynamic in Box2D, so a leftover velocity would make it drift.
    if (type == RigidbodyType2D::Static) {
        b->SetLinearVelocity(b2Vec2_zero);
        b->SetAngularVelocity(0);
    }
}

void PhysicsWorld::ApplyMass(BodyState& s) {
    b2Body* b = s.body;
    if (b->GetType() != b2_dynamicBody || s.backed) return;
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    if (md.mass <= 0) return;
    const float mass = s.owner->mass();
    // For a fixed shape, inertia grows in proportion to mass: a 2 by 1 box at density 1 has mass
    // 2, so a configured mass of 10 gives a scale of 5 and five times the inertia.
    const float scale = mass / md.mass;
    md.mass = mass;
    md.I *= scale;
    b->SetMassData(&md);
}

void PhysicsWorld::BodyChanged(Rigidbody2D* rb, bool typeChanged) {
    BodyState& s = state(rb);
    if (!s.body) return;
    tracker_.set_endMode(ContactTracker::EndMode::Suspend);
    if (typeChanged) {
        for (b2Fixture* f = s.body->GetFixtureList(); f; f = f->GetNext()) {
            state(ColliderOf(f)).staticKind = rb->bodyType() == RigidbodyType2D::Static;
            f->Refilter();
        }
    }
    UpdateBodyKind(s);
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
}

// --- removal -----------------------------------------------------------------------------------

void PhysicsWorld::RemoveCollider(Collider2D* collider) {
    ColliderState& c = state(collider);
    UnmarkPending(c);
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    DetachCrowdShape(c);
    // A collider with a fixture can have pairs with crowd members too; Box2D knows nothing of
    // those, so destroying the fixture would not end them.
    tracker_.EndCrowdPairs(c);
    DetachFixture(c);
    DestroyOwnBody(c);
    tracker_.DeliverPendingExits(true);
}

void PhysicsWorld::ForgetCollider(Collider2D* collider) {
    ColliderState& c = state(collider);
    if (c.crowd) crowd_.DetachShape(c.rb ? &state(c.rb) : nullptr, c);
    tracker_.Forget(collider);
    UnmarkPending(c);
    DetachFixture(c);
    DestroyOwnBody(c);
}

// Takes the body out of the simulation and marks its still active colliders pending, so that the
// next flush finds them a new place. Stored velocity and pending moves are discarded.
void PhysicsWorld::RemoveBody(Rigidbody2D* rb) {
    BodyState& s = state(rb);
    UnmarkPending(s);
    Untouch(s);
    if (s.crowdIndex >= 0) {
        ColliderState* shape = s.crowdShape;
        tracker_.set_endMode(ContactTracker::EndMode::Deliver);
        crowd_.Leave(s);
        s.velocity = {};
        s.angularVelocity = 0;
        s.hasMove = s.hasMoveRotation = s.moveApplied = false;
        if (shape) {
            tracker_.EndCrowdPairs(*shape);
            Collider2D* collider = shape->owner;
            if (collider->isActiveAndEnabled() && collider->gameObject()->activeInHierarchy()) MarkPending(*shape);
        }
        tracker_.DeliverPendingExits(true);
        return;
    }
    b2Body* body = s.body;
    if (!body) return;
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* collider = ColliderOf(f);
        ColliderState& c = state(collider);
        tracker_.EndCrowdPairs(c);
        // DestroyBody below frees the fixtures, so the records let go of their pointers
        // beforehand; the body's own fixture list stays intact during the walk.
        c.fixture = nullptr;
        RemoveBuilt(c);
        // Still enabled on an active object: it goes to another body or one of its own.
        if (collider->isActiveAndEnabled() && collider->gameObject()->activeInHierarchy()) MarkPending(c);
    }
    const int i = s.listIndex;
    BodyState* last = bodies_.back();
    bodies_[static_cast<std::size_t>(i)] = last;
    last->listIndex = i;
    bodies_.pop_back();
    s.listIndex = -1;
    if (rb->continuous() && --continuousBodies_ == 0) world_->SetContinuousPhysics(false);
    s.body = nullptr;
    s.velocity = {};
    s.angularVelocity = 0;
    s.hasMove = s.hasMoveRotation = s.moveApplied = false;
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    world_->DestroyBody(body);
    tracker_.DeliverPendingExits(true);
}

void PhysicsWorld::ContinuousChanged(Rigidbody2D* rb) {
    BodyState& s = state(rb);
    if (!s.body) return;  // counted when its body is built
    s.body->SetBullet(rb->continuous());
    // Counts a change, so this must be called once per actual flip of the setting; a repeated call
    // would throw the count off.
    continuousBodies_ += rb->continuous() ? 1 : -1;
    world_->SetContinuousPhysics(continuousBodies_ > 0);
}

void PhysicsWorld::RefilterAll() {
    for (ColliderState* c : colliders_) c->fixture->Refilter();
}

// --- the step ----------------------------------------------------------------------------------

void PhysicsWorld::SyncIn() {
    // This flush gives new objects their bodies before poses are compared; the one at the end
    // re-attaches colliders found reparented and updates bodies whose fixtures were rebuilt. The
    // change flags stay set here, and SyncOut clears them after a step.
    Flush();
    for (BodyState* rb : bodies_) {
        Transform* t = rb->object->transform();
        if (!t->hasChanged) continue;
        if (PushPose(rb->body, t)) {
            const b2Vec2 p = rb->body->GetPosition();
            // Recording the pushed pose keeps SyncOut from writing it straight back when the step
            // does not move the body.
            rb->lastPosition = {p.x, p.y};
            rb->lastAngle = rb->body->GetAngle();
        }
    }
    tracker_.set_endMode(ContactTracker::EndMode::Suspend);
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        ColliderState& c = *colliders_[i];
        // Compared even when the transform has not changed, so a layer change alone still
        // refilters the fixture.
        const int layer = c.object->layer;
        if (layer != c.layer) {
            c.layer = layer;
            c.fixture->Refilter();
        }
        Transform* t = c.object->transform();
        if (!t->hasChanged) continue;
        if (ParentChainHash(t) != c.chainHash) {
            MarkPending(c);
            continue;
        }
        Transform* frame = t;
        if (c.rb) frame = c.rb->transform();
        else PushPose(c.ownBody, t);
        // A collider that moved along with its body has the same local geometry and is left alone;
        // one moved or scaled relative to it gets a new fixture.
        ShapeGeometry g;
        ComputeGeometry(c.owner, frame, g);
        if (!g.Same(c.geom)) RebuildFixture(c, g);
    }
    tracker_.set_endMode(ContactTracker::EndMode::Deliver);
    Flush();
}

bool PhysicsWorld::Step(float dt) {
    if (stepping_ || dt <= 0) return false;
    const float inv = 1.f / dt;
    for (BodyState* rb : bodies_) {
        if (!rb->hasMove && !rb->hasMoveRotation) continue;
        b2Body* b = rb->body;
        if (rb->owner->bodyType() == RigidbodyType2D::Static) {
            rb->hasMove = rb->hasMoveRotation = false;
            continue;
        }
        rb->savedVelocity = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
        rb->savedAngularVelocity = b->GetAngularVelocity();
        if (rb->hasMove) {
            const b2Vec2 p = b->GetPosition();
            // A move becomes the velocity that covers the distance in one step: 0.1 units with dt
            // 0.02 gives 0.1 * 50 = 5 units per second. An obstacle can still stop a dynamic body
            // short.
            b->SetLinearVelocity(b2Vec2((rb->moveTarget.x - p.x) * inv, (rb->moveTarget.y - p.y) * inv));
        }
        if (rb->hasMoveRotation) b->SetAngularVelocity(AngleDelta(rb->moveRotationTarget, b->GetAngle()) * inv);
        // While moved, neither gravity nor drag acts on the body.
        if (b->GetType() == b2_dynamicBody && !rb->backed) {
            b->SetGravityScale(0);
            b->SetLinearDamping(0);
        }
        rb->moveApplied = true;
        rb->hasMove = rb->hasMoveRotation = false;
    }
    stepping_ = true;
    tracker_.set_inStep(true);
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    // After Box2D's step, so that the crowd meets the other bodies where they now are.
    crowd_.Step(dt, world_->GetGravity(), colliders_, tracker_);
    tracker_.set_inStep(false);
    stepping_ = false;
    tracker_.StepDone();
    SyncOut();
    return true;
}

void PhysicsWorld::SyncOut() {
    for (BodyState* rb : bodies_) {
        b2Body* b = rb->body;
        if (rb->moveApplied) {
            rb->moveApplied = false;
            // The velocity made up for the move lasts one step; afterwards the body's earlier one
            // returns, with its gravity and drag.
            b->SetLinearVelocity(b2Vec2(rb->savedVelocity.x, rb->savedVelocity.y));
            b->SetAngularVelocity(rb->savedAngularVelocity);
            if (b->GetType() == b2_dynamicBody && !rb->backed) {
                b->SetGravityScale(rb->owner->gravityScale());
                b->SetLinearDamping(rb->owner->drag());
            }
        }
        if (b->GetType() == b2_staticBody) continue;
        const b2Vec2 p = b->GetPosition();
        const float a = b->GetAngle();
        Transform* t = rb->object->transform();
        // An exact comparison is enough, since lastPosition was copied from the same Box2D value;
        // a body that did not move leaves its transform unwritten.
        if (p.x != rb->lastPosition.x || p.y != rb->lastPosition.y) {
            rb->lastPosition = {p.x, p.y};
            if (!t->parent()) {
                const Vector3 lp = t->localPosition();
                t->set_localPosition({p.x, p.y, lp.z});
            } else {
                const Vector3 wp = t->position();
                t->set_position({p.x, p.y, wp.z});
            }
        }
        if (a != rb->lastAngle) {
            rb->lastAngle = a;
            const Vector3 e = t->eulerAngles();
            t->set_eulerAngles({e.x, e.y, a * Mathf::Rad2Deg});
        }
    }
    // Everything physics placed is in sync now.
    for (BodyState* rb : bodies_) rb->object->transform()->hasChanged = false;
    // Colliders without a Rigidbody2D are reached only through this list. Clearing waits until the
    // writes are done, since moving one object also moves those below it.
    for (ColliderState* c : colliders_) c->object->transform()->hasChanged = false;
}

} // namespace ef::physics_detail
