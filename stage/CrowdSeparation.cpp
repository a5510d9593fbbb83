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

bool CrowdSeparation::Occupied(ef::Vector2 p, float r) const {
    for (const Placed& q : placed_) {
        const float reach = r + q.radius;
        if ((q.at - p).sqrMagnitude() < reach * reach) return true;
    }
    return grid_.Occupied(p, r);
}

void CrowdSeparation::NotePlaced(ef::Vector2 p, float r) {
    if (placed_.capacity() == 0) placed_.reserve(256);
    placed_.push_back({p, r});
}

void CrowdSeparation::Step(const std::vector<Enemy*>& monsters, float stepTime) {
    placed_.clear();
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
