/*
 * Builds the drop records from JSON nodes: each constructor reads its own keys through the
 * JsonRead helpers, passing along the place it was given, and the two list-holding records
 * construct their entries from nested objects.
 */
#include "data/DropInfo.h"

using namespace JsonRead;

ExpWeightInfo::ExpWeightInfo(const nlohmann::json& node, const ReadPlace& at) {
    PrefabName = Text(node, "PrefabName", at);
    Weight = Float(node, "Weight", at);
}

ExpDropInfo::ExpDropInfo(const nlohmann::json& node, const ReadPlace& at) {
    Rank = Text(node, "Rank", at);
    // The key is singular, unlike the field; each entry gets the place handed to the callback, not
    // the parent's.
    Objects(node, "WeightInfo", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        WeightInfos.emplace_back(element, place);
    });
}

ItemWeightInfo::ItemWeightInfo(const nlohmann::json& node, const ReadPlace& at) {
    ItemID = Text(node, "ItemID", at);
    ItemPath = Text(node, "ItemPath", at);
    Weight = Float(node, "Weight", at);
}

ItemDropInfo::ItemDropInfo(const nlohmann::json& node, const ReadPlace& at) {
    ItemType = Enum<ItemDropType>(node, "ItemType", at);
    Objects(node, "Items", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        ItemList.emplace_back(element, place);
    });
}

ItemResInfo::ItemResInfo(const nlohmann::json& node, const ReadPlace& at) {
    ItemID = Text(node, "ItemID", at);
    // The key lacks the field's "Item" prefix.
    ItemCreateCount = Int(node, "CreateCount", at);
    PrefabPath = Text(node, "PrefabPath", at);
}
