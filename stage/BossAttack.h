#pragma once
// A boss's own attack, set on its template and stepped by its Enemy in the physics step. Every
// `period` seconds the boss stops and glows for `windup` seconds (the warning a player reads), then:
// a "Charge" rushes at where the hero stood, a "Summon" calls a ring of its followers round itself,
// "Shots" fires `shotRings` rings of `shotCount` slow shots outward, `shotGap` seconds apart, each
// ring turned half a spacing from the last (the first leaves a gap towards the hero, the next fills it).
// It also carries the boss's name for its health bar.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/ObjectPool.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ef {
class SpriteRenderer;
}
class BossShot;
class Enemy;

class BossAttack : public ef::Behaviour {
public:
    static constexpr const char* CHARGE = "Charge";
    static constexpr const char* SUMMON = "Summon";
    static constexpr const char* SHOTS = "Shots";
    // Bounds of a readable ring (the data check refuses more; the attack clamps to them).
    static constexpr int MAX_SHOTS_PER_RING = 48;
    static constexpr int MAX_SHOT_RINGS = 3;

    std::string attack = CHARGE;
    float period = 7.f;        // seconds from the end of one attack to the warning of the next
    float windup = 1.f;        // the warning: the boss stands still and glows
    float chargeSpeed = 7.f;   // world units per second of the rush
    float chargeTime = 0.9f;
    std::string summonId;      // the monster kind a summons calls (one of the stage's kinds)
    int summonCount = 12;
    float summonRadius = 2.5f;
    int shotCount = 12;        // shots in one ring
    int shotRings = 1;
    float shotGap = 0.4f;      // seconds between rings; the boss holds still through them
    float shotSpeed = 3.f;     // world units per second: slow enough to step between
    float shotRange = 9.f;     // world units a shot flies before it goes out
    float shotDamage = 10.f;
    std::string shotTemplate = "Prefab/Effect/BossShot";
    int nameText = 0;          // localisation id of the boss's name

    enum class Phase { Wait, Windup, Rush, Volley };
    Phase phase() const { return phase_; }
    // Attacks made since the boss spawned.
    int attacks() const { return attacks_; }
    // Shots in flight now, and shot copies made since the boss was made (pooled: the steady state makes none).
    int LiveShots() const;
    std::size_t ShotsMade() const { return shotPool_.Made(); }
    // Every shot in flight (tests and the debug view read their places).
    void ForEachLiveShot(const std::function<void(const BossShot&)>& fn) const;

    // A fresh fight: the first warning comes one period after the spawn.
    void Restart();
    // One physics step of the boss; true while the attack holds or moves the boss (no chase then).
    bool Step(Enemy& boss, ef::Vector2 heroAt, float dt);

protected:
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Glow(bool on);
    void FireRing(ef::Vector2 at, int ring);
    // Shots that went out go back into the pool; with `all`, those still flying too.
    void Recall(bool all);
    int ShotsPerRing() const;
    int Rings() const;
    Phase phase_ = Phase::Wait;
    float clock_ = 0;
    int attacks_ = 0;
    int ringsFired_ = 0;
    float aimAngle_ = 0;
    ef::Vector2 rushDir_{};
    ef::SpriteRenderer* body_ = nullptr;
    ObjectPool shotPool_;
    bool poolMade_ = false;
    std::vector<ef::Handle<BossShot>> live_;
};
