#pragma once
// The base of every page and popup: a behaviour on the screen's root object, with the widgets below
// it. Screens are opened and closed only through UIManager, by registry name.
//
// Order when a screen opens: its copy is made (inactive), Init() if it implements IInitialization,
// then it is activated (Awake - the creation hook, where screens set UIName - and OnEnable), then
// OnOpen with the argument record. OnClose runs just before it is destroyed.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "ui/UIData.h"

class UIBase : public ef::Behaviour {
public:
    // The registry name; must equal the name the screen is shown under.
    std::string UIName;
    // When true and this is the current page, it is refreshed each time a popup closes.
    bool IsNeedReflush = false;

    virtual void OnOpen(std::shared_ptr<UIData> InUIData) {}
    virtual void OnClose() {}
    virtual void OnReflush() {}
    // The close button: hides this screen through the UI manager.
    virtual void ClosePopup();
};
