#pragma once
// One bonus record ("Data/SKill_Stats"): a skill level, an ability level, a hero's personal bonus
// and a stage's gold bonus are all these. Receivers add the fields into their own totals.
#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "data/JsonRead.h"
#include "data/SkillInfo.h"

// The numeric bonus fields. A bonus record carries them; a skill and the hero keep their running
// totals in the same shape, so one table of field pointers serves every receiver.
struct SkillBonus {
    float Damage = 0;
    float MoveSpeed = 0;
    float CoolTime = 0;
    float Experience = 0;
    int Count = 0;
    float SkillRange = 0;
    int PenetRate = 0;
    float Hp = 0;
    float SearchRange = 0;
    float HoldingTime = 0;
    float CriticalChance = 0;
    float EMoveSpeed = 0;
    float RotationSpeed = 0;
    float BulletSpeed = 0;
    float EvasionRate = 0; // carried by records, received by nobody
    float DamageReceived = 0;
    float HpRecovery = 0;
    float EHP = 0;
    int LV = 0;
    float Gold = 0;
};

// One bonus field that receivers add up. Exactly one of `real`/`whole` is set, likewise for the
// first-level figure a passive takes from its skill row (both null: the row has none).
struct SkillBonusField {
    float SkillBonus::*real = nullptr;
    int SkillBonus::*whole = nullptr;
    bool reachesHero = false;        // the hero's own totals take it (movement, health, gold, ...)
    bool passiveCarries = false;     // a passive hands its total of it on to every active skill
    float BasicInfo::*firstReal = nullptr;
    int BasicInfo::*firstWhole = nullptr;
};

// The 19 bonus fields (all but EvasionRate), in the order the shown figure sums them.
inline constexpr SkillBonusField kSkillBonusFields[] = {
    {&SkillBonus::MoveSpeed, nullptr, true, true, &BasicInfo::Speed},
    {&SkillBonus::Experience, nullptr, true, true, &BasicInfo::Experience},
    {&SkillBonus::Hp, nullptr, true, false, &BasicInfo::MaxHp},
    {&SkillBonus::SearchRange, nullptr, true, true, &BasicInfo::SearchRange},
    {&SkillBonus::DamageReceived, nullptr, true, true, &BasicInfo::DamageReceived},
    {&SkillBonus::HpRecovery, nullptr, true, false, &BasicInfo::HpRecovery},
    {nullptr, &SkillBonus::LV, true, false},
    {&SkillBonus::Gold, nullptr, true, false, &BasicInfo::Gold},
    {&SkillBonus::EHP, nullptr, true, false},
    {&SkillBonus::Damage, nullptr, false, true, &BasicInfo::Damage},
    {&SkillBonus::CoolTime, nullptr, false, true, &BasicInfo::CoolTime},
    {nullptr, &SkillBonus::Count, false, false, nullptr, &BasicInfo::Count},
    {&SkillBonus::SkillRange, nullptr, false, true, &BasicInfo::Scale},
    {nullptr, &SkillBonus::PenetRate, false, false},
    {&SkillBonus::HoldingTime, nullptr, false, true, &BasicInfo::Holding},
    {&SkillBonus::CriticalChance, nullptr, false, true, &BasicInfo::Critical},
    {&SkillBonus::EMoveSpeed, nullptr, false, false, &BasicInfo::EMoveSpeed},
    {&SkillBonus::RotationSpeed, nullptr, false, true, &BasicInfo::Rotaion},
    {&SkillBonus::BulletSpeed, nullptr, false, true, &BasicInfo::BulletSpeed},
};
static_assert(std::size(kSkillBonusFields) == 19);

// to.f += from.f (or -=) for every listed field the filter admits.
template <class Filter>
void AddSkillBonus(SkillBonus& to, const SkillBonus& from, Filter admits, bool subtract = false) {
    for (const SkillBonusField& f : kSkillBonusFields) {
        if (!admits(f)) continue;
        if (f.real) {
            if (subtract) to.*f.real -= from.*f.real; else to.*f.real += from.*f.real;
        } else {
            if (subtract) to.*f.whole -= from.*f.whole; else to.*f.whole += from.*f.whole;
        }
    }
}
inline bool AnySkillBonusField(const SkillBonusField&) { return true; }

struct SkillStatInfo : SkillBonus {
    std::string ID;
    int SkillDesc = 0;

    SkillStatInfo() = default;
    explicit SkillStatInfo(const nlohmann::json& node, const ReadPlace& at = {});

    // The single figure shown for a bonus: every numeric field but EvasionRate and SkillDesc.
    float FigureSum() const;
};
