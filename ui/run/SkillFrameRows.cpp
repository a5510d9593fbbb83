/*
 * Lays out the hero's active and passive skills as two rows of icons. SkillFrameInitialize
 * collects the icons already present, fills them in order and has CreateFrame append copies for
 * the remaining skills; CheckEmptySkillFrameList then settles which icons are visible. Both rows
 * take the same path and differ only in parent and vector. The vectors do not own the icons, hence
 * the validity checks before each icon is used in that last pass.
 */
#include "ui/run/SkillFrameRows.h"

#include <cstddef>

#include "app/QXLog.h"
#include "app/ResManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIScrollView.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "stage/StageController.h"
#include "ui/run/InGamePopupSettingSkillFrame.h"

namespace {
using Row = std::vector<InGamePopupSettingSkillFrame*>;

void Collect(ef::GameObject* parent, Row& row) {
    // Cleared even when the parent is null, so no pointers from an earlier opening remain.
    row.clear();
    if (parent) parent->GetComponentsInChildren<InGamePopupSettingSkillFrame>(row, true);
}

// Icon i of the row shows skill i; `create(skill)` adds an icon for each skill beyond the row.
template <class Skills, class Create>
void Fill(const Skills& skills, Row& row, Create&& create) {
    // The row's size is read on each pass because `create` can grow it. With 3 icons and 5 skills,
    // skills 0 to 2 reuse icons, skill 3 appends one (size 4), and skill 4 is again beyond the
    // row. Surplus icons are not touched here.
    for (std::size_t i = 0; i < skills.size(); ++i) {
        if (i < row.size()) row[i]->Init(skills[i]);
        else create(skills[i]);
    }
}

void Reposition(ef::GameObject* parent) {
    if (!parent) return;
    if (auto* grid = parent->GetComponent<ef::UIGrid>()) grid->Reposition();
}

// A hero that is no longer valid counts as none, and the rows are then given no skills.
Player* RunPlayer() {
    StageController* stage = StageController::TryGetInstance();
    return stage && ef::IsValid(stage->player) ? stage->player : nullptr;
}
} // namespace

void SkillFrameRows::SkillFrameInitialize() {
    Collect(activeSkillFrameParent, activeFrameList);
    Collect(passiveSkillFrameParent, passiveFrameList);
    if (Player* player = RunPlayer()) {
        Fill(player->CurrentSkillList(), activeFrameList,
             [this](const auto& skill) { CreateNewActiveSkillFrame(skill, activeSkillFrameParent); });
        Fill(player->CurrentPassiveSkillList(), passiveFrameList,
             [this](const auto& skill) { CreateNewPassiveSkillFrame(skill, passiveSkillFrameParent); });
    }
    // Runs without a hero as well, so that icons left without a skill are still dealt with.
    CheckEmptySkillFrameList();
}

InGamePopupSettingSkillFrame* SkillFrameRows::CreateNewActiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill,
                                                                        ef::GameObject* _parent) {
    return CreateFrame(_tartgetSkill, _parent, activeFrameList);
}

InGamePopupSettingSkillFrame* SkillFrameRows::CreateNewPassiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill,
                                                                         ef::GameObject* _parent) {
    return CreateFrame(_tartgetSkill, _parent, passiveFrameList);
}

InGamePopupSettingSkillFrame* SkillFrameRows::CreateFrame(const std::shared_ptr<BaseSkill>& skill, ef::GameObject* parent, Row& row) {
    // A screen without this row gets null and no error, unlike a missing template.
    if (!parent) return nullptr;
    const std::string path = skillFrameTemplate.empty() ? DEFAULT_TEMPLATE : skillFrameTemplate;
    auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(path);
    if (!tmpl) {
        QXLog::Error(std::string(owner_) + ": the skill icon template '" + path + "' is missing (assets/" + path + ".json)");
        return nullptr;
    }
    ef::GameObject* copy = tmpl->Instantiate(parent->transform());
    auto* frame = copy->GetComponent<InGamePopupSettingSkillFrame>();
    if (!frame) {
        QXLog::Error(std::string(owner_) + ": the template '" + path + "' has no InGamePopupSettingSkillFrame on its root");
        // The copy already sits under the row's parent; left there it would be a stray child that
        // no list knows of.
        ef::Destroy(copy);
        return nullptr;
    }
    // From here on Fill counts this icon when placing the next skill, and CheckEmptySkillFrameList
    // reaches it.
    row.push_back(frame);
    frame->Init(skill);
    // Dragging an icon scrolls its row.
    if (auto* drag = copy->GetComponent<ef::UIDragScrollView>()) drag->scrollView = parent->GetComponentInParent<ef::UIScrollView>();
    Reposition(parent);
    return frame;
}

void SkillFrameRows::CheckEmptySkillFrameList() {
    for (InGamePopupSettingSkillFrame* frame : passiveFrameList)
        if (ef::IsValid(frame)) frame->CheckSkillFrame();
    for (InGamePopupSettingSkillFrame* frame : activeFrameList)
        if (ef::IsValid(frame)) frame->CheckSkillFrame();
    // Arranged after both loops, once the visibility of the icons is settled.
    Reposition(activeSkillFrameParent);
    Reposition(passiveSkillFrameParent);
}
