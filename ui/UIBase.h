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
#include "engine/core/GameObject.h"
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

    // The button Back (Escape, the phone's Back, a pad's B) presses; when the template names none,
    // the first shown button that closes or cancels the screen (ClosePopup, OnClickBack,
    // OnClickExit, OnClickClose, OnClickCancel). Null when the screen has none.
    ef::GameObject* backButton = nullptr;

    // Back reached this screen. The base presses the back button, the way a click does (the
    // screen's own handler still refuses what a tutorial step does not allow). True when Back was
    // answered; a popup without a back button swallows Back all the same (UIManager).
    virtual bool OnBack();
    // Banners that do not hold the run let Back through to the screen below.
    virtual bool PassesBack() const { return false; }
    // The button OnBack presses (null when none is shown).
    ef::GameObject* FindBackButton() const;
};
