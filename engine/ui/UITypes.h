#pragma once
// Small shared pieces of the widget toolkit: pivots and reading enum names from templates.
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace ef {

// Where a widget's transform sits inside its rectangle.
enum class UIPivot { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// The pivot as a 0..1 offset from the bottom-left corner.
Vector2 PivotOffset(UIPivot pivot);
// Templates name pivots ("TopLeft") or give them as [x, y] offsets; false on anything else.
bool ReadPivot(const Json& j, Vector2& out);
bool ReadPivot(const Json& j, UIPivot& out);

// Reads an enum by name; a wrong name is reported with the accepted ones.
template <class E>
void ReadEnumName(const Json& j, E& out, std::initializer_list<std::pair<const char*, E>> names, FieldContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (const auto& [name, value] : names)
            if (s == name) { out = value; return; }
    } else if (j.is_number_integer()) {
        const int i = j.get<int>();
        if (i >= 0 && i < static_cast<int>(names.size())) { out = static_cast<E>((names.begin() + i)->second); return; }
    }
    std::string allowed;
    for (const auto& [name, value] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    ctx.Error("'" + j.dump() + "' is not one of: " + allowed);
}

} // namespace ef
