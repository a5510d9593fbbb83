#pragma once
// Pointer events of one object as plain functions, for code that wants them without a component
// class of its own: UIEventListener::Get(go)->onClick = [] { ... }. The object needs a widget.
#include <functional>

#include "engine/ui/UIInteractive.h"

namespace ef {

class UIEventListener : public UIInteractive {
public:
    std::function<void()> onClick;
    std::function<void(bool)> onPress;
    std::function<void(bool)> onHover;
    std::function<void(Vector2)> onDrag;   // design units moved since the last call

    // The listener of an object (added when it has none).
    static UIEventListener* Get(GameObject* go);

    void OnHover(bool over) override { if (onHover) onHover(over); }
    void OnPress(bool down, Vector2) override { if (onPress) onPress(down); }
    void OnClick() override { if (onClick) onClick(); }
    bool WantsDrag() const override { return static_cast<bool>(onDrag); }
    void OnDrag(Vector2 delta, Vector2) override { if (onDrag) onDrag(delta); }
};

} // namespace ef
