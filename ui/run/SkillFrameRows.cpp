#include "ui/run/SkillFrameRows.h"

#include "app/QXLog.h"
#include "app/ResManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIScrollView.h"
#include "skills/BaseSkill.h"

namespace {
void Reposition(ef::GameObject* parent) {
    if (!parent) return;
    if (auto* grid = parent->GetComponent<ef::UIGrid>()) grid->Reposition();
}
} // namespace

namespace SkillFrameRows {

void Collect(ef::GameObject* parent, Row& row) {
    row.clear();
    if (parent) parent->GetComponentsInChildren<InGamePopupSettingSkillFrame>(row, true);
}

InGamePopupSettingSkillFrame* Create(const char* owner, const std::string& templatePath, const std::shared_ptr<BaseSkill>& skill,
                                     ef::GameObject* parent, Row& row) {
    if (!parent) return nullptr;
    const std::string path = templatePath.empty() ? DEFAULT_TEMPLATE : templatePath;
    auto tmpl = ResManager::Instance()->GetRawObjectWithType<ef::Template>(path);
    if (!tmpl) {
        QXLog::Error(std::string(owner) + ": the skill icon template '" + path + "' is missing (assets/" + path + ".json)");
        return nullptr;
    }
    ef::GameObject* copy = tmpl->Instantiate(parent->transform());
    auto* frame = copy->GetComponent<InGamePopupSettingSkillFrame>();
    if (!frame) {
        QXLog::Error(std::string(owner) + ": the template '" + path + "' has no InGamePopupSettingSkillFrame on its root");
        ef::Destroy(copy);
        return nullptr;
    }
    row.push_back(frame);
    frame->Init(skill);
    // Dragging an icon scrolls its row.
    if (auto* drag = copy->GetComponent<ef::UIDragScrollView>()) drag->scrollView = parent->GetComponentInParent<ef::UIScrollView>();
    Reposition(parent);
    return frame;
}

void Check(const Row& actives, const Row& passives, ef::GameObject* activeParent, ef::GameObject* passiveParent) {
    for (InGamePopupSettingSkillFrame* frame : passives)
        if (ef::IsValid(frame)) frame->CheckSkillFrame();
    for (InGamePopupSettingSkillFrame* frame : actives)
        if (ef::IsValid(frame)) frame->CheckSkillFrame();
    Reposition(activeParent);
    Reposition(passiveParent);
}

} // namespace SkillFrameRows
