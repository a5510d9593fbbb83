/*
 * Fills two icon rows with the hero's skills and sizes each row to its box. SkillFrameInitialize
 * collects the icons already there, Fill hands them the skills and has CreateFrame append the
 * rest, and CheckEmptySkillFrameList lets each icon update itself before FitRow runs. That order
 * matters because FitRow counts the active icons. FitRow keeps the first measurements of each row
 * in a RowLayout, so repeated fits start from the full size.
 */
#include "ui/run/SkillFrameRows.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"
#include "app/ResManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIPanel.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIScrollView.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "stage/StageController.h"
#include "ui/run/InGamePopupSettingSkillFrame.h"

namespace {
using Row = std::vector<InGamePopupSettingSkillFrame*>;

void Collect(ef::GameObject* parent, Row& row) {
    row.clear();
    if (parent) parent->GetComponentsInChildren<InGamePopupSettingSkillFrame>(row, true);
}

// Icon i of the row shows skill i; `create(skill)` adds an icon for each skill beyond the row.
template <class Skills, class Create>
void Fill(const Skills& skills, Row& row, Create&& create) {
    // The row grows while the loop runs, since CreateFrame appends to the same list. With 2 icons
    // and 4 skills, skills 0 and 1 reuse icons, skill 2 makes the third and skill 3 the fourth.
    // Icons past the last skill are not touched here.
    for (std::size_t i = 0; i < skills.size(); ++i) {
        if (i < row.size()) row[i]->Init(skills[i]);
        else create(skills[i]);
    }
}

void Reposition(ef::GameObject* parent) {
    if (!parent) return;
    if (auto* grid = parent->GetComponent<ef::UIGrid>()) grid->Reposition();
}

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
    // Runs without a player too, so the template's icons are still checked and laid out.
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
    if (!parent) return nullptr;
    const std::string path = skillFrameTemplate.empty() ? DEFAULT_TEMPLATE : skillFrameTemplate;
    auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(path);
    if (!tmpl) {
        ef::Log::Error(std::string(owner_) + ": the skill icon template '" + path + "' is missing (assets/" + path + ".json)");
        return nullptr;
    }
    ef::GameObject* copy = tmpl->Instantiate(parent->transform());
    auto* frame = copy->GetComponent<InGamePopupSettingSkillFrame>();
    if (!frame) {
        ef::Log::Error(std::string(owner_) + ": the template '" + path + "' has no InGamePopupSettingSkillFrame on its root");
        // The copy already hangs under the row's parent, so it has to be removed or it would take
        // up a place in the grid.
        ef::Destroy(copy);
        return nullptr;
    }
    row.push_back(frame);
    frame->Init(skill);
    // Dragging an icon scrolls its row.
    if (auto* drag = copy->GetComponent<ef::UIDragScrollView>()) drag->scrollView = parent->GetComponentInParent<ef::UIScrollView>();
    // This only gives the new icon its place; the scale is worked out later by
    // CheckEmptySkillFrameList.
    Reposition(parent);
    return frame;
}

void SkillFrameRows::CheckEmptySkillFrameList() {
    for (InGamePopupSettingSkillFrame* frame : passiveFrameList)
        if (ef::IsValid(frame)) frame->CheckSkillFrame();
    for (InGamePopupSettingSkillFrame* frame : activeFrameList)
        if (ef::IsValid(frame)) frame->CheckSkillFrame();
    FitRow(activeSkillFrameParent, activeFrameList, activeLayout_);
    FitRow(passiveSkillFrameParent, passiveFrameList, passiveLayout_);
}

// Example: 8 icons of 100 in a box of 500 x 150. One line gives 500 / 800 = 0.625, two lines of 4
// give min(1, 1.25, 0.75) = 0.75, three lines of 3 give 0.5, so the result is scale 0.75 with 4
// per line. No icons or no cell size gives scale 1 on one line.
SkillFrameRows::RowFit SkillFrameRows::FitIcons(int count, float cell, float width, float height) {
    RowFit best;
    if (count <= 0 || cell <= 0) return best;
    best.scale = 0;
    for (int lines = 1; lines <= MAX_LINES; ++lines) {
        // Rounds up: 7 icons on 3 lines need (7 + 2) / 3 = 3 per line.
        const int perLine = (count + lines - 1) / lines;
        const float scale = std::min({1.f, width / (perLine * cell), height / (lines * cell)});
        // The small margin lets the fewer lines win a tie. A perLine of 0 means a single line
        // without a limit.
        if (scale > best.scale + 1e-4f) best = {scale, lines == 1 ? 0 : perLine};
        // At one icon per line, more lines can only make the icons smaller.
        if (perLine == 1) break;
    }
    return best;
}

void SkillFrameRows::FitRow(ef::GameObject* parent, const Row& row, RowLayout& layout) {
    if (!parent) return;
    auto* grid = parent->GetComponent<ef::UIGrid>();
    if (!grid) return;
    // Measured once per parent. The code below overwrites the grid's cell size and moves the
    // parent, so measuring again would take shrunk values for the full size.
    if (layout.parent != parent) {
        // The box: the clipping panel the row scrolls in, else the grid's own line of cells.
        layout = RowLayout{parent, grid->cellWidth, 0, grid->cellHeight, parent->transform()->localPosition().x};
        const int line = grid->maxPerLine > 0 ? grid->maxPerLine : 0;
        // A grid without a line limit and without a clipping panel has no known width; 0 makes the
        // fit below keep full size.
        layout.width = line > 0 ? line * grid->cellWidth : 0;
        if (auto* panel = parent->GetComponentInParent<ef::UIPanel>(); panel && panel->clipping) {
            layout.width = panel->clipRegion.width;
            layout.height = panel->clipRegion.height;
        }
        layout.leftAligned = grid->pivot.x < 0.5f;
        layout.left -= grid->cellWidth * 0.5f; // the left edge of the first cell
    }
    int shown = 0;
    for (InGamePopupSettingSkillFrame* frame : row)
        if (ef::IsValid(frame) && frame->gameObject()->activeSelf()) ++shown;
    const RowFit fit = layout.width > 0 ? FitIcons(shown, layout.cell, layout.width, layout.height) : RowFit{};
    const float cell = layout.cell * fit.scale;
    // Shrunk icons keep the row's width: spread them over it, up to their full spacing.
    const int across = fit.perLine > 0 ? fit.perLine : std::max(shown, 1);
    grid->cellHeight = cell;
    // In the example of 8 icons, each is 75 wide and 500 / 4 = 125 is available, so the spacing is
    // capped at the full 100. It never drops below the icon's own width.
    grid->cellWidth = layout.width > 0 ? std::max(cell, std::min(layout.cell, layout.width / across)) : cell;
    grid->maxPerLine = fit.perLine;
    for (InGamePopupSettingSkillFrame* frame : row)
        if (ef::IsValid(frame)) frame->transform()->set_localScale({fit.scale, fit.scale, 1});
    // A narrower cell would pull the first icon's left edge inward. With cell 100 at x = 0 the
    // edge is -50; at spacing 80 the parent moves to -50 + 40 = -10 and the edge stays put.
    if (layout.leftAligned) {
        ef::Vector3 at = parent->transform()->localPosition();
        at.x = layout.left + grid->cellWidth * 0.5f;
        parent->transform()->set_localPosition(at);
    }
    // Comes last, once the cell size, line limit and parent position are final.
    grid->Reposition();
}
