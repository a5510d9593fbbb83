#pragma once
// One row of "Data/LocalizeTable": a text id and its text in every language.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "data/DataEnums.h"
#include "data/JsonRead.h"

struct LocalizeDataInfo {
    bool bNullable = false;
    int32_t ID = -1;
    std::string KOR;
    std::string ENG; // also the fallback
    std::string THAI;
    std::string JAP;
    std::string CHA;

    LocalizeDataInfo() = default;
    // The empty record: ID -1, every text empty.
    explicit LocalizeDataInfo(bool nullable) : bNullable(nullable) {}
    explicit LocalizeDataInfo(const nlohmann::json& node, const ReadPlace& at = {});

    // The column of a language; ENG for a value that names no language.
    const std::string& Column(LocalizeType type) const;
};
