#pragma once
// The two rows of skill icons (active and passive) on the run's summary screens - the in-run
// settings popup and the two result popups - as a part those screens derive from, next to their
// screen base. The icons already under a row's parent are used in order, a copy of the icon
// template is appended for each further skill, and icons left without a skill are hidden. A row
// shows every icon at once: when they do not fit at full size they shrink and wrap onto more lines
// inside the row's box (its clipping panel, or the grid's own line of cells).
#include <memory>
#include <string>
#include <vector>

class BaseSkill;
class InGamePopupSettingSkillFrame;
namespace ef {
class GameObject;
}

class SkillFrameRows {
public:
    // The icon template when the screen's template names none.
    static constexpr const char* DEFAULT_TEMPLATE = "Prefab/UI/ResultSkillFrame";

    // Parents of the icons: each carries a grid (and sits in a scroll view).
    ef::GameObject* activeSkillFrameParent = nullptr;
    ef::GameObject* passiveSkillFrameParent = nullptr;
    // The icon template copied when a row has too few icons ("" = DEFAULT_TEMPLATE).
    std::string skillFrameTemplate;
    std::vector<InGamePopupSettingSkillFrame*> activeFrameList;
    std::vector<InGamePopupSettingSkillFrame*> passiveFrameList;

    // Collects the icons under the two rows, gives icon i of each row the hero's skill i (creating
    // icons as needed), then shows the icons that have a skill and hides the others.
    void SkillFrameInitialize();
    InGamePopupSettingSkillFrame* CreateNewActiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill, ef::GameObject* _parent);
    InGamePopupSettingSkillFrame* CreateNewPassiveSkillFrame(const std::shared_ptr<BaseSkill>& _tartgetSkill, ef::GameObject* _parent);
    // Shows the icons that have a skill and hides the others (passive row first), then re-arranges
    // both rows.
    void CheckEmptySkillFrameList();

    // Lines a row may wrap onto, at most.
    static constexpr int MAX_LINES = 3;
    // The scale and the icons per line that show `count` icons of `cell` units in a box of
    // `width` x `height`: the largest scale (at most 1) over 1 to MAX_LINES lines.
    struct RowFit {
        float scale = 1;
        int perLine = 0;
    };
    static RowFit FitIcons(int count, float cell, float width, float height);

protected:
    // `owner` names the screen in error messages.
    explicit SkillFrameRows(const char* owner) : owner_(owner) {}
    ~SkillFrameRows() = default;

private:
    // A copy of the icon template under `parent`, appended to `row` and showing `skill`; its drag
    // scrolls the row and the row is re-arranged. Null, with an error, when the template is missing
    // or carries no icon.
    InGamePopupSettingSkillFrame* CreateFrame(const std::shared_ptr<BaseSkill>& skill, ef::GameObject* parent,
                                              std::vector<InGamePopupSettingSkillFrame*>& row);
    // The row's layout as its template gave it, kept for re-fitting.
    struct RowLayout {
        ef::GameObject* parent = nullptr;
        float cell = 0, width = 0, height = 0, left = 0;
        bool leftAligned = false;
    };
    void FitRow(ef::GameObject* parent, const std::vector<InGamePopupSettingSkillFrame*>& row, RowLayout& layout);
    RowLayout activeLayout_, passiveLayout_;
    const char* owner_;
};
