#pragma once
// The level the player bought of one ability (one element of the ability document).
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

struct UserAbilityData {
    std::string AbilityID;
    std::int32_t Level = 0;

    UserAbilityData() = default;
    UserAbilityData(std::string abilityId, std::int32_t level) : AbilityID(std::move(abilityId)), Level(level) {}
    // From a checked element {"AbilityID": text, "Level": number}; a missing member reads as empty / 0.
    explicit UserAbilityData(const nlohmann::json& element);

    void IncLevel() { ++Level; }
    void DecLevel() { --Level; }
    void LevelZero() { Level = 0; }
};
