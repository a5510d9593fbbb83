#pragma once
// Lays its children out in cells: `maxPerLine` per row (Horizontal) or per column (Vertical),
// 0 meaning one line. Cell i of a horizontal grid sits at (column * cellWidth, -row * cellHeight);
// the `pivot` then shifts the whole block (TopLeft: the first cell at the grid's origin, Center:
// the block centred on it). Inactive children are skipped when `hideInactive`. Repositions when it
// starts, when enabled and whenever `repositionNow` is set (applied in the late update).
//
// Template: {"type": "UIGrid", "cellWidth": 140, "cellHeight": 140, "maxPerLine": 4, "pivot": "Center"}
#include "engine/core/GameObject.h" // complete type for template object references
#include "engine/core/Math.h"

namespace ef {

enum class UIGridArrangement { Horizontal, Vertical };
enum class UIGridSorting { None, Alphabetic };

class UIGrid : public Behaviour {
public:
    UIGridArrangement arrangement = UIGridArrangement::Horizontal;
    UIGridSorting sorting = UIGridSorting::None;
    float cellWidth = 200, cellHeight = 200;
    int maxPerLine = 0;
    Vector2 pivot{0, 1}; // TopLeft
    bool hideInactive = true;
    bool repositionNow = false;

    // Places the children now.
    void Reposition();

protected:
    void Start() override;
    void OnEnable() override { repositionNow = true; }
    void LateUpdate() override;
};

} // namespace ef
