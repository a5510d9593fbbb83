/*
 * Turns Box2D's contact events, and the touches reported for crowd colliders, into enter, stay and
 * exit callbacks. Each pair of colliders holds one slot in pairs_, found through PairMap by a key
 * of both creation indices. Events only move a pair between states; Dispatch then walks the slots
 * and calls the receivers, while DeliverPendingExits reports ends caused by removals outside a
 * step. Callbacks can change the tracker while it runs, so pairs are looked up again by slot and
 * checked by generation afterwards. CrowdStepEnd belongs after a step's CrowdTouch calls and
 * before Dispatch.
 */
#include "engine/physics/ContactTracker.h"

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace ef::physics_detail {

// --- PairMap -----------------------------------------------------------------------------------

std::size_t PairMap::Home(std::uint64_t key) const {
    // The shift folds high bits into the low ones, which are all that the mask keeps. The mask
    // works as a modulo because the capacity is a power of two: 1024, then doubled.
    std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & (keys_.size() - 1);
}

int PairMap::Find(std::uint64_t key) const {
    if (keys_.empty()) return -1;
    const std::size_t mask = keys_.size() - 1;
    // Linear probing ends at the key or at an empty slot. Insert keeps at least half the table
    // empty, so the loop terminates.
    for (std::size_t i = Home(key);; i = (i + 1) & mask) {
        if (keys_[i] == key) return values_[i];
        if (keys_[i] == 0) return -1;
    }
}

void PairMap::Grow() {
    std::vector<std::uint64_t> oldKeys = std::move(keys_);
    std::vector<int> oldValues = std::move(values_);
    const std::size_t capacity = oldKeys.empty() ? 1024 : oldKeys.size() * 2;
    keys_.assign(capacity, 0);
    values_.assign(capacity, -1);
    // Insert counts the entries again as they are put back. They must be placed anew because Home
    // depends on the capacity, and they fill at most a quarter of the new table, so Insert does
    // not call Grow from here.
    count_ = 0;
    for (std::size_t i = 0; i < oldKeys.size(); ++i)
        if (oldKeys[i] != 0) Insert(oldKeys[i], oldValues[i]);
}

void PairMap::Insert(std::uint64_t key, int value) {
    // At 1024 slots the table holds 512 entries and grows before the 513th. An empty table grows
    // here too, so the mask below is valid.
    if ((count_ + 1) * 2 > keys_.size()) Grow();
    const std::size_t mask = keys_.size() - 1;
    std::size_t i = Home(key);
    while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask;
    if (keys_[i] == 0) ++count_;
    keys_[i] = key;
    values_[i] = value;
}

// An unknown key leaves the table as it was.
void PairMap::Erase(std::uint64_t key) {
    if (keys_.empty()) return;
    const std::size_t mask = keys_.size() - 1;
    std::size_t i = Home(key);
    while (keys_[i] != key) {
        if (keys_[i] == 0) return;
        i = (i + 1) & mask;
    }
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    std::size_t j = i;
    for (;;) {
        j = (j + 1) & mask;
        if (keys_[j] == 0) break;
        const std::size_t home = Home(keys_[j]);
        // True when the entry's home lies after the hole i and no later than j, going round the
        // end of the table. Such an entry must stay, since moving it before its home would hide it
        // from Find. With the hole at 5 and an entry at 7, home 6 stays, while home 5 moves into
        // the hole and 7 becomes the new hole.
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (between) continue;
        keys_[i] = keys_[j];
        values_[i] = values_[j];
        i = j;
    }
    keys_[i] = 0;
    values_[i] = -1;
    --count_;
}

// --- pairs -------------------------------------------------------------------------------------

namespace {

// Indices 3 and 7 give 3 in the upper 32 bits and 7 in the lower. The colliders must have gone
// through Order first, or the same pair would get two keys.
std::uint64_t PairKey(const Collider2D* a, const Collider2D* b) {
    return (static_cast<std::uint64_t>(a->creationIndex()) << 32) | b->creationIndex();
}

// Lower creation index first, so both orders of a Box2D contact name the same pair.
void Order(Collider2D*& a, Collider2D*& b) {
    if (a->creationIndex() > b->creationIndex()) std::swap(a, b);
}

} // namespace

// This may grow pairs_, so callers take their reference to the pair after the call.
int ContactTracker::Allocate() {
    if (!free_.empty()) {
        const int s = free_.back();
        free_.pop_back();
        return s;
    }
    pairs_.emplace_back();
    return static_cast<int>(pairs_.size() - 1);
}

// State changes go through here to keep suspended_ exact; DeliverPendingExits relies on it to skip
// its walk over all pairs.
void ContactTracker::SetState(Pair& p, State s) {
    if (p.state == State::Suspended) --suspended_;
    if (s == State::Suspended) ++suspended_;
    p.state = s;
}

void ContactTracker::Free(int slot) {
    Pair& p = pairs_[static_cast<std::size_t>(slot)];
    SetState(p, State::Free);
    // Needs the key, which the slot keeps until it is opened again.
    map_.Erase(p.key);
    if (p.as) --p.as->pairCount;
    if (p.bs) --p.bs->pairCount;
    p.a = p.b = nullptr;
    p.as = p.bs = nullptr;
    p.contact = nullptr;
    p.crowd = false;
    // Makes entries still waiting in exitQueue_ or crowdSlots_ stale, even when the slot is soon
    // used for another pair.
    ++p.generation;
    free_.push_back(slot);
}

bool ContactTracker::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const ColliderState& a = world_.state(ColliderOf(fa));
    const ColliderState& b = world_.state(ColliderOf(fb));
    // Static colliders never meet (they share the ground in the engines we know).
    if (a.staticKind && b.staticKind) return false;
    return PhysicsSettings::Get().Collides(a.layer, b.layer);
}

void ContactTracker::BeginContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    Order(a, b);
    const std::uint64_t key = PairKey(a, b);
    if (const int s = map_.Find(key); s >= 0) {
        // A rebuilt fixture touching again, or a contact ended and begun again before we reported.
        Pair& p = pairs_[static_cast<std::size_t>(s)];
        p.contact = contact;
        // A pair already reported goes back to Touching without a second Enter; one nobody has
        // heard of still gets its first.
        if (p.state == State::Ended || p.state == State::Suspended) SetState(p, p.entered ? State::Touching : State::Began);
        return;
    }
    const int s = Open(a, b, key, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor());
    pairs_[static_cast<std::size_t>(s)].contact = contact;
}

// The colliders must be in Order and have no pair yet. Both records' pairCount goes up here and
// down again in Free.
int ContactTracker::Open(Collider2D* a, Collider2D* b, std::uint64_t key, bool trigger) {
    const int s = Allocate();
    Pair& p = pairs_[static_cast<std::size_t>(s)];
    p.a = a;
    p.b = b;
    p.as = &world_.state(a);
    p.bs = &world_.state(b);
    p.contact = nullptr;
    p.key = key;
    p.crowd = false;
    SetState(p, State::Began);
    p.trigger = trigger;
    p.entered = 0;
    ++p.as->pairCount;
    ++p.bs->pairCount;
    map_.Insert(key, s);
    return s;
}

void ContactTracker::EndContact(b2Contact* contact) {
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    Order(a, b);
    const int s = map_.Find(PairKey(a, b));
    if (s < 0) return;
    Pair& p = pairs_[static_cast<std::size_t>(s)];
    // A rebuilt fixture may have given the pair a newer contact. The late end of the old one must
    // not close the pair.
    if (p.contact != contact) return;
    // Box2D reuses a contact after its end, so the pointer must not be kept.
    p.contact = nullptr;
    if (p.state == State::Exiting) return;
    if (!p.entered) {
        // Began and ended before anyone heard of it.
        Free(s);
        return;
    }
    // During a rebuild the end is held back. If the new fixture touches again, BeginContact
    // resumes the pair and no Exit or second Enter is heard.
    if (endMode_ == EndMode::Suspend) {
        SetState(p, State::Suspended);
        p.suspendedAt = stepCount_;
    } else {
        SetState(p, State::Ended);
        // Ended by the step: Dispatch reports it. Ended by a removal: reported right after it.
        if (!inStep_) exitQueue_.push_back({s, p.generation});
    }
}

// Drops the collider's pairs without any callback. The count is read live through the reference,
// so the walk stops as soon as the last pair is freed.
void ContactTracker::Forget(Collider2D* c) {
    const ColliderState& s = world_.state(c);
    for (std::size_t i = 0; i < pairs_.size() && s.pairCount > 0; ++i) {
        Pair& p = pairs_[i];
        if (p.state == State::Free || (p.a != c && p.b != c)) continue;
        Free(static_cast<int>(i));
    }
}

// --- the crowd's pairs -------------------------------------------------------------------------

void ContactTracker::CrowdTouch(ColliderState& member, ColliderState& other, bool trigger, const CrowdContact& contact) {
    Collider2D* a = member.owner;
    Collider2D* b = other.owner;
    Order(a, b);
    const std::uint64_t key = PairKey(a, b);
    // Kept with the normal from a towards b.
    CrowdContact kept = contact;
    // The normal comes in pointing towards the member, so it is turned round when the member is a.
    if (a == member.owner) kept.normal = {-contact.normal.x, -contact.normal.y};
    if (const int s = map_.Find(key); s >= 0) {
        Pair& p = pairs_[static_cast<std::size_t>(s)];
        // A pair that Box2D opened keeps its own contact data, and one whose exit is being
        // delivered is left to finish.
        if (!p.crowd || p.state == State::Exiting) return;
        // The stamp marks the pair as touched in this step; CrowdStepEnd ends those that lack it.
        p.crowdSeen = crowdStamp_;
        p.crowdContact = kept;
        // Ended by a removal and touching again before anyone heard of the end.
        if (p.state == State::Ended) SetState(p, p.entered ? State::Touching : State::Began);
        return;
    }
    const int s = Open(a, b, key, trigger);
    Pair& p = pairs_[static_cast<std::size_t>(s)];
    p.crowd = true;
    p.crowdSeen = crowdStamp_;
    p.crowdContact = kept;
    crowdSlots_.push_back({s, p.generation});
}

// Crowd touches have no end event, so a pair not reported during the step is taken as ended. The
// list is compacted in place, which works because the write index never passes the read position.
void ContactTracker::CrowdStepEnd() {
    std::size_t kept = 0;
    for (const Queued q : crowdSlots_) {
        Pair& p = pairs_[static_cast<std::size_t>(q.slot)];
        if (p.generation != q.generation || !p.crowd) continue;  // freed since
        if (p.crowdSeen != crowdStamp_ && (p.state == State::Began || p.state == State::Touching)) {
            // Enter was never delivered, so there is no Exit to report.
            if (!p.entered) {
                Free(q.slot);
                continue;
            }
            SetState(p, State::Ended);  // Dispatch reports it
        }
        crowdSlots_[kept++] = q;
    }
    crowdSlots_.resize(kept);
}

// Ends a collider's crowd pairs when it leaves. Slots freed here stay listed in crowdSlots_ until
// CrowdStepEnd finds their generation changed.
void ContactTracker::EndCrowdPairs(ColliderState& c) {
    if (c.pairCount == 0) return;
    for (const Queued q : crowdSlots_) {
        Pair& p = pairs_[static_cast<std::size_t>(q.slot)];
        if (p.generation != q.generation || !p.crowd || (p.as != &c && p.bs != &c)) continue;
        if (p.state != State::Began && p.state != State::Touching) continue;
        if (!p.entered) {
            Free(q.slot);
            continue;
        }
        SetState(p, State::Ended);
        // Within a step Dispatch finds the Ended state by itself. Outside one the pair is queued
        // for DeliverPendingExits.
        if (!inStep_) exitQueue_.push_back({q.slot, p.generation});
    }
}

// --- callbacks ---------------------------------------------------------------------------------

bool ContactTracker::HasReceivers(ColliderState& c) {
    // Worked out once per round: a behaviour added by a callback hears from the next round on.
    if (c.receiversStamp != round_) {
        c.receiversStamp = round_;
        GameObject* go = c.owner->gameObject();
        bool any = c.receivers.Refresh(go);
        // Refresh stands to the left of the or, so the body's cache is brought up to date even
        // when the collider's own object already has receivers.
        if (Rigidbody2D* rb = c.rb; rb && rb->gameObject() != go)
            any = world_.state(rb).receivers.Refresh(rb->gameObject()) || any;
        c.receiversAny = any;
    }
    return c.receiversAny;
}

void ContactTracker::Dispatch() {
    // A callback that leads back here must not start a second walk over the same pairs.
    if (dispatching_) return;
    dispatching_ = true;
    BeginRound();
    // Slots freed during callbacks are reused only by the next step, so an index walk is safe.
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const int slot = static_cast<int>(i);
        switch (pairs_[i].state) {
        case State::Began:
            // Set before the callbacks, because DeliverSide takes any state but Touching as a sign
            // that the pair has ended. Each slot is handled once per walk, so the first Stay comes
            // in a later Dispatch.
            SetState(pairs_[i], State::Touching);
            Deliver(slot, Kind::Enter);
            break;
        case State::Touching:
            Deliver(slot, Kind::Stay);
            break;
        case State::Ended:
            Exit(slot);
            break;
        case State::Suspended:
            // Rebuilt before this step and not touching again after it.
            if (pairs_[i].suspendedAt < stepCount_) Exit(slot);
            break;
        default:
            break;
        }
    }
    EndRound();
    dispatching_ = false;
}

void ContactTracker::DeliverPendingExits(bool fixtureLost) {
    // Suspended pairs matter only when a fixture was lost; otherwise an empty queue means there is
    // nothing to do.
    if (exitHead_ >= exitQueue_.size() && (!fixtureLost || suspended_ == 0)) return;
    BeginRound();
    // Nested calls (an exit callback that removes more colliders) share the queue and its head.
    while (exitHead_ < exitQueue_.size()) {
        // The entry is copied and the head moved on before Exit runs, since a nested call may
        // drain and clear the queue meanwhile. This loop then finds it empty and ends.
        const Queued q = exitQueue_[exitHead_++];
        const Pair& p = pairs_[static_cast<std::size_t>(q.slot)];
        if (p.generation == q.generation && p.state == State::Ended) Exit(q.slot);
    }
    exitQueue_.clear();
    exitHead_ = 0;
    if (fixtureLost && suspended_ > 0) {
        for (std::size_t i = 0; i < pairs_.size(); ++i) {
            const Pair& p = pairs_[i];
            // Suspended for a rebuild, then switched off before it could touch again.
            if (p.state == State::Suspended && (!p.as->fixture || !p.bs->fixture)) Exit(static_cast<int>(i));
        }
    }
    EndRound();
}

void ContactTracker::Exit(int slot) {
    Pair& p = pairs_[static_cast<std::size_t>(slot)];
    const std::uint32_t generation = p.generation;
    // Set before the callbacks, so that an EndContact arriving during them leaves the pair alone.
    SetState(p, State::Exiting);
    if (p.entered) Deliver(slot, Kind::Exit);
    Pair& q = pairs_[static_cast<std::size_t>(slot)];
    // A callback may have destroyed a collider, which frees the slot through Forget. The
    // generation test keeps a reused slot from being freed for the old pair.
    if (q.generation == generation && q.state == State::Exiting) Free(slot);
}

// Reports to side a and then to side b; false means that the pair ended on the way. Bit 1 of
// entered stands for a and bit 2 for b.
bool ContactTracker::Deliver(int slot, Kind kind) {
    Pair& p = pairs_[static_cast<std::size_t>(slot)];
    const std::uint32_t generation = p.generation;
    ColliderState& a = *p.as;
    ColliderState& b = *p.bs;
    const bool trigger = p.trigger;
    // A side hears Exit only if it heard Enter (a callback on the first side may end the pair).
    const std::uint8_t heard = p.entered;
    // Marked before the call: if a's Enter callback ends the pair, entered is 1, so a hears the
    // Exit and b, which never heard Enter, does not.
    if (kind == Kind::Enter) p.entered |= 1;
    if (kind != Kind::Exit || (heard & 1)) {
        if (!DeliverSide(slot, generation, a, b, kind, trigger, p.contact)) return false;
    }
    // Looked up again because the callbacks on the first side may have changed the pairs and the
    // contact.
    Pair& again = pairs_[static_cast<std::size_t>(slot)];
    if (kind == Kind::Enter) again.entered |= 2;
    if (kind == Kind::Exit && !(heard & 2)) return true;
    return DeliverSide(slot, generation, b, a, kind, trigger, again.contact);
}

namespace {

// kind is the number of the tracker's Kind: 0 enter, 1 stay, 2 exit. The flag shift in DeliverSide
// depends on the same order.
void Invoke(Behaviour* r, bool trigger, int kind, Collider2D* other, const Collision2D& c) {
    if (trigger) {
        if (kind == 0) r->OnTriggerEnter2D(other);
        else if (kind == 1) r->OnTriggerStay2D(other);
        else r->OnTriggerExit2D(other);
    } else {
        if (kind == 0) r->OnCollisionEnter2D(c);
        else if (kind == 1) r->OnCollisionStay2D(c);
        else r->OnCollisionExit2D(c);
    }
}

} // namespace

Vector2 ContactTracker::SideVelocity(const ColliderState& c) {
    if (c.fixture) {
        const b2Vec2 v = c.fixture->GetBody()->GetLinearVelocity();
        return {v.x, v.y};
    }
    // A crowd member has no fixture to ask, so its velocity comes from the body's record. Anything
    // else counts as standing still.
    if (c.crowd && c.rb) return world_.state(c.rb).velocity;
    return {};
}

void ContactTracker::FillContacts(Collision2D& collision, const Pair& p, const ColliderState& own, b2Contact* contact) {
    if (p.crowd) {
        const CrowdContact& m = p.crowdContact;
        // Kept from a towards b; ours points towards the receiver.
        const float sign = &own == p.as ? -1.f : 1.f;
        collision.contactCount = m.count;
        for (int k = 0; k < m.count && k < 2; ++k) {
            collision.contacts[k].point = m.points[k];
            collision.contacts[k].normal = {m.normal.x * sign, m.normal.y * sign};
            collision.contacts[k].separation = m.separations[k];
        }
        return;
    }
    // Without a contact the count stays 0 and the points keep their defaults.
    if (!contact) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int n = contact->GetManifold()->pointCount;
    // Box2D's normal points from fixture A to fixture B; ours points towards the receiver.
    const bool ownIsFixtureA = contact->GetFixtureA() == own.fixture;
    const float sign = ownIsFixtureA ? -1.f : 1.f;
    collision.contactCount = n;
    for (int k = 0; k < n && k < 2; ++k) {
        collision.contacts[k].point = {wm.points[k].x, wm.points[k].y};
        collision.contacts[k].normal = {wm.normal.x * sign, wm.normal.y * sign};
        collision.contacts[k].separation = wm.separations[k];
    }
}

bool ContactTracker::DeliverSide(int slot, std::uint32_t generation, ColliderState& ownState,
                                 ColliderState& otherState, Kind kind, bool trigger, b2Contact* contact) {
    auto stillThere = [&] {
        const Pair& p = pairs_[static_cast<std::size_t>(slot)];
        return p.generation == generation && p.state == (kind == Kind::Exit ? State::Exiting : State::Touching);
    };
    // Having nobody to tell is not an ended pair, so the other side still gets its turn.
    if (!HasReceivers(ownState)) return true;
    Collider2D* own = ownState.owner;
    Collider2D* other = otherState.owner;
    GameObject* go = own->gameObject();
    // The body's object hears about its child colliders too (rb is live while a pair names `own`).
    Rigidbody2D* rb = ownState.rb;
    GameObject* targets[2] = {go, rb && rb->gameObject() != go ? rb->gameObject() : nullptr};
    ReceiverCache* caches[2] = {&ownState.receivers, rb ? &world_.state(rb).receivers : nullptr};

    Collision2D collision;
    // Trigger callbacks take just the other collider, so the collision is not filled in for them.
    // For solid pairs it is built once, at the first target with receivers, and shared by both
    // targets.
    bool built = trigger;
    for (int t = 0; t < 2; ++t) {
        GameObject* target = targets[t];
        if (!target) continue;
        ReceiverCache& cache = *caches[t];
        if (!cache.Refresh(target)) continue;
        if (!built) {
            built = true;
            collision.collider = other;
            collision.otherCollider = own;
            collision.rigidbody = otherState.rb;
            collision.otherRigidbody = ownState.rb;
            collision.gameObject = other->gameObject();
            collision.transform = other->transform();
            collision.relativeVelocity = SideVelocity(otherState) - SideVelocity(ownState);
            if (kind != Kind::Exit) FillContacts(collision, pairs_[static_cast<std::size_t>(slot)], ownState, contact);
        }
        const std::uint32_t cacheGeneration = cache.generation;
        // The enter, stay and exit flags lie side by side, so shifting the enter flag by kind
        // picks the right one; stay shifts it by one.
        const auto bit = static_cast<std::uint8_t>((trigger ? Behaviour::kTriggerEnter : Behaviour::kCollisionEnter)
                                                   << static_cast<int>(kind));
        for (std::size_t k = 0; k < cache.list.size(); ++k) {
            Behaviour* r = cache.list[k].get();
            // Tested again for each receiver, since an earlier callback may have destroyed or
            // disabled this one or switched the whole object off.
            if (!r || !r->isActiveAndEnabled() || !target->activeInHierarchy()) continue;
            if (r->unusedContacts() & bit) continue;  // its class does not handle this one
            Invoke(r, trigger, static_cast<int>(kind), other, collision);
            // The callback may have ended this pair (or destroyed either collider): stop here.
            if (!stillThere()) return false;
            // A callback caused the list to be rebuilt, so k no longer points to the next
            // receiver. The rest of this target's receivers are skipped for this event.
            if (cache.generation != cacheGeneration) break;
        }
    }
    return true;
}

} // namespace ef::physics_detail
