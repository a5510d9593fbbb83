/*
 * Small helpers over the widget toolkit that hold no state. UIManager::Init uses the root and
 * camera functions, and ShowPopup uses RaiseScreenDepth to put a new popup above the earlier ones.
 */
#include "ui/UIToolkit.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

// The registered root component wins; the search by object name is the fallback.
ef::GameObject* FindUiRoot() {
    if (ef::UIRoot* root = ef::UIRoot::Get()) return root->gameObject();
    return ef::World::Get().Find("UIRoot");
}

// Adds only what is missing, so a second call changes nothing.
void PrepareUiRoot(ef::GameObject* root) {
    if (!root->GetComponent<ef::UIRoot>()) root->AddComponent<ef::UIRoot>();
    if (!root->GetComponent<ef::UICamera>()) root->AddComponent<ef::UICamera>();
}

ef::UICamera* FindUiCamera(ef::GameObject* root) { return root ? root->GetComponentInChildren<ef::UICamera>(true) : nullptr; }

// Adds to the present depths, so the order within the screen is kept: panels at 1 and 3 raised by
// 80 become 81 and 83. Calling it twice on one screen raises it twice.
void RaiseScreenDepth(ef::GameObject* screen, int delta) {
    if (!screen) return;
    std::vector<ef::UIPanel*> panels;
    screen->GetComponentsInChildren<ef::UIPanel>(panels, true);
    for (ef::UIPanel* p : panels) p->depth += delta;
    if (!panels.empty()) return;
    // A screen without a panel of its own is drawn by the root's panel: raise its widgets instead.
    std::vector<ef::UIWidget*> widgets;
    screen->GetComponentsInChildren<ef::UIWidget>(widgets, true);
    for (ef::UIWidget* w : widgets) w->depth += delta;
}

void SetLabelText(ef::UILabel* label, std::string_view text) {
    if (label && label->text() != text) label->set_text(text);
}
