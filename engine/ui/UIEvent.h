#pragma once
// A call made when a widget event happens (a click, a toggle change, a slider move): either a
// registered method by name on a component of a target object - as templates give it - or a
// function set from code.
//
// Template forms (inside a list such as "onClick"):
//   {"target": "Buttons/BtnStart", "component": "LobbyPage", "method": "OnClickStart", "arg": 2}
//   "OnClickStart"                          the method on the template's root object
// "target" is a path from the template's root ("." or absent: the root). Without "component" the
// first component of the target whose type has the method is called. A method that no component
// of the target has is reported when the template is instantiated.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace ef {

struct EventDelegate {
    Handle<GameObject> target;
    std::string component;  // registered type name; empty: any component with the method
    std::string method;
    MethodArg arg;
    bool hasArg = false;
    std::function<void()> callback;

    static EventDelegate Call(Component* target, std::string method);
    static EventDelegate Call(GameObject* target, std::string method);
    static EventDelegate Function(std::function<void()> fn);

    // The component the call goes to (null for functions, or when it is gone).
    Component* Resolve() const;
    // Makes the call; false when its target or method is gone.
    bool Execute() const;
    std::string Describe() const;
};

// Calls every delegate in order (a copy of the list, so handlers may change it).
void ExecuteAll(const std::vector<EventDelegate>& list);

template <>
struct FieldReader<EventDelegate> {
    static void Read(const Json& j, EventDelegate& out, FieldContext& ctx);
};

} // namespace ef
