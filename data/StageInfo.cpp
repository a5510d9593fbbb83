/*
 * Builds a stage record from its JSON tree: each constructor reads its own keys, and nested arrays
 * are walked in file order. The place handed down carries the key path, so an error deep inside a
 * scenario still names its exact spot. A failure throws out of the whole construction, so no
 * half-read stage results. The gold bonus is not stored here but looked up by id on each request.
 */
#include "data/StageInfo.h"

#include "data/TableManager.h"

using namespace JsonRead;

GimmickListInfo::GimmickListInfo(const nlohmann::json& node, const ReadPlace& at) {
    GimmickID = Text(node, "GimmickID", at);
    GimmickPath = Text(node, "GimmickPath", at);
}

StageResInfo::StageResInfo(const nlohmann::json& node, const ReadPlace& at) {
    Objects(node, "Tile", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        // The key is spelled "Precent" here and in a scenario's effects, but "Percent" in the
        // monster list; a name that does not match the data reads as 0 without an error.
        TileInfo.emplace_back(Text(element, "ID", place), Float(element, "Precent", place));
    });
    Props = Text(node, "Props", at);
    Objects(node, "GimmickList", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        GimmickList.emplace_back(element, place);
    });
}

MonsterListInfo::MonsterListInfo(const nlohmann::json& node, const ReadPlace& at) {
    MonsterID = Text(node, "MonsterID", at);
    PrefabName = Text(node, "PrefabName", at);
    Percent = Float(node, "Percent", at);
}

ScenarioAffactInfo::ScenarioAffactInfo(const nlohmann::json& node, const ReadPlace& at) {
    Type = Text(node, "Type", at);
    MonsterID = Text(node, "MonsterID", at);
    GimmickID = Text(node, "GimmickID", at);
    Percent = Float(node, "Precent", at);
}

ScenarioInfo::ScenarioInfo(const nlohmann::json& node, const ReadPlace& at) {
    ID = Text(node, "ID", at);
    Codi = Text(node, "Codi", at);
    Params = Int(node, "Params", at);
    SpawnMin = Int(node, "SPAWNMIN", at);
    SpawnMax = Int(node, "SPAWNMAX", at);
    Objects(node, "Affact", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        Affact.emplace_back(element, place);
    });
}

StageInfo::StageInfo(const nlohmann::json& node, const ReadPlace& at) {
    StageID = Text(node, "StageID", at);
    std::string bgm = Text(node, "StageBGM", at);
    // Catches a missing or empty key; JSON null arrives as the text "null" and is refused by the
    // Enum call below.
    if (bgm.empty()) at.Fail("StageBGM", "Can't Find StageBGM");
    StageBGM = Enum<Music>(node, "StageBGM", at);
    Name = Text(node, "Name", at);
    NameText = Int(node, "NameText", at);
    Desc = Int(node, "Desc", at);
    GoldPercent = Int(node, "GoldPercent", at);
    GoldStatsID = Text(node, "GoldStatsID", at);
    StageClearGold = Int(node, "StageClearGold", at);
    StageImg = Text(node, "StageImg", at);
    if (const nlohmann::json* res = Object(node, "StageRes", at)) StageRes = StageResInfo(*res, at.Nested("StageRes"));
    Objects(node, "MonsterList", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        auto entry = std::make_shared<MonsterListInfo>(element, place);
        // Copied first because the move leaves entry null, while the duplicate message still needs
        // the id.
        std::string id = entry->MonsterID;
        if (!monsterInfoList.Add(id, std::move(entry))) place.Fail("MonsterID", "duplicate monster \"" + id + "\" in this stage");
    });
    Objects(node, "Scenario", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        ScenarioInfos.emplace_back(element, place);
    });
}

std::shared_ptr<const SkillStatInfo> StageInfo::GetStageGoldBonus() const {
    const TableManager* tables = TableManager::Instance();
    // Having no manager gives nullptr, the same answer as an unknown id.
    return tables ? GetStageGoldBonus(*tables) : nullptr;
}

std::shared_ptr<const SkillStatInfo> StageInfo::GetStageGoldBonus(const TableManager& tables) const {
    return tables.GetSkillStatInfo(GoldStatsID);
}
