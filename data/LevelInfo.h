#pragma once
// One row of the experience curve ("Data/LV"): the experience needed to leave level index lv.
#include <nlohmann/json.hpp>

#include "data/JsonRead.h"

struct LevelInfo {
    int lv = 0;
    float exp = 0;

    LevelInfo() = default;
    explicit LevelInfo(const nlohmann::json& node, const ReadPlace& at = {})
        : lv(JsonRead::Int(node, "LV", at)), exp(JsonRead::Float(node, "EXP", at)) {}
};
