#pragma once
// A boss's own attack, set on its template and stepped by its Enemy in the physics step. Every
// `period` seconds the boss stops and glows for `windup` seconds (the warning a player reads), then:
// a "Charge" rushes at where the hero stood, a "Summon" calls a ring of its followers round itself.
// It also carries the boss's name for its health bar.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ef {
class SpriteRenderer;
}
class Enemy;

class BossAttack : public ef::Behaviour {
public:
    static constexpr const char* CHARGE = "Charge";
    static constexpr const char* SUMMON = "Summon";

    std::string attack = CHARGE;
    float period = 7.f;        // seconds from the end of one attack to the warning of the next
    float windup = 1.f;        // the warning: the boss stands still and glows
    float chargeSpeed = 7.f;   // world units per second of the rush
    float chargeTime = 0.9f;
    std::string summonId;      // the monster kind a summons calls (one of the stage's kinds)
    int summonCount = 12;
    float summonRadius = 2.5f;
    int nameText = 0;          // localisation id of the boss's name

    enum class Phase { Wait, Windup, Rush };
    Phase phase() const { return phase_; }
    // Attacks made since the boss spawned.
    int attacks() const { return attacks_; }

    // A fresh fight: the first warning comes one period after the spawn.
    void Restart();
    // One physics step of the boss; true while the attack holds or moves the boss (no chase then).
    bool Step(Enemy& boss, ef::Vector2 heroAt, float dt);

protected:
    void OnDisable() override;

private:
    void Glow(bool on);
    Phase phase_ = Phase::Wait;
    float clock_ = 0;
    int attacks_ = 0;
    ef::Vector2 rushDir_{};
    ef::SpriteRenderer* body_ = nullptr;
};
