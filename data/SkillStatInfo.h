#pragma once
// One bonus record ("Data/SKill_Stats"): a skill level, an ability level, a hero's personal bonus
// and a stage's gold bonus are all these. Receivers add the fields into their own totals.
#include <string>

#include <nlohmann/json.hpp>

#include "data/JsonRead.h"

struct SkillStatInfo {
    std::string ID;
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
    float EvasionRate = 0;
    float DamageReceived = 0;
    float HpRecovery = 0;
    float EHP = 0;
    int LV = 0;
    float Gold = 0;
    int SkillDesc = 0;

    SkillStatInfo() = default;
    explicit SkillStatInfo(const nlohmann::json& node, const ReadPlace& at = {});

    // The single figure shown for a bonus: every numeric field but EvasionRate and SkillDesc.
    float FigureSum() const;
};
