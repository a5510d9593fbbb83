/*
 * Builds each tween from a getter and a setter on the target's own field. The lambdas hold raw
 * pointers, so SetLink is what ends the tween with its target; an invalid target yields an empty
 * Tween.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace ef {

Tween DOFade(UIWidget* w, float to, float d) {
    if (!IsValid(w)) return {};
    return DOTo([w] { return w->color.a; }, [w](float a) { w->color.a = a; }, to, d).SetLink(w);
}

Tween DOFade(UIPanel* p, float to, float d) {
    if (!IsValid(p)) return {};
    return DOTo([p] { return p->alpha; }, [p](float a) { p->alpha = a; }, to, d).SetLink(p);
}

Tween DOColor(UIWidget* w, Color to, float d) {
    if (!IsValid(w)) return {};
    return DOTo([w] { return w->color; }, [w](Color c) { w->color = c; }, to, d).SetLink(w);
}

} // namespace ef
