#pragma once
// Internal: what the physics world keeps for each Rigidbody2D and Collider2D - the Box2D objects,
// the slots in the world's lists and the values carried between steps. A component holds its
// settings and the handle of its record (PhysicsWorld::body / collider); the world builds, steps
// and tears down through the records, and a component touches only its own.
#include <cstdint>
#include <utility>

#include "engine/core/Math.h"
#include "engine/physics/ReceiverCache.h"
#include "engine/physics/ShapeGeometry.h"

class b2Body;
class b2Fixture;

namespace ef {
class Collider2D;
class GameObject;
class Rigidbody2D;
namespace physics_detail {

struct ColliderState;

struct BodyState {
    BodyState() = default;

    Rigidbody2D* owner = nullptr;
    GameObject* object = nullptr;  // the owner's object, noted when the body is built (for the step's loops)
    b2Body* body = nullptr;        // while in the simulation

    // Values kept while there is no Box2D body.
    Vector2 velocity{};
    float angularVelocity = 0;  // radians per second

    // MovePosition / MoveRotation for the coming step, and the velocities they stand in for.
    bool hasMove = false, hasMoveRotation = false, moveApplied = false;
    Vector2 moveTarget{};
    float moveRotationTarget = 0;  // radians
    Vector2 savedVelocity{};
    float savedAngularVelocity = 0;

    bool backed = false;      // simulated as a dynamic body nothing pushes (a kinematic/static body of triggers only)
    bool active = false;      // the component is active in the hierarchy
    bool destroying = false;  // the component is on its way out
    bool touched = false;     // fixtures changed; kind and mass are updated at the end of the flush
    int listIndex = -1;       // slot in the world's list of bodies
    int pendingIndex = -1;    // slot in the world's list of bodies to build
    int crowdIndex = -1;      // slot in the crowd while a crowd member (then there is no Box2D body)
    ColliderState* crowdShape = nullptr;  // a crowd member's circle
    Vector2 force{};          // a crowd member's forces for the coming step
    Vector2 lastPosition{};   // the pose last written to or read from the transform
    float lastAngle = 0;
    ReceiverCache receivers;

    // Back to the state of a fresh record; the receiver list keeps its room.
    void Reset() { *this = BodyState(Recycled(receivers)); }

private:
    explicit BodyState(ReceiverCache&& keep) : receivers(std::move(keep)) {}
    static ReceiverCache&& Recycled(ReceiverCache& r) {
        r.Clear();
        return std::move(r);
    }
};

struct ColliderState {
    ColliderState() = default;

    Collider2D* owner = nullptr;
    GameObject* object = nullptr;     // the owner's object, noted when attached (for the step's loops)
    b2Fixture* fixture = nullptr;
    b2Body* ownBody = nullptr;        // the static body of a collider without a Rigidbody2D
    Rigidbody2D* rb = nullptr;        // the body the fixture is on (null for ownBody)
    int listIndex = -1;               // slot in the world's list of built colliders
    int pendingIndex = -1;            // slot in the world's list of colliders to build
    int layer = 0;                    // the object's layer when last filtered
    bool staticKind = true;           // on a static body (own or Rigidbody2D Static): never touches another static one
    std::uint32_t chainHash = 0;      // the parent chain when attached (a reparent re-attaches)
    ShapeGeometry geom;               // the shape as built
    int pairCount = 0;                // contact pairs naming this collider
    std::uint32_t receiversStamp = 0; // delivery round in which receiversAny was last worked out
    bool receiversAny = false;        // its object (or its body's object) has behaviours to call
    bool crowd = false;               // the circle of a crowd member (no fixture: the crowd tests it)
    std::uint32_t crowdSerial = 0;    // names this membership in the crowd's index (0 when not a member)
    ReceiverCache receivers;

    void Reset() { *this = ColliderState(Recycled(receivers)); }

private:
    explicit ColliderState(ReceiverCache&& keep) : receivers(std::move(keep)) {}
    static ReceiverCache&& Recycled(ReceiverCache& r) {
        r.Clear();
        return std::move(r);
    }
};

} // namespace physics_detail
} // namespace ef
