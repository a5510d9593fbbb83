#pragma once
// A stage (one file of "Data/Stage"): its music, texts, rewards, the field's resources, the
// monsters that may appear and its timed scenario list. The record stays as loaded: a run keeps its
// scenario position, spawn weights and monster changes itself (stage/).
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataEnums.h"
#include "data/JsonRead.h"
#include "data/OrderedMap.h"
#include "data/RandomCreateObject.h"

struct SkillStatInfo;
class TableManager;

struct GimmickListInfo {
    std::string GimmickID;   // also its pool key
    std::string GimmickPath; // template path

    GimmickListInfo() = default;
    explicit GimmickListInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct StageResInfo {
    std::vector<RandomCreateObject<std::string>> TileInfo; // tile template paths and weights
    std::string Props;                                     // folder of decoration templates
    std::vector<GimmickListInfo> GimmickList;

    StageResInfo() = default;
    explicit StageResInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

// A stage's entry for one monster; Percent is its spawn weight as the file gives it.
struct MonsterListInfo {
    std::string MonsterID;
    std::string PrefabName;
    float Percent = 0;

    MonsterListInfo() = default;
    explicit MonsterListInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

// One effect of a scenario; Type is "SpawnUP", "HP", "SPEED", "DAMAGE", "Gimmick", "BossSpawn" or "Ring"
// (a wave: Percent monsters of MonsterID at once, on a closed ring round the hero).
struct ScenarioAffactInfo {
    std::string Type;
    std::string MonsterID;
    std::string GimmickID;
    float Percent = 0;

    ScenarioAffactInfo() = default;
    explicit ScenarioAffactInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct ScenarioInfo {
    std::string ID;
    std::string Codi;
    int Params = 0; // run second after which the scenario applies
    int SpawnMin = 0;
    int SpawnMax = 0;
    std::vector<ScenarioAffactInfo> Affact;

    ScenarioInfo() = default;
    explicit ScenarioInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct StageInfo {
    std::string StageID;
    Music StageBGM = Music::LobbyBGM;
    std::string Name; // the name as written; the player reads NameText when it is set
    int NameText = 0; // text id of the name ("NameText"; 0 when absent)
    int Desc = 0;     // text id
    int GoldPercent = 0;
    std::string GoldStatsID;
    int StageClearGold = 0;
    std::string StageImg;
    StageResInfo StageRes;
    std::vector<ScenarioInfo> ScenarioInfos;
    // The stage's monster entries by MonsterID, in file order.
    OrderedMap<std::string, std::shared_ptr<MonsterListInfo>> monsterInfoList;

    static constexpr const char* TUTORIAL_STAGE_ID = "Tutorial_Stage";

    StageInfo() = default;
    // Needs "StageBGM"; a duplicate MonsterID in "MonsterList" is an error.
    explicit StageInfo(const nlohmann::json& node, const ReadPlace& at = {});

    // The stage's gold bonus record; nullptr when GoldStatsID names none.
    std::shared_ptr<const SkillStatInfo> GetStageGoldBonus() const;
    std::shared_ptr<const SkillStatInfo> GetStageGoldBonus(const TableManager& tables) const;
};
