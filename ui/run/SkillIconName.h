#pragma once
// Skill records name their icon by the skill id ("SKILL_DAGGER01"); the icons live in
// assets/Sprites/SkillIcon. Every skill widget turns the record's name into the sprite path here.
#include <string>
#include <string_view>

inline constexpr std::string_view SKILL_ICON_FOLDER = "SkillIcon/";

// "SKILL_DAGGER01" -> "SkillIcon/SKILL_DAGGER01"; a name that already has a folder, or "", stays.
inline void SkillIconSpriteName(std::string_view skillImg, std::string& out) {
    out.clear();
    if (skillImg.empty()) return;
    if (skillImg.find('/') == std::string_view::npos) out.append(SKILL_ICON_FOLDER);
    out.append(skillImg);
}
inline std::string SkillIconSpriteName(std::string_view skillImg) {
    std::string s;
    SkillIconSpriteName(skillImg, s);
    return s;
}
