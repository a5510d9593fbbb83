#include "stage/CrowdSeparation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Engine.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"

namespace {

// After every behaviour's FixedUpdate (the monsters' chase moves are asked there), before the step.
ef::EngineModule module("crowd-separation", [](ef::Engine& e) {
    e.AddHook(ef::Phase::FixedUpdate, 100, [] {
        if (MonsterManager* monsters = MonsterManager::TryGetInstance()) monsters->SeparateCrowd();
    });
});

float WorldRadius(const ef::Collider2D* c) {
    const auto* circle = dynamic_cast<const ef::CircleCollider2D*>(c);
    const float r = circle ? circle->radius() : 0.3f;
    const ef::Vector3 s = c->transform()->lossyScale();
    return r * std::max(std::fabs(s.x), std::fabs(s.y));
}

// A hint only: prefetching never faults, so a range past a smaller object is harmless.
void PrefetchBytes(const void* object, std::size_t size) {
    const char* at = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += 64) __builtin_prefetch(at + offset);
}

template <class T>
void PrefetchObject(const T* object) { PrefetchBytes(object, sizeof(T)); }

void PrefetchMonster(const Enemy* e) {
    if (e) PrefetchObject(e);
}

void PrefetchParts(const Enemy* e) {
    if (!e) return;
    if (e->rigid) PrefetchObject(e->rigid);
    if (e->hitCollider) PrefetchBytes(e->hitCollider, sizeof(ef::CircleCollider2D)); // the crowd's colliders are circles
}

} // namespace

float CrowdSeparation::RadiusOf(const Enemy& e) { return e.hitCollider ? WorldRadius(e.hitCollider) : 0.3f; }

std::uint32_t CrowdSeparation::PlacedBucket(std::int32_t cx, std::int32_t cy) const {
    const auto h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cy) * 19349663u;
    return h & (PLACED_BUCKETS - 1);
}

bool CrowdSeparation::Occupied(ef::Vector2 p, float r) const {
    if (!placed_.empty()) {
        // Every cell a placed monster could reach p from; a bucket shared by other cells only adds
        // candidates, and each is measured exactly.
        const float reach = r + placedMaxRadius_;
        const auto x0 = static_cast<std::int32_t>(std::floor((p.x - reach) / CELL_SIZE));
        const auto x1 = static_cast<std::int32_t>(std::floor((p.x + reach) / CELL_SIZE));
        const auto y0 = static_cast<std::int32_t>(std::floor((p.y - reach) / CELL_SIZE));
        const auto y1 = static_cast<std::int32_t>(std::floor((p.y + reach) / CELL_SIZE));
        for (std::int32_t cy = y0; cy <= y1; ++cy)
            for (std::int32_t cx = x0; cx <= x1; ++cx)
                for (int i = placedHead_[PlacedBucket(cx, cy)]; i >= 0; i = placedNext_[static_cast<std::size_t>(i)]) {
                    const Placed& q = placed_[static_cast<std::size_t>(i)];
                    const float touch = r + q.radius;
                    if ((q.at - p).sqrMagnitude() < touch * touch) return true;
                }
    }
    return grid_.Occupied(p, r);
}

void CrowdSeparation::NotePlaced(ef::Vector2 p, float r) {
    if (placed_.capacity() == 0) {
        placed_.reserve(256);
        placedNext_.reserve(256);
    }
    if (placedHead_.empty()) placedHead_.assign(PLACED_BUCKETS, -1);
    const std::uint32_t b = PlacedBucket(static_cast<std::int32_t>(std::floor(p.x / CELL_SIZE)),
                                         static_cast<std::int32_t>(std::floor(p.y / CELL_SIZE)));
    if (placedHead_[b] < 0) placedBuckets_.push_back(b);
    placedNext_.push_back(placedHead_[b]);
    placedHead_[b] = static_cast<int>(placed_.size());
    placed_.push_back({p, r});
    placedMaxRadius_ = std::max(placedMaxRadius_, r);
}

void CrowdSeparation::ClearPlaced() {
    for (std::uint32_t b : placedBuckets_) placedHead_[b] = -1;
    placedBuckets_.clear();
    placed_.clear();
    placedNext_.clear();
    placedMaxRadius_ = 0;
}

void CrowdSeparation::Step(const std::vector<Enemy*>& monsters, float stepTime) {
    ClearPlaced();
    agents_.clear();
    pos_.clear();
    radius_.clear();
    const std::size_t count = monsters.size();
    for (std::size_t m = 0; m < count; ++m) {
        // The monsters, their bodies and colliders lie all over memory and the work per monster is
        // small: ask for the ones a little further on while this one is looked at.
        if (m + 4 < count) PrefetchMonster(monsters[m + 4]);
        if (m + 2 < count) PrefetchParts(monsters[m + 2]);
        Enemy* e = monsters[m];
        // A dying monster has no collider and is not in anyone's way.
        if (!e || !e->rigid || !e->hitCollider || !e->hitCollider->isActiveAndEnabled() || e->isHpZero) continue;
        if (!e->isActiveAndEnabled()) continue;
        // Where the monster is headed this step: its own move, or where its velocity takes it.
        ef::Vector2 at;
        if (!e->rigid->pendingMove(at)) at = e->rigid->position() + e->rigid->velocity() * stepTime;
        agents_.push_back(e);
        pos_.push_back(at);
        radius_.push_back(WorldRadius(e->hitCollider));
    }
    const int n = static_cast<int>(agents_.size());
    if (push_.size() < agents_.size()) push_.resize(agents_.size());
    grid_.Solve(pos_.data(), radius_.data(), n, STIFFNESS, push_.data(), 0.5f, ITERATIONS);
    for (int i = 0; i < n; ++i) {
        const ef::Vector2 p = push_[static_cast<std::size_t>(i)];
        if (p.x == 0 && p.y == 0) continue;
        agents_[static_cast<std::size_t>(i)]->rigid->MovePosition(pos_[static_cast<std::size_t>(i)] + p);
    }
}
