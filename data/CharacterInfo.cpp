/*
 * Fills hero and hero-template records from JSON nodes, one key at a time, in their constructors.
 * The text "null" is handled in two ways: a starting skill becomes an empty string that keeps its
 * slot, while the two personal bonus fields become absent optionals. The skill list is validated
 * before it is copied.
 */
#include "data/CharacterInfo.h"

#include "engine/core/Log.h"

namespace {
// "null" (and an empty cell) means no value.
std::optional<std::string> OptionalText(std::string text) {
    if (text.empty() || text == "null") return std::nullopt;
    return text;
}
} // namespace

CharacterInfo::CharacterInfo(const nlohmann::json& node, const ReadPlace& at) {
    using namespace JsonRead;
    Char_ID = Text(node, "CHARID", at);
    Char_IMG = Text(node, "CHARIMG", at);
    Char_PrefabName = Text(node, "CHARPREFABNAME", at);
    CharPrefabUI = Text(node, "CHARPREFABUI", at);
    Char_Name = Int(node, "CHARNAME", at);
    Char_DESC = Int(node, "CHARNAMEDESC", at);
    Char_HP = Float(node, "CHARHP", at);
    Char_Speed = Float(node, "MOVESPEED", at);
    std::optional<std::vector<std::string>> skills = TextList(node, "CHARSKILL", at);
    // Relies on Fail not returning, since skills is dereferenced right after.
    if (!skills) {
        at.Fail("CHARSKILL", node.contains("CHARSKILL") ? "must be an array of skill ids" : "missing; a hero needs its skill list");
    }
    // Two entries are required because index 1 is read below without another check.
    if (skills->size() < 2) at.Fail("CHARSKILL", "needs at least two entries (the second may be \"null\")");
    bRelease = Bool(node, "RELEASE", at);

    Char_BaseSkill.reserve(skills->size());
    // A row of "A" and "null" becomes {"A", ""}, so positions stay as in the table.
    for (const std::string& id : *skills) Char_BaseSkill.push_back(id == "null" ? std::string() : id);
    ef::Log::Debug("CharaSKill Count " + std::to_string(skills->size()));
    if (Char_BaseSkill[1].empty()) ef::Log::Debug("Chara Index 2 Is NULL : " + Char_BaseSkill[1]);

    Unlock = Int(node, "UNLOCK", at);
    PRIVATESKILLID = OptionalText(Text(node, "PRIVATESKILLID", at));
    PRIVATESKILLABILITY = OptionalText(Text(node, "PRIVATESKILLABILITY", at));
    PRIVATETEXT = Int(node, "PRIVATETEXT", at);
}

PlayableCharInfo::PlayableCharInfo(const nlohmann::json& node, const ReadPlace& at) {
    CharID = JsonRead::Text(node, "CharID", at);
    PrefabName = JsonRead::Text(node, "PrefabName", at);
    BasicSkill = JsonRead::Text(node, "BasicSkill", at);
}
