#pragma once
// An on/off switch. A click flips it; toggles sharing a non-zero `group` under the same root act as
// radio buttons (turning one on turns the others off; the one that is on stays on unless
// `optionCanBeNone`). `activeSprite` (any widget) is shown at full alpha when on and hidden when
// off; `onChange` runs after every change, with UIToggle::current set.
//
// Template: {"type": "UIToggle", "value": true, "group": 1, "activeSprite": "Check",
//            "onChange": [{"method": "OnClickSound"}]}
#include <vector>

#include "engine/ui/UIEvent.h"
#include "engine/ui/UIInteractive.h"

namespace ef {

class UIWidget;

class UIToggle : public UIInteractive {
public:
    int group = 0;
    bool optionCanBeNone = false;
    UIWidget* activeSprite = nullptr;
    std::vector<EventDelegate> onChange;

    static UIToggle* current;

    bool value() const { return value_; }
    // Changes the value and runs onChange (nothing when it already has it).
    void Set(bool state);
    // Changes the value without running onChange.
    void SetSilently(bool state);
    void set_value(bool state) { Set(state); }

    void OnClick() override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Apply(bool state, bool notify);
    bool value_ = false;
    friend struct UIToggleTemplate;
};

} // namespace ef
