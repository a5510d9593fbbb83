#pragma once
// The heroes ("Data/CharList", shared records) and the small hero-template table ("Data/PlayableChar").
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/JsonRead.h"

struct CharacterInfo {
    std::string Char_ID;
    std::string Char_IMG;
    std::string Char_PrefabName; // loaded from "Prefab/Player/{0}"
    std::string CharPrefabUI;
    int Char_Name = 0; // text id
    int Char_DESC = 0; // text id
    float Char_HP = 0;
    float Char_Speed = 0;
    // Skills every run starts with, in order; an empty text is an empty slot ("null" in the table).
    std::vector<std::string> Char_BaseSkill;
    bool bRelease = false;
    int Unlock = 0; // price in gold
    // The personal bonus: the skill it improves and its stat record; absent for "null" (or no value).
    std::optional<std::string> PRIVATESKILLID;
    std::optional<std::string> PRIVATESKILLABILITY;
    int PRIVATETEXT = 0; // text id, a format with one placeholder

    // Where a hero template lives, by Char_PrefabName.
    static constexpr const char* PREFAB_PATH = "Prefab/Player/";

    CharacterInfo() = default;
    // Needs "CHARSKILL" as an array of at least two texts.
    explicit CharacterInfo(const nlohmann::json& node, const ReadPlace& at = {});
};

struct PlayableCharInfo {
    std::string CharID;
    std::string PrefabName;
    std::string BasicSkill;

    PlayableCharInfo() = default;
    explicit PlayableCharInfo(const nlohmann::json& node, const ReadPlace& at = {});
};
