#pragma once
// Internal: the touching collider pairs and their callbacks.
//
// Box2D reports begin/end while it steps (and end when fixtures or bodies go away); the listener only
// books pairs here. The callbacks run later, from Dispatch (after the step) or DeliverPendingExits
// (after an operation that ended contacts outside the step), never inside Box2D. Pairs name colliders
// by pointer and are always resolved before a collider's fixture is gone, so user code that disables,
// deactivates or destroys objects inside a callback only ever sees live colliders.
#include <cstdint>
#include <vector>

#include <box2d/b2_world_callbacks.h>

#include "engine/core/Math.h"

namespace ef {
class Collider2D;
class Behaviour;
struct Collision2D;
namespace physics_detail {
class PhysicsWorld;
struct ColliderState;

// A touching pair found by the crowd (CrowdBodies), which has no Box2D contact: its manifold.
struct CrowdContact {
    int count = 0;      // contact points (0 for a trigger)
    Vector2 normal{};   // from the other collider towards the member
    Vector2 points[2]{};
    float separations[2] = {0, 0};
};

// Open-addressing map from a collider pair key to a pair slot (no allocation once grown).
class PairMap {
public:
    int Find(std::uint64_t key) const;
    void Insert(std::uint64_t key, int value);
    void Erase(std::uint64_t key);
    std::size_t size() const { return count_; }

private:
    std::size_t Home(std::uint64_t key) const;
    void Grow();
    std::vector<std::uint64_t> keys_;  // 0 = empty
    std::vector<int> values_;
    std::size_t count_ = 0;
};

class ContactTracker : public b2ContactListener, public b2ContactFilter {
public:
    enum class State : std::uint8_t { Free, Began, Touching, Ended, Suspended, Exiting };
    enum class EndMode : std::uint8_t {
        Deliver,  // an ended contact waits for Dispatch / DeliverPendingExits
        Suspend,  // a fixture is being rebuilt: the pair survives if the new fixture touches again next step
    };

    explicit ContactTracker(PhysicsWorld& world) : world_(world) {}

    // b2ContactListener / b2ContactFilter
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

    void set_endMode(EndMode m) { endMode_ = m; }
    void set_inStep(bool on) { inStep_ = on; }
    void StepDone() { ++stepCount_; }

    // Enter/Stay/Exit for everything the last step changed.
    void Dispatch();
    // Exit callbacks for pairs ended outside a step; `fixtureLost` also looks for suspended pairs
    // whose collider has just lost its fixture.
    void DeliverPendingExits(bool fixtureLost = false);
    // Drops every pair naming `c` without callbacks (a collider that dies unexpectedly).
    void Forget(Collider2D* c);

    // The crowd's pairs: between Begin and End of a step it names every pair touching now; pairs it
    // did not name have ended.
    void CrowdStepBegin() { if (++crowdStamp_ == 0) crowdStamp_ = 1; }
    void CrowdTouch(ColliderState& member, ColliderState& other, bool trigger, const CrowdContact& contact);
    void CrowdStepEnd();
    // Ends the crowd's pairs naming `c` now (a collider or body leaving); their exits wait for
    // DeliverPendingExits.
    void EndCrowdPairs(ColliderState& c);

    int pairCount() const { return static_cast<int>(map_.size()); }

private:
    struct Pair {
        Collider2D* a = nullptr;  // lower creation index
        Collider2D* b = nullptr;
        ColliderState* as = nullptr;  // their records in the world
        ColliderState* bs = nullptr;
        b2Contact* contact = nullptr;  // while touching
        std::uint64_t key = 0;
        std::uint32_t generation = 0;  // bumped when the slot is freed
        std::uint32_t suspendedAt = 0;
        State state = State::Free;
        bool trigger = false;
        bool crowd = false;            // found by the crowd, not by Box2D
        std::uint32_t crowdSeen = 0;   // the crowd step that last named it
        CrowdContact crowdContact;     // its manifold then, normal from a towards b
        std::uint8_t entered = 0;  // sides (1: a, 2: b) that heard Enter, so Exit is due to them
    };
    enum class Kind { Enter, Stay, Exit };

    int Allocate();
    // A new pair, just begun, booked for both colliders: its slot.
    int Open(Collider2D* a, Collider2D* b, std::uint64_t key, bool trigger);
    void Free(int slot);
    void SetState(Pair& p, State s);
    // Calls one kind of callback on both sides; false when the pair went away meanwhile.
    bool Deliver(int slot, Kind kind);
    bool DeliverSide(int slot, std::uint32_t generation, ColliderState& own, ColliderState& other, Kind kind,
                     bool trigger, b2Contact* contact);
    void Exit(int slot);
    bool HasReceivers(ColliderState& c);
    Vector2 SideVelocity(const ColliderState& c);
    void FillContacts(Collision2D& collision, const Pair& p, const ColliderState& own, b2Contact* contact);
    void BeginRound() { if (depth_++ == 0 && ++round_ == 0) round_ = 1; }
    void EndRound() { --depth_; }

    PhysicsWorld& world_;
    std::vector<Pair> pairs_;
    std::vector<int> free_;
    PairMap map_;
    EndMode endMode_ = EndMode::Deliver;
    std::uint32_t stepCount_ = 0;
    struct Queued {
        int slot;
        std::uint32_t generation;
    };
    std::vector<Queued> crowdSlots_;  // the crowd's live pairs
    std::uint32_t crowdStamp_ = 0;
    std::vector<Queued> exitQueue_;  // pairs ended outside a step, in the order they ended
    std::size_t exitHead_ = 0;
    int suspended_ = 0;              // pairs in State::Suspended
    std::uint32_t round_ = 1;        // delivery round: colliders look up their receivers once per round
    int depth_ = 0;                  // nesting of delivery rounds
    bool inStep_ = false;
    bool dispatching_ = false;
};

} // namespace physics_detail
} // namespace ef
