#include "engine/ui/UISafeArea.h"

#include <algorithm>

#include "engine/platform/Screen.h"
#include "engine/ui/UIRoot.h"

namespace ef {

void UISafeArea::SetInsets(SafeInsets p) {
    // Negative or absurd values from the page never turn the area inside out.
    auto clamp = [](float v) { return std::clamp(v, 0.f, 10000.f); };
    insets_ = {clamp(p.top), clamp(p.right), clamp(p.bottom), clamp(p.left)};
}

Rect UISafeArea::DesignRect() {
    const Rect v = UIRoot::VisibleRect();
    const float k = UIRoot::PixelScale();
    const float left = insets_.left / k, right = insets_.right / k, top = insets_.top / k, bottom = insets_.bottom / k;
    const float w = std::max(0.f, v.width - left - right), h = std::max(0.f, v.height - top - bottom);
    return {v.x + std::min(left, v.width), v.y + std::min(bottom, v.height), w, h};
}

Vector2 UISafeArea::KeepInside(Vector2 s, float margin) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const SafeInsets& i = insets_;
    const float x0 = i.left > 0 ? i.left + margin : -1e30f, x1 = i.right > 0 ? w - i.right - margin : 1e30f;
    const float y0 = i.bottom > 0 ? i.bottom + margin : -1e30f, y1 = i.top > 0 ? h - i.top - margin : 1e30f;
    // An area too small for the margin keeps the point at its middle.
    const float x = x0 <= x1 ? std::clamp(s.x, x0, x1) : (x0 + x1) * 0.5f;
    const float y = y0 <= y1 ? std::clamp(s.y, y0, y1) : (y0 + y1) * 0.5f;
    return {x, y};
}

} // namespace ef
