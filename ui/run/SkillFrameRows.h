#pragma once
// The two rows of skill icons (active and passive) on the run's summary screens - the in-run
// settings popup and the two result popups. The icons already under a row's parent are used in
// order, a copy of the icon template is appended for each further skill, and icons left without a
// skill are hidden.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ui/run/InGamePopupSettingSkillFrame.h"

class BaseSkill;
namespace ef {
class GameObject;
}

namespace SkillFrameRows {

// The icon template when a screen names none.
inline constexpr const char* DEFAULT_TEMPLATE = "Prefab/UI/ResultSkillFrame";

using Row = std::vector<InGamePopupSettingSkillFrame*>;

// The icons already under `parent`, in order.
void Collect(ef::GameObject* parent, Row& row);

// Icon i of the row shows skill i; `create(skill)` adds an icon for each skill beyond the row.
template <class Skills, class Create>
void Fill(const Skills& skills, Row& row, Create&& create) {
    for (std::size_t i = 0; i < skills.size(); ++i) {
        if (i < row.size()) row[i]->Init(skills[i]);
        else create(skills[i]);
    }
}

// A copy of the icon template (`templatePath`, or DEFAULT_TEMPLATE when empty) under `parent`,
// appended to the row and showing `skill`; its drag scrolls the row and the row is re-arranged.
// Null, with an error naming `owner`, when the template is missing or carries no icon.
InGamePopupSettingSkillFrame* Create(const char* owner, const std::string& templatePath, const std::shared_ptr<BaseSkill>& skill,
                                     ef::GameObject* parent, Row& row);

// Shows the icons that have a skill and hides the others (passive row first), then re-arranges
// both rows.
void Check(const Row& actives, const Row& passives, ef::GameObject* activeParent, ef::GameObject* passiveParent);

} // namespace SkillFrameRows
