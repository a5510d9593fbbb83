/*
 * Collects the children that count, optionally sorts them by name, and gives each a cell position
 * in the grid's local space. Start places them at once, while later requests set a flag that the
 * late update turns into a single pass.
 */
#include "engine/ui/UIGrid.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UITypes.h"

namespace ef {

void UIGrid::Start() { Reposition(); }

void UIGrid::LateUpdate() {
    if (repositionNow) Reposition();
}

void UIGrid::Reposition() {
    repositionNow = false;
    static thread_local std::vector<Transform*> list;
    list.clear();
    for (Transform* c : transform()->children()) {
        GameObject* go = c->gameObject();
        if (!go->IsAlive() || go->destroyRequested()) continue;
        // Only the child's own active flag is asked, so an inactive grid or ancestor does not
        // empty the layout.
        if (hideInactive && !go->activeSelf()) continue;
        list.push_back(c);
    }
    // The stable sort keeps child order for equal names. Names compare character by character, so
    // "Item10" comes before "Item2".
    if (sorting == UIGridSorting::Alphabetic)
        std::stable_sort(list.begin(), list.end(), [](Transform* a, Transform* b) { return a->gameObject()->name < b->gameObject()->name; });
    const int n = static_cast<int>(list.size());
    // Leaving here also keeps the divisor below from being zero when maxPerLine is 0.
    if (n == 0) return;
    const int per = maxPerLine > 0 ? maxPerLine : n;
    // Lines and cells per line of the block actually filled.
    const int lines = (n + per - 1) / per;
    // Seven children with three per line give (7 + 2) / 3 = 3 lines, 3 across. Two children with
    // four per line are only 2 across, so the pivot ignores the empty cells.
    const int across = std::min(per, n);
    const int cols = arrangement == UIGridArrangement::Horizontal ? across : lines;
    const int rows = arrangement == UIGridArrangement::Horizontal ? lines : across;
    // Spans run between cell origins, hence the minus one. Three columns of width 100 with pivot.x
    // 0.5 shift by 100, placing them at -100, 0 and 100.
    const float shiftX = (cols - 1) * cellWidth * pivot.x;
    const float shiftY = -(rows - 1) * cellHeight * (1 - pivot.y);
    for (int i = 0; i < n; ++i) {
        const int a = i % per, b = i / per;
        const int col = arrangement == UIGridArrangement::Horizontal ? a : b;
        const int row = arrangement == UIGridArrangement::Horizontal ? b : a;
        Transform* t = list[static_cast<std::size_t>(i)];
        // Depth is not part of the layout, so each child keeps its own z.
        const float z = t->localPosition().z;
        t->set_localPosition({col * cellWidth - shiftX, -row * cellHeight - shiftY, z});
    }
}

namespace {
Register<UIGrid> regGrid("UIGrid", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("cellWidth", &UIGrid::cellWidth);
    r.Field("cellHeight", &UIGrid::cellHeight);
    r.Field("maxPerLine", &UIGrid::maxPerLine);
    r.Field("hideInactive", &UIGrid::hideInactive);
    r.Field("repositionNow", &UIGrid::repositionNow);
    r.Setter("pivot", [](UIGrid& g, const Json& j, FieldContext& ctx) {
        if (!ReadPivot(j, g.pivot)) ctx.Error("pivot '" + j.dump() + "' is neither a pivot name nor [x, y]");
    });
    r.Setter("arrangement", [](UIGrid& g, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, g.arrangement, {{"Horizontal", UIGridArrangement::Horizontal}, {"Vertical", UIGridArrangement::Vertical}}, ctx);
    });
    r.Setter("sorting", [](UIGrid& g, const Json& j, FieldContext& ctx) {
        ReadEnumName(j, g.sorting, {{"None", UIGridSorting::None}, {"Alphabetic", UIGridSorting::Alphabetic}}, ctx);
    });
    r.Method("Reposition", &UIGrid::Reposition);
});
} // namespace

} // namespace ef
