#pragma once
// A monster of "Data/MonsterList", shared by every stage. The record stays as loaded: a scenario's
// changes to its figures belong to the run (stage/RunMonsterChanges.h).
#include <string>

#include <nlohmann/json.hpp>

#include "data/JsonRead.h"

struct MonsterInfo {
    std::string ID;
    float HP = 0;
    float Damage = 0;
    float Speed = 0;
    std::string Rank; // "NORMAL", "ELITE" or "BOSS"
    std::string Prefab; // template path

    static constexpr const char* RANK_NORMAL = "NORMAL";
    static constexpr const char* RANK_ELITE = "ELITE";
    static constexpr const char* RANK_BOSS = "BOSS";

    MonsterInfo() = default;
    explicit MonsterInfo(const nlohmann::json& node, const ReadPlace& at = {});
};
