#pragma once
// A skill of "Data/Skill" with its base values; shared by every holder.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/JsonRead.h"

// The skill's base values ("BASIC_INFO"); the skill model combines each with its bonuses.
struct BasicInfo {
    std::string Attack_Type;
    float Damage = 0;
    float CoolTime = 0;
    float Scale = 0;
    float Rotaion = 0;
    float Holding = 0;
    float Speed = 0;
    int Count = 0;
    float EMoveSpeed = 0;
    float AllDamage = 0;
    float AllCoolTime = 0;
    float BulletSpeed = 0;
    std::string PrefabName; // effect template under "Prefab/Skill/"
    float SearchRange = 0;
    float DamageReceived = 0;
    float Critical = 0;
    float MaxHp = 0;
    float Experience = 0;
    // First-level bonuses of the regeneration and gold passives (absent elsewhere: 0).
    float HpRecovery = 0;
    float Gold = 0;

    BasicInfo() = default;
    explicit BasicInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct SkillInfo {
    std::string Skill_ID;
    std::string Skill_Img;
    int Skill_Name = 0; // text id
    int Skill_Desc = 0; // text id
    std::string Skill_Type; // "ACTIVE" or "PASSIVE"
    // Stat record ids, one per level step; absent when the key is missing.
    std::optional<std::vector<std::string>> AffectList;
    int Trait_Change_Level = 0;
    // Skill ids offered as this skill's evolution; absent when the key is missing.
    std::optional<std::vector<std::string>> Trait_List;
    BasicInfo basicInfo;

    static constexpr const char* ACTIVE = "ACTIVE";
    static constexpr const char* PASSIVE = "PASSIVE";

    SkillInfo() = default;
    explicit SkillInfo(const nlohmann::json& node, const ReadPlace& at = {});

    bool IsPassive() const { return Skill_Type == PASSIVE; }
    bool IsActive() const { return Skill_Type == ACTIVE; }
};
