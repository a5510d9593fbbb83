#pragma once
// Internal: the Box2D world and the bookkeeping between components and Box2D objects.
// Bodies and fixtures are built lazily (Flush: before a step and before a query), so that the order
// in which a template's components wake up does not matter. Removals happen at once, because their
// exit callbacks must run while both colliders still exist.
#include <cstdint>
#include <memory>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/ShapeGeometry.h"

namespace ef {
class Collider2D;
class Rigidbody2D;
class Transform;
namespace physics_detail {

class PhysicsWorld {
public:
    static PhysicsWorld& Get();

    b2World& world() { return *world_; }
    ContactTracker& contacts() { return tracker_; }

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
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    std::vector<Collider2D*>& queryScratch() { return queryScratch_; }

private:
    PhysicsWorld();
    void BuildBody(Rigidbody2D* rb);
    void AttachCollider(Collider2D* c);
    void DetachFixture(Collider2D* c);
    void UpdateBodyKind(Rigidbody2D* rb);
    void ApplyMass(Rigidbody2D* rb);
    void ComputeGeometry(Collider2D* c, Transform* frame, ShapeGeometry& g) const;
    b2Fixture* CreateFixture(Collider2D* c, b2Body* body, const ShapeGeometry& g);
    void RebuildFixture(Collider2D* c, const ShapeGeometry& g);
    void SyncOut();
    void AddBuilt(Collider2D* c);
    void RemoveBuilt(Collider2D* c);
    void Touch(Rigidbody2D* rb);
    void Untouch(Rigidbody2D* rb);

    std::unique_ptr<b2World> world_;
    ContactTracker tracker_;
    std::vector<Rigidbody2D*> bodies_;          // with a Box2D body
    std::vector<Collider2D*> colliders_;        // with a fixture
    std::vector<Rigidbody2D*> pendingBodies_;
    std::vector<Collider2D*> pendingColliders_;
    std::vector<Rigidbody2D*> touchedBodies_;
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
