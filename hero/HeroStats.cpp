/*
 * Filters bonuses into the hero's totals and computes experience.
 */
#include "hero/HeroStats.h"

#include <cmath>

void HeroStats::Add(const SkillBonus& bonus) {
    AddSkillBonus(ability, bonus, [](const SkillBonusField& f) { return f.reachesHero; });
}

int32_t HeroStats::GetExp(float exp) const {
    const float value = ability.Experience == 0 ? exp : exp + exp * ability.Experience;
    // With an Experience bonus of 0.25, 10 becomes 12.5 and returns 12.
    return static_cast<int32_t>(std::trunc(value));
}
