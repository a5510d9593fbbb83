/*
 * Shows a chosen text and, on a click, builds a temporary object tree under the UI root that
 * offers the items. The tree has its own panel and holds a full-screen catcher, a background, a
 * highlight and one label per item. Picking a row goes through set_value, which updates the label
 * and runs the callbacks, and then the tree is destroyed. The callbacks in the tree reach the
 * popup and the highlight through handles, because either may be gone by the time they run.
 */
#include "engine/ui/UIPopupList.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIEventListener.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITypes.h"
#include "engine/ui/UIWidget.h"

namespace ef {

// Set while onChange runs, so a callback can ask which list changed; null otherwise.
UIPopupList* UIPopupList::current = nullptr;

// Falls back to the first item when the template gave no value. This writes value_ directly, so
// onChange does not run at start.
void UIPopupList::Start() {
    if (!textLabel) textLabel = gameObject()->GetComponentInChildren<UILabel>();
    if (value_.empty() && !items.empty()) value_ = items.front();
    ShowValue();
}

void UIPopupList::ShowValue() {
    if (IsValid(textLabel)) textLabel->set_text(value_);
}

// Gives -1 when the value is not among the items, and the first position when an item occurs
// twice.
int UIPopupList::selectedIndex() const {
    auto it = std::find(items.begin(), items.end(), value_);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// The value is stored and shown before the callbacks run, so they read the new one. Saving the
// previous current keeps it right when a callback sets another list's value.
void UIPopupList::set_value(const std::string& v) {
    if (v == value_) return;
    value_ = v;
    ShowValue();
    UIPopupList* prev = current;
    current = this;
    ExecuteAll(onChange);
    current = prev;
}

void UIPopupList::OnClick() {
    if (isOpen()) Close();
    else Open();
}

// May be called with no list open. Resetting the handle makes isOpen() false at once.
void UIPopupList::Close() {
    if (GameObject* go = list_.get()) World::Get().Destroy(go);
    list_.reset();
}

// Closes an earlier list first, so there is one at most. Without a root, a widget on this object
// or items, it stays closed.
void UIPopupList::Open() {
    Close();
    UIRoot* root = gameObject()->GetComponentInParent<UIRoot>();
    UIWidget* self = gameObject()->GetComponent<UIWidget>();
    if (!root || !self || items.empty()) return;

    // Above every panel of the root.
    int top = 0;
    for (UIPanel* p : root->gameObject()->GetComponentsInChildren<UIPanel>()) top = std::max(top, p->depth);
    World& world = World::Get();
    GameObject* list = world.CreateGameObject("DropDownList", root->transform());
    list_ = list;
    // If the highest panel depth is 30, the list gets 130.
    list->AddComponent<UIPanel>()->depth = top + 100;

    // A full-screen catcher closes the list on a press outside it.
    GameObject* blocker = world.CreateGameObject("Blocker", list->transform());
    auto* bw = blocker->AddComponent<UIWidget>();
    bw->collider = true;
    blocker->AddComponent<UIStretch>();
    Handle<UIPopupList> me(this);
    UIEventListener::Get(blocker)->onClick = [me] { if (UIPopupList* p = me.get()) p->Close(); };

    // The button's rectangle in design units.
    Vector3 corners[4];
    self->GetWorldCorners(corners);
    const Vector2 bl = root->WorldToDesign(corners[0]), tr = root->WorldToDesign(corners[2]);
    const float pad = 8;
    const float w = std::max(tr.x - bl.x, 160.f);
    // Three items of 56 make 168 + 16 = 184. Opened below a button whose bottom is at -100, yTop
    // is -106, the background's centre -198 and the first row's centre -142.
    const float h = itemHeight * static_cast<float>(items.size()) + pad * 2;
    const float x = (bl.x + tr.x) * 0.5f;
    const float yTop = openAbove ? tr.y + 6 + h : bl.y - 6;

    GameObject* bg = world.CreateGameObject("Background", list->transform());
    bg->transform()->set_localPosition({x, yTop - h * 0.5f, 0});
    auto* bgs = bg->AddComponent<UISprite>();
    bgs->set_spriteName(backgroundSprite);
    bgs->type = UISpriteType::Sliced;
    bgs->SetDimensions(w, h);
    bgs->color = backgroundColor;
    bgs->collider = true; // presses between items stay in the list

    GameObject* hl = world.CreateGameObject("Highlight", list->transform());
    auto* hls = hl->AddComponent<UISprite>();
    hls->set_spriteName(highlightSprite);
    hls->type = UISpriteType::Sliced;
    hls->SetDimensions(w - pad * 2, itemHeight - 4);
    hls->color = highlightColor;
    hls->depth = 1;
    const int selected = selectedIndex();
    auto itemY = [&](int i) { return yTop - pad - itemHeight * (static_cast<float>(i) + 0.5f); };
    // With nothing selected the index is -1, so the highlight waits, hidden, at row 0 until a
    // hover shows it.
    hl->transform()->set_localPosition({x, itemY(std::max(selected, 0)), 0});
    hl->SetActive(selected >= 0);

    Handle<GameObject> hlHandle(hl);
    for (std::size_t i = 0; i < items.size(); ++i) {
        GameObject* row = world.CreateGameObject("Item " + std::to_string(i), list->transform());
        row->transform()->set_localPosition({x, itemY(static_cast<int>(i)), 0});
        auto* label = row->AddComponent<UILabel>();
        label->SetDimensions(w - pad * 4, itemHeight);
        label->fontSize = fontSize;
        label->color = textColor;
        label->depth = 2;
        // One line per item; a long name shrinks to the row, as ShrinkContent is the label's
        // default.
        label->multiLine = false;
        label->set_text(items[i]);
        auto* l = UIEventListener::Get(row);
        // A copy, so the row keeps its text if items changes while the list is open.
        const std::string item = items[i];
        // Computed now because itemY refers to locals of Open, which are gone when the hover
        // callback runs.
        const float y = itemY(static_cast<int>(i));
        l->onHover = [hlHandle, x, y](bool over) {
            // Leaving a row is ignored, so the highlight stays on the last row hovered.
            if (GameObject* h = hlHandle.get(); h && over) {
                h->SetActive(true);
                h->transform()->set_localPosition({x, y, 0});
            }
        };
        l->onClick = [me, item] {
            if (UIPopupList* p = me.get()) {
                p->set_value(item);
                // Closing comes last: it gives up the row that owns this function and its item.
                p->Close();
            }
        };
    }
}

namespace {
Register<UIPopupList> regPopupList("UIPopupList", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("items", &UIPopupList::items);
    // Writes value_ without set_value, so loading a template runs no callbacks; Start shows the
    // value.
    r.Field("value", &UIPopupList::value_);
    r.Field("textLabel", &UIPopupList::textLabel);
    r.Field("onChange", &UIPopupList::onChange);
    r.Field("itemHeight", &UIPopupList::itemHeight);
    r.Field("fontSize", &UIPopupList::fontSize);
    r.Field("backgroundSprite", &UIPopupList::backgroundSprite);
    r.Field("highlightSprite", &UIPopupList::highlightSprite);
    r.Field("backgroundColor", &UIPopupList::backgroundColor);
    r.Field("textColor", &UIPopupList::textColor);
    r.Field("highlightColor", &UIPopupList::highlightColor);
    r.Setter("position", [](UIPopupList& p, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, p.openAbove, {{"Below", false}, {"Above", true}}, ctx);
    });
});
} // namespace

} // namespace ef
