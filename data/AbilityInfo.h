#pragma once
// The abilities (traits) bought level by level in the lobby ("Data/Ability").
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/JsonRead.h"

// One level of an ability: the stat record in force at that level and the gold it costs.
struct AbilityElement {
    std::string ID;
    int Price = 0;

    AbilityElement() = default;
    explicit AbilityElement(const nlohmann::json& node, const ReadPlace& at = {});
};

struct AbilityInfo {
    std::string ability_ID;
    std::string ability_IMG;
    int ability_Name = 0; // text id
    int ability_Desc = 0; // text id
    // Element n raises the ability from level n to n + 1 and is in force at level n + 1.
    std::vector<std::shared_ptr<const AbilityElement>> ability_List;
    int ability_TEXT = 0; // text id, a format with one placeholder

    AbilityInfo() = default;
    explicit AbilityInfo(const nlohmann::json& node, const ReadPlace& at = {});

    int GetMaxLevel() const { return static_cast<int>(ability_List.size()); }
    // The price of element i, or -1 past the last level.
    int GetNextPrice(int i) const;
};
