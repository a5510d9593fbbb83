#include "stage/BossAttack.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"

namespace {
ef::Register<BossAttack> reg("BossAttack", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("attack", &BossAttack::attack);
    r.Field("period", &BossAttack::period);
    r.Field("windup", &BossAttack::windup);
    r.Field("chargeSpeed", &BossAttack::chargeSpeed);
    r.Field("chargeTime", &BossAttack::chargeTime);
    r.Field("summonId", &BossAttack::summonId);
    r.Field("summonCount", &BossAttack::summonCount);
    r.Field("summonRadius", &BossAttack::summonRadius);
    r.Field("nameText", &BossAttack::nameText);
});
// The warning's glow: a hot tint the boss's own colours do not have.
const ef::Color GLOW{1.f, 0.45f, 0.3f, 1.f};
} // namespace

void BossAttack::Restart() {
    Glow(false);
    phase_ = Phase::Wait;
    clock_ = 0;
    attacks_ = 0;
}

void BossAttack::OnDisable() { Glow(false); }

void BossAttack::Glow(bool on) {
    if (!body_) {
        std::vector<ef::SpriteRenderer*> renderers;
        gameObject()->GetComponentsInChildren<ef::SpriteRenderer>(renderers, true);
        if (renderers.empty()) return;
        body_ = renderers.front();
    }
    body_->color = on ? GLOW : ef::Color::white();
}

bool BossAttack::Step(Enemy& boss, ef::Vector2 heroAt, float dt) {
    clock_ += dt;
    const ef::Vector2 at = boss.transform()->position();
    switch (phase_) {
    case Phase::Wait:
        if (clock_ < period) return false;
        phase_ = Phase::Windup;
        clock_ = 0;
        Glow(true);
        return true;
    case Phase::Windup: {
        if (clock_ < windup) return true;
        Glow(false);
        clock_ = 0;
        ++attacks_;
        if (attack == SUMMON) {
            if (MonsterManager* monsters = MonsterManager::TryGetInstance())
                monsters->SpawnRing(summonId, summonCount, {at.x, at.y, 0}, summonRadius);
            phase_ = Phase::Wait;
            return true;
        }
        const ef::Vector2 to = heroAt - at;
        rushDir_ = to.magnitude() > 1e-4f ? to.normalized() : ef::Vector2{1, 0};
        phase_ = Phase::Rush;
        return true;
    }
    case Phase::Rush:
        if (boss.rigid) boss.rigid->MovePosition(at + rushDir_ * (chargeSpeed * dt));
        if (clock_ >= chargeTime) {
            phase_ = Phase::Wait;
            clock_ = 0;
        }
        return true;
    }
    return false;
}
