#pragma once
// The hero's bonus totals and the formulas that turn a base figure (from the hero's record or the
// run) into the figure the run uses: base + base x bonus, unless said otherwise.
#include <cstdint>

#include "data/SkillStatInfo.h"

class HeroStats {
public:
    // Only the fields that reach the hero (SkillBonusField::reachesHero) are ever added here.
    SkillBonus ability;

    // Adds the hero's share of a bonus record, a passive's total or a personal bonus.
    void Add(const SkillBonus& bonus);

    float MaxHp(float baseHp) const { return baseHp + baseHp * ability.Hp; }
    float MoveSpeed(float baseSpeed) const { return baseSpeed + baseSpeed * ability.MoveSpeed; }
    // Pickup radius: 1 plus the bonus (an absolute figure, not a fraction).
    float SearchRange() const { return ability.SearchRange + 1; }
    // Health regained per regeneration tick.
    float RecoveryHp(float maxHp) const { return maxHp * ability.HpRecovery; }
    bool Regenerates() const { return ability.HpRecovery > 0; }
    float Gold(float gold) const { return gold + gold * ability.Gold; }
    float DamageReceived(float damage) const { return damage + damage * ability.DamageReceived; }
    // Experience gained from a pickup, truncated to whole points.
    int32_t GetExp(float exp) const;
};
