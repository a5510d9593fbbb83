#pragma once
// A monster of "Data/MonsterList", shared by every stage. Scenarios may change its figures during
// a run; the stage that was selected records the change and undoes it at its next reset.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "data/JsonRead.h"

struct StageInfo;

struct MonsterInfo : std::enable_shared_from_this<MonsterInfo> {
    std::string ID;
    float HP = 0;
    float Damage = 0;
    float Speed = 0;
    std::string Rank; // "NORMAL", "ELITE" or "BOSS"
    std::string Prefab; // template path
    bool isValueChanged = false;
    float prevHP = 0;
    float prevSpeed = 0;
    float prevDamage = 0;

    static constexpr const char* RANK_NORMAL = "NORMAL";
    static constexpr const char* RANK_ELITE = "ELITE";
    static constexpr const char* RANK_BOSS = "BOSS";

    // The stage being played (the application's current stage). Set once by the application root;
    // until then no stage counts as selected.
    static std::function<std::shared_ptr<StageInfo>()> CurrentStageInfoSource;

    MonsterInfo() = default;
    explicit MonsterInfo(const nlohmann::json& node, const ReadPlace& at = {});

    void UpdateHP(float value);
    void UpdateSpeed(float value);
    void UpdateDamage(float value);
    // Records the first change of a run with the selected stage; throws when no stage is selected.
    void ValueChangeEvent();
    void MonsterInfoReset();
};
