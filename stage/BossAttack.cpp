/*
 * Runs a boss's attack as a state machine advanced by Step: a wait, a glowing windup, then a
 * summon, a volley of shot rings or a rush, and back to the wait. The phases share clock_, which
 * returns to zero at each change so every phase times itself from nothing. Fired shots come from
 * shotPool_ and stay listed in live_ until Recall hands them back. Restart has to come before a
 * shots boss first fires, since it alone creates the pool.
 */
#include "stage/BossAttack.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/BossShot.h"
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
    r.Field("shotCount", &BossAttack::shotCount);
    r.Field("shotRings", &BossAttack::shotRings);
    r.Field("shotGap", &BossAttack::shotGap);
    r.Field("shotSpeed", &BossAttack::shotSpeed);
    r.Field("shotRange", &BossAttack::shotRange);
    r.Field("shotDamage", &BossAttack::shotDamage);
    r.Field("shotTemplate", &BossAttack::shotTemplate);
    r.Field("nameText", &BossAttack::nameText);
});
// The warning's glow: a hot tint the boss's own colours do not have.
const ef::Color GLOW{1.f, 0.45f, 0.3f, 1.f};
} // namespace

void BossAttack::Restart() {
    Glow(false);
    Recall(true);
    phase_ = Phase::Wait;
    clock_ = 0;
    attacks_ = 0;
    ringsFired_ = 0;
    if (attack == SHOTS && !poolMade_) {
        // Every shot of a volley made ahead, at the fight's start: firing takes copies, never makes them.
        poolMade_ = true;
        auto shot = ef::Resources::Load<ef::Template>(shotTemplate);
        if (!shot) ef::Log::Error("BossAttack: the shot template is missing: " + shotTemplate);
        // With 12 shots in 2 rings the pool is asked for 24 copies and live_ gets room for 48
        // handles, enough for a second volley while the first is still listed.
        const int volley = ShotsPerRing() * Rings();
        shotPool_.CreatePool(ObjectSet{shot, volley}, nullptr, "");
        live_.reserve(static_cast<std::size_t>(volley) * 2);
    }
}

void BossAttack::OnDisable() {
    Glow(false);
    // A boss gone from the field takes its shots with it.
    Recall(true);
}

void BossAttack::OnDestroy() {
    // Shots in flight are put in the queue first, so that DestroyQueued takes them too.
    Recall(true);
    shotPool_.DestroyQueued();
}

// The lower bound of 1 also keeps FireRing from dividing by zero when it works out the spacing.
int BossAttack::ShotsPerRing() const { return std::clamp(shotCount, 1, MAX_SHOTS_PER_RING); }
int BossAttack::Rings() const { return std::clamp(shotRings, 1, MAX_SHOT_RINGS); }

int BossAttack::LiveShots() const {
    int n = 0;
    for (const auto& h : live_)
        if (BossShot* shot = h.get(); shot && shot->Flying()) ++n;
    return n;
}

void BossAttack::ForEachLiveShot(const std::function<void(const BossShot&)>& fn) const {
    for (const auto& h : live_)
        if (BossShot* shot = h.get(); shot && shot->Flying()) fn(*shot);
}

void BossAttack::Recall(bool all) {
    // Compacts live_ in place: kept never passes i, so a handle is only moved over entries already
    // examined. Destroyed shots are dropped without entering the pool; spent ones are enqueued,
    // and with `all` the flying ones follow once Vanish has deactivated them.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        BossShot* shot = live_[i].get();
        if (!shot || shot->gameObject()->destroyRequested()) continue;
        if (shot->Flying() && !all) {
            live_[kept++] = live_[i];
            continue;
        }
        if (shot->Flying()) shot->Vanish();
        shotPool_.Enqueue(shot->gameObject());
    }
    live_.resize(kept);
}

void BossAttack::FireRing(ef::Vector2 at, int ring) {
    // Spent shots go back first, so the Dequeue calls below can reuse them.
    Recall(false);
    const int n = ShotsPerRing();
    // With 12 shots the spacing is 30 degrees: ring 0 starts 15 degrees off the aim, ring 1 at 30,
    // which puts its last shot on the aim line, and ring 2 at 45.
    const float spacing = 2.f * std::numbers::pi_v<float> / static_cast<float>(n);
    // Ring 0 leaves a gap towards the hero; every next ring is turned half a spacing.
    const float first = aimAngle_ + spacing * 0.5f * static_cast<float>(ring + 1);
    for (int i = 0; i < n; ++i) {
        ef::GameObject* go = shotPool_.Dequeue();
        if (!go) {
            auto tmpl = shotPool_.GetObjectSet().createObj;
            if (!tmpl) return;
            go = tmpl->Instantiate(nullptr);
            shotPool_.NoteFreshCopy();
        }
        go->SetActive(true);
        auto* shot = go->GetComponent<BossShot>();
        if (!shot) {
            shotPool_.Enqueue(go);
            go->SetActive(false);
            return;
        }
        const float a = first + spacing * static_cast<float>(i);
        shot->Launch(at, {std::cos(a), std::sin(a)}, shotSpeed, shotRange, shotDamage);
        live_.emplace_back(shot);
    }
}

void BossAttack::Glow(bool on) {
    // The renderer is looked up once and kept; a boss without one gets no glow.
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
        if (attack == SHOTS) {
            // Aimed once, as the windup ends, and kept for the later rings. A hero on top of the
            // boss gives no direction, so the angle falls back to 0.
            const ef::Vector2 to = heroAt - at;
            aimAngle_ = to.magnitude() > 1e-4f ? std::atan2(to.y, to.x) : 0.f;
            ringsFired_ = 1;
            FireRing(at, 0);
            phase_ = ringsFired_ < Rings() ? Phase::Volley : Phase::Wait;
            return true;
        }
        // Any other attack name ends up here. The heading is fixed now and not updated during the
        // rush; the fallback avoids normalizing a vector of almost no length.
        const ef::Vector2 to = heroAt - at;
        rushDir_ = to.magnitude() > 1e-4f ? to.normalized() : ef::Vector2{1, 0};
        phase_ = Phase::Rush;
        return true;
    }
    case Phase::Volley:
        if (clock_ < shotGap) return true;
        clock_ = 0;
        // Passes the count before the increment: it is 1 after the opening ring, so three rings go
        // out as 0, 1 and 2.
        FireRing(at, ringsFired_++);
        if (ringsFired_ >= Rings()) phase_ = Phase::Wait;
        return true;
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
