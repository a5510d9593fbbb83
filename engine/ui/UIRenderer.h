#pragma once
// Draws the widget trees on top of the world (the RenderOverlay hook) and keeps each root's drawing
// order: its widgets back to front (panel depth, panel tree order, widget depth, tree order), with
// the panels' clipping and the alpha that multiplies down the tree.
//
// Hit tests and hover read the same list. It is built by the draw, or by the first hit test after the
// tree has changed, and reused until the tree changes shape (StructureVersion: objects added,
// destroyed, activated, re-parented; widgets or panels enabled) or a widget or panel depth changes;
// then the next hit test rebuilds it, so a press never lands on a widget that is gone or hidden.
// Clip rectangles follow their panels' transforms on every reuse; widget placements are read live.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace ef {

class UIRoot;
class UIWidget;
class UIPanel;
class Transform;

struct UIDrawItem {
    UIWidget* widget = nullptr;
    int panel = 0;            // index into UIDrawList::panels
    float alpha = 1;          // final alpha
    std::uint32_t order = 0;  // tree order (the last tie-break)
    int depth = 0;            // the widget depth the list was sorted by
};
struct UIPanelItem {
    UIPanel* panel = nullptr; // null for the root's implicit panel
    int depth = 0;
    std::uint32_t order = 0;
    bool clipped = false;
    Rect clip;                // design units (axis-aligned), when clipped
    int parent = -1;          // the enclosing panel's index (-1 for the root's)
};
struct UIDrawList {
    std::vector<UIDrawItem> items;
    std::vector<UIPanelItem> panels;
};

class UIRenderer {
public:
    static UIRenderer& Get();

    // The root's list as hit tests need it: the one built last while the tree kept its shape,
    // otherwise a new one.
    const UIDrawList& ListFor(UIRoot& root);
    // The topmost widget with a hit area at a design point of the root (panel depth, then widget
    // depth), or null.
    UIWidget* WidgetAt(UIRoot& root, Vector2 design);
    // Draws every active root, each from a list built now (this frame's alpha and clipping).
    void DrawAll();
    // Drops a root's list (the root is going away).
    void Forget(const UIRoot* root);

    // Lists built so far (the cost that reuse saves).
    std::uint64_t builds() const { return builds_; }

private:
    struct Entry {
        const UIRoot* root = nullptr;
        UIDrawList list;
        std::uint64_t version = 0;
        bool built = false;
    };
    Entry& EntryFor(const UIRoot& root);
    void Build(UIRoot& root, Entry& e);
    bool StillMatches(const Entry& e) const;
    void RefreshClips(UIRoot& root, UIDrawList& list) const;
    void Collect(UIRoot& root, UIDrawList& list, Transform* t, int panelIndex, float alpha, std::uint32_t& order);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t builds_ = 0;
};

} // namespace ef
