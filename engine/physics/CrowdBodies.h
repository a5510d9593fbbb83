#pragma once
// Internal: the bodies of a crowd, simulated outside Box2D.
//
// A crowd of thousands of circles costs Box2D most of a step even when its members never touch one
// another: every member is an island of its own, with its own timers and solver set-up, and every
// move re-queries the broad-phase tree full of other members. A Rigidbody2D marked `crowd` gets no
// Box2D body; the crowd moves it (its MovePosition, or its velocity), pushes it out of the solid
// colliders of the Box2D world it touches (sharing the push by mass with a dynamic body), and finds
// its contacts with Box2D's colliders through a uniform grid of its own. The contacts go to the
// world's contact tracker like Box2D's, so behaviours hear the same callbacks.
//
// Members of a crowd never touch one another, whatever the layer matrix says: a crowd that must keep
// apart does it itself (it is far cheaper than pair contacts). A member's shape is one circle on the
// body's own object.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Math.h"

namespace ef {
class Collider2D;
class CircleCollider2D;
namespace physics_detail {

struct BodyState;
struct ColliderState;
class ContactTracker;
struct CrowdContact;

class CrowdBodies {
public:
    // Box2D's allowed overlap: a member pressing on a solid collider rests this far inside it, so
    // the contact stays touching from one step to the next.
    static constexpr float kSlop = 0.005f;
    // The largest push out of a solid collider in one step (a member put inside one eases out).
    static constexpr float kMaxPush = 0.2f;
    // The largest move in one step (as Box2D caps it).
    static constexpr float kMaxTranslation = 2.f;

    explicit CrowdBodies(float cellSize = 1.f) : cell_(cellSize) {}

    void Join(BodyState& body);
    void Leave(BodyState& body);
    // The member's circle; `shape` must be a circle on the body's own object.
    void AttachShape(BodyState& body, ColliderState& shape);
    void DetachShape(BodyState* body, ColliderState& shape);

    int size() const { return static_cast<int>(members_.size()); }
    const std::vector<BodyState*>& members() const { return members_; }

    // One step: moves every member, pushes it out of the solid colliders in `colliders` (those with
    // a Box2D fixture), writes the members' transforms and books the touching pairs in `tracker`.
    void Step(float dt, b2Vec2 gravity, const std::vector<ColliderState*>& colliders, ContactTracker& tracker);

    // The members' circles that overlap the circle, on a layer of `layerMask`, appended to `out`:
    // where the last step left them, and those that joined since where they are now.
    void Query(Vector2 point, float radius, int layerMask, bool hitTriggers, std::vector<Collider2D*>& out) const;

private:
    struct Entry {
        ColliderState* shape;
        BodyState* body;
        std::uint32_t serial;  // the shape's membership when indexed
        std::int32_t cx, cy;   // its cell
    };

    void Move(float dt, b2Vec2 gravity);
    void Index();
    template <class Visit>
    void ForEachNear(float lx, float ly, float ux, float uy, Visit&& visit) const;
    void Resolve(const std::vector<ColliderState*>& colliders);
    void WriteBack();
    void Detect(const std::vector<ColliderState*>& colliders, ContactTracker& tracker);
    std::uint32_t Bucket(std::int32_t cx, std::int32_t cy) const;
    std::int32_t CellOf(float v) const;

    float cell_;
    std::vector<BodyState*> members_;
    std::vector<ColliderState*> joined_;  // shapes attached since the last step (not indexed yet)
    // The last step's index: entries sorted by bucket, their centres and radii.
    std::vector<Entry> entries_;
    std::vector<Vector2> centre_;
    std::vector<float> radius_;
    std::vector<int> start_;  // bucket -> first entry (size buckets + 1)
    std::vector<std::uint32_t> bucketOf_;
    std::vector<Entry> sortScratch_;
    std::vector<Vector2> centreScratch_;
    std::vector<float> radiusScratch_;
    std::uint32_t mask_ = 0;
    float maxRadius_ = 0;
    std::uint32_t layers_ = 0;  // layers of the indexed members
    struct Push {
        b2Body* body;
        b2Vec2 by;
    };
    std::vector<Push> pushes_;  // shares of the pushes taken by dynamic Box2D bodies
};

} // namespace physics_detail
} // namespace ef
