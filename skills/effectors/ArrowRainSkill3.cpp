/*
 * Reuses the strike cycle of ArrowRainSkill1, replacing its sound hooks with silence or a log line
 * and adding a dice roll each time a hit window opens.
 */
#include "skills/effectors/ArrowRainSkill3.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "stage/Enemy.h"

namespace {
ef::Register<ArrowRainSkill3> reg("ArrowRainSkill3", [](auto& r) {
    r.template Base<ArrowRainSkill1>();
    r.Field("oneMoreChancePercent", &ArrowRainSkill3::oneMoreChancePercent);
});
} // namespace

void ArrowRainSkill3::OnLaunchStrike() {}

void ArrowRainSkill3::OnNextStrike() { ef::Log::Debug("In Prev Add Time"); }

void ArrowRainSkill3::EnemyHitAction(Enemy* _enemy) {
    // Checked here because the name is read before StandardHit is reached.
    if (!_enemy) return;
    // Built on the stack: a strike may hit many monsters at once.
    char line[96];
    // A name too long for the buffer is cut off, not written past its end.
    std::snprintf(line, sizeof(line), "Hit Int %s", _enemy->gameObject()->name.c_str());
    ef::Log::Debug(line);
    StandardHit(_enemy);
}

void ArrowRainSkill3::AttackAnimOnEvent() {
    ArrowRainSkill1::AttackAnimOnEvent();
    DiceRoll();
}

void ArrowRainSkill3::DiceRoll() {
    const int roll = ef::Random::Range(1, 101);
    // With a chance of 30, rolls 1 to 30 succeed; 0 never succeeds and 100 always does.
    if (oneMoreChancePercent >= roll) {
        applyHoldingTime += 1;
        ef::Log::Debug("Is Succese Dice Roll");
    }
}
