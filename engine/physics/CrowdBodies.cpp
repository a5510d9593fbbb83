/*
 * Moves circle-shaped bodies on its own, outside the Box2D solver, and finds their contacts with
 * Box2D fixtures. Step integrates positions into lastPosition, files the circles in a hashed grid,
 * pushes them out of solid fixtures, writes the transforms and then names the touching pairs to
 * ContactTracker. The grid arrays are rebuilt once per step and shared by Resolve, Detect and
 * Query, so between steps Query answers from the last step's centres. Shapes attached since then
 * wait in joined_ and are tested one by one. There is no pass that tests member against member.
 */
#include "engine/physics/CrowdBodies.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody2D.h"

namespace ef::physics_detail {
namespace {

std::uint32_t nextSerial = 0;

// Zero is skipped when the counter wraps, because DetachShape writes 0 to mark a shape as out of
// the crowd; a live serial of 0 would let Query accept a detached shape's old entry.
std::uint32_t NewSerial() {
    if (++nextSerial == 0) nextSerial = 1;
    return nextSerial;
}

// The circle of a member's shape: its world radius, and its centre relative to the body's position.
float WorldRadius(const ColliderState& shape) {
    // The cast is unchecked, so only shapes whose owner is a CircleCollider2D may reach this.
    const auto* circle = static_cast<const CircleCollider2D*>(shape.owner);
    const Vector3 s = shape.owner->transform()->lossyScale();
    // A circle stays a circle under uneven scale by taking the larger axis, and the sign of a
    // mirrored scale is dropped: radius 0.5 at scale (2, -3) gives 1.5.
    return std::fabs(circle->radius()) * std::max(std::fabs(s.x), std::fabs(s.y));
}

Vector2 CentreOffset(const ColliderState& shape) {
    const Vector2 o = shape.owner->offset();
    // Without an offset the centre is the position itself, which saves the transform work.
    // Otherwise the result is a difference, so Index can add it to a lastPosition that has not
    // been written to the transform yet.
    if (o.x == 0 && o.y == 0) return {};
    const Transform* t = shape.owner->transform();
    const Vector3 at = t->TransformPoint(Vector3(o.x, o.y, 0));
    const Vector3 p = t->position();
    return {at.x - p.x, at.y - p.y};
}

Vector2 Position(const Transform* t) {
    const Vector3 p = t->position();
    return {p.x, p.y};
}

// The manifold of a solid Box2D shape (A) against a member's circle (B); false when they do not touch.
bool Collide(const b2Shape* shape, const b2Transform& xf, const b2CircleShape& circle, const b2Transform& cxf,
             b2Manifold& m) {
    // Passing the collider as A and the member as B makes the world normal point from the collider
    // towards the member, as CrowdContact expects. Shape kinds other than circle and polygon get
    // an explicit count of 0, since a b2Manifold starts uninitialised.
    if (shape->GetType() == b2Shape::e_circle)
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(shape), xf, &circle, cxf);
    else if (shape->GetType() == b2Shape::e_polygon)
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(shape), xf, &circle, cxf);
    else
        m.pointCount = 0;
    return m.pointCount > 0;
}

// A step's move, no longer than Box2D lets a body go in one step.
Vector2 Capped(Vector2 d) {
    // Comparing squares avoids the root in the common case, and a zero move returns here before
    // the division. If the limit were 2, a move of length 8 would be scaled by 0.25.
    const float limit = CrowdBodies::kMaxTranslation;
    if (d.sqrMagnitude() <= limit * limit) return d;
    return d * (limit / d.magnitude());
}

// The range test must come before the shift, because shifting a 32-bit value by a negative count
// or by 32 and more is undefined. Query relies on this by passing -1 for a shape without an
// object.
bool Layered(std::uint32_t row, int layer) { return layer >= 0 && layer < 32 && ((row >> layer) & 1u); }

// The members, their records, colliders and transforms lie all over memory and the work per member
// is short: ask for the ones a few further on while this one is worked (a hint; it never faults).
void Prefetch(const void* p) { __builtin_prefetch(p); }
// Works in three stages, each reading what an earlier one asked for: at i = 0 it requests record
// 6, reads record 3 for its pointers and reads the collider record of member 1. Those reads are
// real dereferences, so the bounds checks matter even though the prefetches are only hints.
void PrefetchMember(const std::vector<BodyState*>& members, std::size_t i) {
    const std::size_t n = members.size();
    if (i + 6 < n) Prefetch(members[i + 6]);
    if (i + 3 < n) {
        // Its record came in three members ago: what it points at is next.
        const BodyState* s = members[i + 3];
        Prefetch(s->owner);
        if (s->object) {
            const char* t = reinterpret_cast<const char*>(s->object->transform());
            Prefetch(t);
            Prefetch(t + 64);
        }
        if (s->crowdShape) Prefetch(s->crowdShape);
    }
    if (i + 1 < n) {
        if (const ColliderState* c = members[i + 1]->crowdShape) {
            Prefetch(c->owner);
            if (c->object) Prefetch(c->object);
        }
    }
}

} // namespace

// --- membership --------------------------------------------------------------------------------

void CrowdBodies::Join(BodyState& body) {
    // A crowdIndex of 0 or more means the body is already a member; it is also its slot in
    // members_, which Leave needs for removal without a search.
    if (body.crowdIndex >= 0) return;
    body.crowdIndex = static_cast<int>(members_.size());
    members_.push_back(&body);
    body.lastPosition = Position(body.owner->transform());
}

void CrowdBodies::Leave(BodyState& body) {
    const int i = body.crowdIndex;
    if (i < 0) return;
    // The shape goes first, while the body still points at it, so that neither joined_ nor
    // crowdShape keeps naming it.
    if (body.crowdShape) DetachShape(&body, *body.crowdShape);
    BodyState* last = members_.back();
    members_[static_cast<std::size_t>(i)] = last;
    // The last member fills the hole and learns its new slot. When the leaving body is itself the
    // last one this writes its own index, so crowdIndex may only be set to -1 afterwards.
    last->crowdIndex = i;
    members_.pop_back();
    body.crowdIndex = -1;
    // Force gathered but not yet used is dropped, so it cannot act in the first step after a later
    // Join.
    body.force = {};
}

void CrowdBodies::AttachShape(BodyState& body, ColliderState& shape) {
    if (shape.crowd) return;
    shape.crowd = true;
    shape.crowdSerial = NewSerial();
    body.crowdShape = &shape;
    // Until the next Index files it in the grid, the shape can be found by Query only through this
    // list.
    joined_.push_back(&shape);
}

void CrowdBodies::DetachShape(BodyState* body, ColliderState& shape) {
    if (!shape.crowd) return;
    shape.crowd = false;
    shape.crowdSerial = 0;
    // The body may be null, and it may already have another shape, whose link must stay.
    if (body && body->crowdShape == &shape) body->crowdShape = nullptr;
    if (auto it = std::find(joined_.begin(), joined_.end(), &shape); it != joined_.end()) {
        *it = joined_.back();
        joined_.pop_back();
    }
}

// --- the step ----------------------------------------------------------------------------------

void CrowdBodies::Step(float dt, b2Vec2 gravity, const std::vector<ColliderState*>& colliders, ContactTracker& tracker) {
    // A step without time leaves everything alone, including the tracker: no pair begins or ends.
    if (dt <= 0) return;
    Move(dt, gravity);
    Index();
    // Resolve needs the grid, and WriteBack follows it so that each transform is set at most once,
    // with the pushed position. Detect comes last to report contacts as they stand after the
    // pushes. Resolve calls SetTransform, which Box2D refuses while its world is locked, so Step
    // must run outside the Box2D step.
    Resolve(colliders);
    WriteBack();
    tracker.CrowdStepBegin();
    Detect(colliders, tracker);
    tracker.CrowdStepEnd();
}

void CrowdBodies::Move(float dt, b2Vec2 gravity) {
    for (std::size_t m = 0; m < members_.size(); ++m) {
        PrefetchMember(members_, m);
        BodyState* s = members_[m];
        const Rigidbody2D* rb = s->owner;
        // Starting from the transform rather than lastPosition picks up any move made by other
        // code since the last step.
        const Vector2 from = Position(s->object->transform());  // the body's own object
        Vector2 to = from;
        const RigidbodyType2D type = rb->bodyType();
        if (type == RigidbodyType2D::Static) {
            s->hasMove = s->hasMoveRotation = false;
        } else if (s->hasMove) {
            // As a Box2D body moved by MovePosition: this step's velocity takes it there, and its own
            // velocity is what it was once the step is done.
            to = from + Capped(s->moveTarget - from);
            // The request is spent after one step, even when the cap let the body cover only part
            // of the way.
            s->hasMove = s->hasMoveRotation = false;
        } else {
            // Only dynamic bodies feel gravity, force and drag; a kinematic one keeps its velocity
            // unchanged.
            Vector2 v = s->velocity;
            if (type == RigidbodyType2D::Dynamic) {
                const float g = rb->gravityScale();
                v.x += dt * (g * gravity.x + s->force.x / rb->mass());
                v.y += dt * (g * gravity.y + s->force.y / rb->mass());
                // Dividing by 1 + dt * drag cannot reverse the velocity for any drag of 0 or more,
                // however long the step. With dt 0.02 and drag 5 the factor is 1 / 1.1, about
                // 0.91.
                v = v * (1.f / (1.f + dt * rb->drag()));
            }
            s->velocity = v;
            to = from + Capped(v * dt);
        }
        // Cleared on every path, so force added to a static body or during a MovePosition step
        // does not pile up for later.
        s->force = {};
        s->lastPosition = to;
    }
}

// Floor, not truncation, keeps cells equally wide across zero: with a cell size of 1, -0.5 falls
// in cell -1 and 0.5 in cell 0.
std::int32_t CrowdBodies::CellOf(float v) const { return static_cast<std::int32_t>(std::floor(v / cell_)); }

std::uint32_t CrowdBodies::Bucket(std::int32_t cx, std::int32_t cy) const {
    const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
    // The mask stands in for a modulo, which holds only because Index makes the bucket count a
    // power of two. The unsigned products wrap harmlessly, also for negative cells.
    return h & mask_;
}

void CrowdBodies::Index() {
    // Shapes that are attached now get filed below, so keeping them here would make Query report
    // them twice.
    joined_.clear();
    sortScratch_.clear();
    centreScratch_.clear();
    radiusScratch_.clear();
    maxRadius_ = 0;
    layers_ = 0;
    for (std::size_t m = 0; m < members_.size(); ++m) {
        PrefetchMember(members_, m);
        BodyState* s = members_[m];
        ColliderState* shape = s->crowdShape;
        if (!shape) continue;
        const Vector2 c = s->lastPosition + CentreOffset(*shape);
        const float r = WorldRadius(*shape);
        // Refreshed from the object each step, so a layer change takes effect here. The union in
        // layers_ lets Resolve and Detect skip a collider whose row matches no member.
        shape->layer = shape->object->layer;
        if (shape->layer >= 0 && shape->layer < 32) layers_ |= 1u << shape->layer;
        maxRadius_ = std::max(maxRadius_, r);
        sortScratch_.push_back({shape, s, shape->crowdSerial, CellOf(c.x), CellOf(c.y)});
        centreScratch_.push_back(c);
        radiusScratch_.push_back(r);
    }
    const std::size_t n = sortScratch_.size();
    // At least 64 buckets, doubled until there are two per entry: 32 entries fit in 64, 33 need
    // 128.
    std::size_t buckets = 64;
    while (buckets < 2 * n) buckets *= 2;
    mask_ = static_cast<std::uint32_t>(buckets - 1);
    start_.assign(buckets + 1, 0);
    bucketOf_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        bucketOf_[i] = Bucket(sortScratch_[i].cx, sortScratch_[i].cy);
        ++start_[bucketOf_[i] + 1];
    }
    // Counts were stored one place up, so after summing, bucket b occupies start_[b] up to but not
    // including start_[b + 1]. Bucket sizes 2, 0, 3 give 0, 2, 2, 5.
    for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
    entries_.resize(n);
    centre_.resize(n);
    radius_.resize(n);
    // Scatter in member order within each bucket (start_ is walked back to the bucket starts below).
    for (std::size_t i = 0; i < n; ++i) {
        const int at = start_[bucketOf_[i]]++;
        entries_[static_cast<std::size_t>(at)] = sortScratch_[i];
        centre_[static_cast<std::size_t>(at)] = centreScratch_[i];
        radius_[static_cast<std::size_t>(at)] = radiusScratch_[i];
    }
    // The scatter moved each start to its bucket's end, which is the next bucket's start, so
    // shifting by one restores the table: 2, 2, 5, 5 becomes 0, 2, 2, 5. It has to run downwards
    // or it would copy values already overwritten.
    for (std::size_t b = buckets; b > 0; --b) start_[b] = start_[b - 1];
    start_[0] = 0;
}

template <class Visit>
void CrowdBodies::ForEachNear(float lx, float ly, float ux, float uy, Visit&& visit) const {
    // Also covers a query before the first Index, when there is no bucket table to read.
    if (entries_.empty()) return;
    const std::int32_t x0 = CellOf(lx), x1 = CellOf(ux), y0 = CellOf(ly), y1 = CellOf(uy);
    for (std::int32_t cy = y0; cy <= y1; ++cy)
        for (std::int32_t cx = x0; cx <= x1; ++cx) {
            const std::uint32_t b = Bucket(cx, cy);
            for (int i = start_[b]; i < start_[b + 1]; ++i) {
                const Entry& e = entries_[static_cast<std::size_t>(i)];
                // Without this test a member could be visited twice, when two cells of the range
                // hash to the same bucket.
                if (e.cx == cx && e.cy == cy) visit(i);  // buckets are shared by distant cells
            }
        }
}

void CrowdBodies::Resolve(const std::vector<ColliderState*>& colliders) {
    pushes_.clear();
    const PhysicsSettings& settings = PhysicsSettings::Get();
    // Members are filed by centre alone, so the box grows by the largest radius. The extra
    // kMaxPush allows for a centre that an earlier collider has pushed away from the cell it was
    // filed under.
    const float reach = maxRadius_ + kMaxPush;
    b2CircleShape circle;
    for (ColliderState* c : colliders) {
        b2Fixture* f = c->fixture;
        if (!f || f->IsSensor()) continue;
        const std::uint32_t row = settings.CollisionRow(c->layer);
        if (!(row & layers_)) continue;
        b2Body* body = f->GetBody();
        const b2Transform& xf = body->GetTransform();
        const b2Shape* shape = f->GetShape();
        const b2AABB box = f->GetAABB(0);
        // Requiring a positive mass keeps a massless body still and the mass ratio below
        // meaningful.
        const bool dynamic = body->GetType() == b2_dynamicBody && body->GetMass() > 0;
        b2Vec2 taken(0, 0);
        ForEachNear(box.lowerBound.x - reach, box.lowerBound.y - reach, box.upperBound.x + reach, box.upperBound.y + reach,
                    [&](int i) {
            const Entry& e = entries_[static_cast<std::size_t>(i)];
            if (!Layered(row, e.shape->layer) || e.shape->owner->isTrigger()) return;
            const Rigidbody2D* rb = e.body->owner;
            if (rb->bodyType() != RigidbodyType2D::Dynamic) return;  // nothing pushes it
            Vector2& centre = centre_[static_cast<std::size_t>(i)];
            circle.m_radius = radius_[static_cast<std::size_t>(i)];
            b2Transform cxf;
            cxf.Set(b2Vec2(centre.x, centre.y), 0);
            b2Manifold m;
            if (!Collide(shape, xf, circle, cxf, m)) return;
            b2WorldManifold wm;
            wm.Initialize(&m, xf, shape->m_radius, cxf, circle.m_radius);
            // Separation is negative when overlapping. A remainder of kSlop is left in, so a
            // resting member still overlaps and Detect keeps the pair touching; the upper cap
            // spreads a deep overlap over several steps.
            const float depth = std::min(-wm.separations[0] - kSlop, kMaxPush);
            if (depth <= 0) return;
            // A dynamic body gives way by mass; anything else holds still.
            const float other = dynamic ? body->GetMass() : 0.f;
            // The heavier side moves less: a body of mass 3 against a member of mass 1 gives a
            // share of 0.75, so the member takes three quarters of the depth and the body one
            // quarter, the opposite way.
            const float share = dynamic ? other / (other + rb->mass()) : 1.f;
            const Vector2 by{wm.normal.x * depth * share, wm.normal.y * depth * share};
            // Both move by the same amount: the centre is what later colliders and Detect test,
            // lastPosition is what WriteBack stores.
            centre = centre + by;
            e.body->lastPosition = e.body->lastPosition + by;
            if (dynamic) taken -= (depth * (1.f - share)) * wm.normal;
        });
        if (dynamic && (taken.x != 0 || taken.y != 0)) pushes_.push_back({body, taken});
    }
    // Bodies move only after the loop, so every fixture is tested against the same transforms and
    // boxes. A body with several pushed fixtures has an entry for each, and they add up because
    // the position is read afresh.
    for (const Push& p : pushes_) p.body->SetTransform(p.body->GetPosition() + p.by, p.body->GetAngle());
}

void CrowdBodies::WriteBack() {
    for (BodyState* s : members_) {
        Transform* t = s->owner->transform();
        const Vector2 p = s->lastPosition;
        // Without a parent local and world position are equal, so the conversion is skipped. In
        // both branches z is kept and an unchanged position is not written.
        if (!t->parent()) {
            const Vector3 lp = t->localPosition();
            if (lp.x != p.x || lp.y != p.y) t->set_localPosition({p.x, p.y, lp.z});
        } else {
            const Vector3 wp = t->position();
            if (wp.x != p.x || wp.y != p.y) t->set_position({p.x, p.y, wp.z});
        }
        // What the crowd placed is in sync.
        t->hasChanged = false;
    }
}

void CrowdBodies::Detect(const std::vector<ColliderState*>& colliders, ContactTracker& tracker) {
    const PhysicsSettings& settings = PhysicsSettings::Get();
    b2CircleShape circle;
    for (ColliderState* c : colliders) {
        b2Fixture* f = c->fixture;
        if (!f) continue;
        const std::uint32_t row = settings.CollisionRow(c->layer);
        if (!(row & layers_)) continue;
        const b2Transform& xf = f->GetBody()->GetTransform();
        const b2Shape* shape = f->GetShape();
        const b2AABB box = f->GetAABB(0);
        const bool sensor = f->IsSensor();
        const float reach = maxRadius_;
        ForEachNear(box.lowerBound.x - reach, box.lowerBound.y - reach, box.upperBound.x + reach, box.upperBound.y + reach,
                    [&](int i) {
            const Entry& e = entries_[static_cast<std::size_t>(i)];
            if (!Layered(row, e.shape->layer)) return;
            // Two things that never move form no pair, as between static bodies in Box2D.
            if (c->staticKind && e.body->owner->bodyType() == RigidbodyType2D::Static) return;
            const Vector2 centre = centre_[static_cast<std::size_t>(i)];
            circle.m_radius = radius_[static_cast<std::size_t>(i)];
            b2Transform cxf;
            cxf.Set(b2Vec2(centre.x, centre.y), 0);
            const bool trigger = sensor || e.shape->owner->isTrigger();
            CrowdContact contact;
            if (trigger) {
                // A plain overlap test is enough for a trigger, and the contact keeps its count of
                // 0.
                if (!b2TestOverlap(&circle, 0, shape, 0, cxf, xf)) return;
            } else {
                b2Manifold m;
                if (!Collide(shape, xf, circle, cxf, m)) return;
                b2WorldManifold wm;
                wm.Initialize(&m, xf, shape->m_radius, cxf, circle.m_radius);
                contact.count = std::min(m.pointCount, 2);
                contact.normal = {wm.normal.x, wm.normal.y};
                for (int k = 0; k < contact.count; ++k) {
                    contact.points[k] = {wm.points[k].x, wm.points[k].y};
                    contact.separations[k] = wm.separations[k];
                }
            }
            tracker.CrowdTouch(*e.shape, *c, trigger, contact);
        });
    }
}

// --- queries -----------------------------------------------------------------------------------

void CrowdBodies::Query(Vector2 point, float radius, int layerMask, bool hitTriggers, std::vector<Collider2D*>& out) const {
    const auto mask = static_cast<std::uint32_t>(layerMask);
    auto wanted = [&](const ColliderState& shape) {
        const int layer = shape.object ? shape.object->layer : -1;
        if (!Layered(mask, layer)) return false;
        return hitTriggers || !shape.owner->isTrigger();
    };
    auto overlaps = [&](Vector2 centre, float r) {
        const float reach = r + radius;
        // The comparison is strict, so circles that merely touch do not count: radii 0.5 and 1
        // need a squared distance below 2.25.
        return (centre - point).sqrMagnitude() < reach * reach;
    };
    const float reach = radius + maxRadius_;
    ForEachNear(point.x - reach, point.y - reach, point.x + reach, point.y + reach, [&](int i) {
        const Entry& e = entries_[static_cast<std::size_t>(i)];
        // A shape detached and attached again has a new serial, so its old entry is passed over
        // and it is reported once, from joined_.
        if (e.shape->crowdSerial != e.serial || !wanted(*e.shape)) return;  // gone since it was indexed
        if (overlaps(centre_[static_cast<std::size_t>(i)], radius_[static_cast<std::size_t>(i)])) out.push_back(e.shape->owner);
    });
    for (ColliderState* shape : joined_) {
        if (!wanted(*shape)) continue;
        // These have no indexed centre or radius yet, so both are worked out from the live
        // transform.
        const Vector2 centre = Position(shape->owner->transform()) + CentreOffset(*shape);
        if (overlaps(centre, WorldRadius(*shape))) out.push_back(shape->owner);
    }
}

} // namespace ef::physics_detail
