#pragma once
// Tweens of widgets and panels (alpha, colour), built on the engine's value tweens: each lives and
// dies with its widget or panel, and DOKill(widget) stops it, as with any other tween target.
//
//   DOFade(widget, 0, 0.3f).SetUpdate(true);
#include "engine/anim/Tween.h"

namespace ef {

class UIWidget;
class UIPanel;

Tween DOFade(UIWidget* w, float toAlpha, float duration);
Tween DOFade(UIPanel* p, float toAlpha, float duration);
Tween DOColor(UIWidget* w, Color to, float duration);

} // namespace ef
