/*
 * Forwards the static physics interface to the PhysicsWorld singleton and runs the circle queries.
 * A query first brings the world up to date, then gathers matching Box2D fixtures and crowd
 * circles into one list and sorts it. Outside the frame loop, Simulate comes before
 * DispatchContacts, which runs the callbacks that the step collected. The two query switches are
 * file-level state shared by the queries here.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"

namespace ef {

using physics_detail::ColliderOf;
using physics_detail::PhysicsWorld;

namespace {

bool autoSync = false;
bool hitTriggers = true;

struct CircleQuery final : b2QueryCallback {
    b2CircleShape circle;
    b2Transform xf;
    int mask = 0;
    std::vector<Collider2D*>* out = nullptr;

    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        const int layer = c->gameObject()->layer;
        // The shift works on an unsigned copy so that a mask with bit 31 set behaves; mask 64
        // accepts layer 6, since 64 >> 6 is 1. Returning true tells Box2D to go on with the next
        // fixture.
        if (layer < 0 || layer >= 32 || !((static_cast<unsigned>(mask) >> layer) & 1u)) return true;
        if (!hitTriggers && f->IsSensor()) return true;
        // The tree reports fixtures by their enlarged bounding boxes, so the exact shapes are
        // still tested; a circle near a box's corner can pass the first and fail this.
        if (!b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) return true;
        out->push_back(c);
        return true;
    }
};

// Flush builds what is pending and settles changed bodies; built bodies whose transforms were
// moved by code catch up only through SyncTransforms.
void PrepareQuery() {
    if (autoSync) Physics2D::SyncTransforms();
    else PhysicsWorld::Get().Flush();
}

} // namespace

int Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask, std::vector<Collider2D*>& results) {
    results.clear();
    if (radius < 0) return 0;
    PhysicsWorld& w = PhysicsWorld::Get();
    PrepareQuery();
    CircleQuery q;
    q.circle.m_radius = radius;
    q.xf.Set(b2Vec2(point.x, point.y), 0);
    q.mask = layerMask;
    q.out = &results;
    b2AABB box;
    box.lowerBound.Set(point.x - radius, point.y - radius);
    box.upperBound.Set(point.x + radius, point.y + radius);
    w.world().QueryAABB(&q, box);
    w.crowd().Query(point, radius, layerMask, hitTriggers, results);
    // Box2D answers in tree order, which depends on history; creation order is stable.
    std::sort(results.begin(), results.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->creationIndex() < b->creationIndex(); });
    return static_cast<int>(results.size());
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int layerMask) {
    std::vector<Collider2D*> out;
    OverlapCircleAll(point, radius, layerMask, out);
    return out;
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    // The scratch vector belongs to the world and is reused, so it is emptied before returning and
    // keeps no collider pointers.
    auto& scratch = PhysicsWorld::Get().queryScratch();
    OverlapCircleAll(point, radius, layerMask, scratch);
    Collider2D* first = scratch.empty() ? nullptr : scratch.front();
    scratch.clear();
    return first;
}

bool Physics2D::Simulate(float dt) {
    PhysicsWorld& w = PhysicsWorld::Get();
    if (w.stepping()) return false;
    w.SyncIn();
    return w.Step(dt);
}

void Physics2D::DispatchContacts() { PhysicsWorld::Get().contacts().Dispatch(); }

void Physics2D::SyncTransforms() {
    PhysicsWorld& w = PhysicsWorld::Get();
    if (!w.stepping()) w.SyncIn();
}

bool Physics2D::autoSyncTransforms() { return autoSync; }
void Physics2D::set_autoSyncTransforms(bool on) { autoSync = on; }
bool Physics2D::queriesHitTriggers() { return hitTriggers; }
void Physics2D::set_queriesHitTriggers(bool on) { hitTriggers = on; }

Vector2 Physics2D::gravity() {
    const b2Vec2 g = PhysicsWorld::Get().world().GetGravity();
    return {g.x, g.y};
}

void Physics2D::set_gravity(Vector2 g) { PhysicsWorld::Get().world().SetGravity(b2Vec2(g.x, g.y)); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsSettings::Get().SetCollides(layerA, layerB, !ignore);
    // Fixtures that already have contacts are refiltered so that the changed matrix reaches those
    // pairs as well.
    PhysicsWorld::Get().RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) { return !PhysicsSettings::Get().Collides(layerA, layerB); }

int Physics2D::GetLayerCollisionMask(int layer) { return static_cast<int>(PhysicsSettings::Get().CollisionRow(layer)); }

int Physics2D::bodyCount() { return PhysicsWorld::Get().bodyCount(); }
int Physics2D::contactCount() { return PhysicsWorld::Get().contacts().pairCount(); }

} // namespace ef
