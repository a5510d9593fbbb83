#pragma once
// Internal: the Box2D world and the bookkeeping between components and Box2D objects.
// The world keeps one record per Rigidbody2D and per Collider2D (PhysicsState.h), pooled and reached
// by the handle the component holds; the lists below name records, not components.
// Bodies and fixtures are built lazily (Flush: before a step and before a query), so that the order
// in which a template's components wake up does not matter. Removals happen at once, because their
// exit callbacks must run while both colliders still exist.
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/CrowdBodies.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/ShapeGeometry.h"
#include "engine/physics/StatePool.h"

namespace ef {
class Transform;
namespace physics_detail {

class PhysicsWorld {
public:
    // Never destroyed: components may still be torn down during static destruction.
    static PhysicsWorld& Get() { return instance_ ? *instance_ : Create(); }

    b2World& world() { return *world_; }
    ContactTracker& contacts() { return tracker_; }
    const CrowdBodies& crowd() const { return crowd_; }

    // Records: taken when a component is made, given back when it is gone.
    int AcquireBody(Rigidbody2D* rb);
    void ReleaseBody(int handle) { bodyStates_.Release(handle); }
    int AcquireCollider(Collider2D* c);
    void ReleaseCollider(int handle) { colliderStates_.Release(handle); }
    BodyState& body(int handle) { return bodyStates_[handle]; }
    ColliderState& collider(int handle) { return colliderStates_[handle]; }
    BodyState& state(const Rigidbody2D* rb) { return bodyStates_[rb->stateHandle()]; }
    ColliderState& state(const Collider2D* c) { return colliderStates_[c->stateHandle()]; }

    // Active, simulated, alive and not being destroyed: the body belongs in the simulation.
    static bool WantsBody(const BodyState& s);
    // In the simulation: a Box2D body, or a member of the crowd.
    static bool InWorld(const BodyState& s) { return s.body || s.crowdIndex >= 0; }

    // Adds the frame-loop hooks once (Engine::Init does it too; whichever comes first).
    static void EnsureHooks();
    // The nearest live Rigidbody2D at or above the collider's object.
    static Rigidbody2D* FindBody(const Collider2D* c);

    void MarkPending(Collider2D* c);
    void UnmarkPending(Collider2D* c);
    void MarkPending(Rigidbody2D* rb);
    void UnmarkPending(Rigidbody2D* rb);

    // Builds what is pending.
    void Flush();
    // Pushes transforms moved by code; checks scale, parent and layer changes of colliders.
    void SyncIn();
    // MovePosition velocities, the Box2D step, bodies written back to transforms.
    bool Step(float dt);

    // Removes a collider's fixture (and its own body); its contacts end (exits delivered now).
    void RemoveCollider(Collider2D* c);
    // The same without any callback (a collider destroyed outside the normal path).
    void ForgetCollider(Collider2D* c);
    // Removes a body; its colliders are queued to attach again (to another body or their own).
    void RemoveBody(Rigidbody2D* rb);
    // Body type or settings changed (type, fixed rotation, mass...).
    void BodyChanged(Rigidbody2D* rb, bool typeChanged);

    // A body's continuous setting changed (or it joined or left the world with it on).
    void ContinuousChanged(Rigidbody2D* rb);
    int continuousBodies() const { return continuousBodies_; }

    void RefilterAll();
    bool stepping() const { return stepping_; }
    int bodyCount() const { return static_cast<int>(bodies_.size()) + crowd_.size(); }
    std::vector<Collider2D*>& queryScratch() { return queryScratch_; }

private:
    PhysicsWorld();
    static PhysicsWorld& Create();
    void MarkPending(ColliderState& c);
    void UnmarkPending(ColliderState& c);
    void MarkPending(BodyState& rb);
    void UnmarkPending(BodyState& rb);
    void BuildBody(BodyState& rb);
    void AttachCollider(ColliderState& c);
    void AttachCrowdShape(ColliderState& c, BodyState& member);
    void DetachCrowdShape(ColliderState& c);
    void DetachFixture(ColliderState& c);
    void DestroyOwnBody(ColliderState& c);
    void UpdateBodyKind(BodyState& rb);
    void ApplyMass(BodyState& rb);
    void ComputeGeometry(const Collider2D* c, Transform* frame, ShapeGeometry& g) const;
    b2Fixture* CreateFixture(const Collider2D* c, b2Body* body, const ShapeGeometry& g);
    void RebuildFixture(ColliderState& c, const ShapeGeometry& g);
    void SyncOut();
    void AddBuilt(ColliderState& c);
    void RemoveBuilt(ColliderState& c);
    void Touch(BodyState& rb);
    void Touch(Rigidbody2D* rb) { Touch(state(rb)); }
    void Untouch(BodyState& rb);

    static inline PhysicsWorld* instance_ = nullptr;
    // The pools come first: the tracker reads collider records.
    StatePool<BodyState> bodyStates_;
    StatePool<ColliderState> colliderStates_;
    std::unique_ptr<b2World> world_;
    ContactTracker tracker_;
    CrowdBodies crowd_;
    std::vector<BodyState*> bodies_;            // with a Box2D body
    std::vector<ColliderState*> colliders_;     // with a fixture
    std::vector<BodyState*> pendingBodies_;
    std::vector<ColliderState*> pendingColliders_;
    std::vector<BodyState*> touchedBodies_;
    std::vector<Collider2D*> scratch_;
    std::vector<Collider2D*> queryScratch_;
    bool stepping_ = false;
    bool flushing_ = false;
    int continuousBodies_ = 0;
};

// Hash of the parent chain of a transform (a reparent anywhere above changes it).
std::uint32_t ParentChainHash(const Transform* t);

inline Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

} // namespace physics_detail
} // namespace ef
