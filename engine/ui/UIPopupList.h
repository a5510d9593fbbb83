#pragma once
// A drop-down list: a click opens the items in a list next to the widget, drawn above everything
// else; picking one sets `value`, shows it in `textLabel` and runs `onChange`. A press anywhere
// outside the list closes it.
//
// Template: {"type": "UIPopupList", "items": ["English", "ไทย", "한국어"], "value": "English",
//            "textLabel": "Label", "position": "Below", "onChange": [{"method": "OnLanguage"}]}
#include <string>
#include <vector>

#include "engine/ui/UIEvent.h"
#include "engine/ui/UIInteractive.h"

namespace ef {

class UILabel;

class UIPopupList : public UIInteractive {
public:
    std::vector<std::string> items;
    UILabel* textLabel = nullptr;
    std::vector<EventDelegate> onChange;
    bool openAbove = false;
    float itemHeight = 56;
    int fontSize = 26;
    std::string backgroundSprite = "UI/PanelLight";
    std::string highlightSprite = "UI/Rounded";
    Color backgroundColor = Color::white();
    Color textColor{0.22f, 0.16f, 0.14f, 1};
    Color highlightColor{1.f, 0.72f, 0.32f, 0.85f};

    static UIPopupList* current;

    const std::string& value() const { return value_; }
    // Sets the value and runs onChange when it changed.
    void set_value(const std::string& v);
    int selectedIndex() const;

    bool isOpen() const { return static_cast<bool>(list_); }
    void Open();
    void Close();
    void OnClick() override;

    std::string value_; // template reading; use value()/set_value()

protected:
    void Start() override;
    void OnDisable() override { Close(); }

private:
    void ShowValue();
    Handle<GameObject> list_;
};

} // namespace ef
