#pragma once
// What falls on the field: gems per monster rank ("Data/ExpDropInfo"), items per box drop type
// ("Data/ItemDropInfo") and every pickup template with its pool size ("Data/ItemResInfo").
// Weights are relative: they need not add up to anything.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataEnums.h"
#include "data/JsonRead.h"

struct ExpWeightInfo {
    std::string PrefabName; // the gem's pool key, an ItemID of "Data/ItemResInfo"
    float Weight = 0;

    ExpWeightInfo() = default;
    explicit ExpWeightInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct ExpDropInfo {
    std::string Rank; // "NORMAL", "ELITE" or "BOSS"
    std::vector<ExpWeightInfo> WeightInfos;

    ExpDropInfo() = default;
    explicit ExpDropInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct ItemWeightInfo {
    std::string ItemID; // pool key, an ItemID of "Data/ItemResInfo"
    std::string ItemPath;
    float Weight = 0;

    ItemWeightInfo() = default;
    explicit ItemWeightInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct ItemDropInfo {
    ItemDropType ItemType = ItemDropType::All;
    std::vector<ItemWeightInfo> ItemList;

    ItemDropInfo() = default;
    explicit ItemDropInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct ItemResInfo {
    std::string ItemID;
    int ItemCreateCount = 0;
    std::string PrefabPath;

    ItemResInfo() = default;
    explicit ItemResInfo(const nlohmann::json& node, const ReadPlace& at = {});
};
