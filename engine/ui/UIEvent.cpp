/*
 * Builds, resolves and runs the calls that widget events make. A delegate holds either a function
 * or an object handle with component and method names, and Resolve turns those names into a live
 * component at the time of the call. ExecuteAll passes a list through Execute and logs the named
 * calls that fail. Reading from JSON takes two steps: the names are stored at once, and the target
 * is bound when the context's deferred calls run.
 */
#include "engine/ui/UIEvent.h"

#include "engine/core/Log.h"

namespace ef {

// Keeps the owning object and the type name rather than the component pointer, so the component is
// looked up again at each call. A null target gives a delegate that resolves to nothing.
EventDelegate EventDelegate::Call(Component* target, std::string method) {
    EventDelegate d;
    if (target) {
        d.target = target->gameObject();
        if (target->typeInfo) d.component = target->typeInfo->name;
    }
    d.method = std::move(method);
    return d;
}

EventDelegate EventDelegate::Call(GameObject* target, std::string method) {
    EventDelegate d;
    d.target = target;
    d.method = std::move(method);
    return d;
}

EventDelegate EventDelegate::Function(std::function<void()> fn) {
    EventDelegate d;
    d.callback = std::move(fn);
    return d;
}

Component* EventDelegate::Resolve() const {
    GameObject* go = target.get();
    if (!go || method.empty()) return nullptr;
    const TypeInfo* wanted = component.empty() ? nullptr : TypeRegistry::Get().Find(component);
    if (!component.empty() && !wanted) return nullptr;
    // Component order decides between several matches. A named type also accepts types derived
    // from it, because IsA is asked instead of comparing names.
    for (const auto& c : go->components()) {
        if (!c->IsAlive() || !c->typeInfo) continue;
        if (wanted ? c->typeInfo->IsA(wanted) && c->typeInfo->FindMethod(method) : c->typeInfo->FindMethod(method) != nullptr)
            return c.get();
    }
    return nullptr;
}

// A function takes precedence over the names and counts as success whatever it does.
bool EventDelegate::Execute() const {
    if (callback) {
        callback();
        return true;
    }
    Component* c = Resolve();
    if (!c) return false;
    return InvokeMethod(c, method, hasArg ? &arg : nullptr);
}

std::string EventDelegate::Describe() const {
    if (callback) return "(function)";
    std::string who = target ? target->name : std::string("(gone)");
    return who + (component.empty() ? "" : "/" + component) + "." + method;
}

void ExecuteAll(const std::vector<EventDelegate>& list) {
    if (list.empty()) return;
    const std::vector<EventDelegate> calls = list;
    for (const EventDelegate& d : calls)
        if (!d.Execute() && !d.callback) Log::Warning("UI event: nothing to call for " + d.Describe());
}

void FieldReader<EventDelegate>::Read(const Json& j, EventDelegate& out, FieldContext& ctx) {
    std::string path = ".";
    out = EventDelegate{};
    if (j.is_string()) {
        out.method = j.get<std::string>();
    } else if (j.is_object()) {
        path = j.value("target", std::string("."));
        out.component = j.value("component", std::string());
        out.method = j.value("method", std::string());
        if (auto a = j.find("arg"); a != j.end()) {
            out.hasArg = true;
            // Integers are tested first because is_number is true for them as well: 2 becomes
            // Int(2), 2.5 becomes Float(2.5) and true becomes Int(1).
            if (a->is_number_integer()) out.arg = MethodArg::Int(a->get<int>());
            else if (a->is_number()) out.arg = MethodArg::Float(a->get<float>());
            else if (a->is_string()) out.arg = MethodArg::String(a->get<std::string>());
            else if (a->is_boolean()) out.arg = MethodArg::Int(a->get<bool>() ? 1 : 0);
            else ctx.Error("event \"arg\" must be a number or a string");
        }
    } else {
        ctx.Error("an event is a method name or {\"target\", \"component\", \"method\"}");
        return;
    }
    if (out.method.empty()) {
        ctx.Error("event without a \"method\"");
        return;
    }
    // The deferred call holds plain addresses of the delegate and the context, so both must stay
    // where they are until it has run.
    EventDelegate* slot = &out;
    FieldContext* c = &ctx;
    ctx.deferred.push_back([slot, path, c] {
        GameObject* go = ResolveObjectPath(c->root, path);
        if (!go) {
            c->Error("event target '" + path + "' names no object in the template");
            return;
        }
        slot->target = go;
        if (!slot->component.empty() && !TypeRegistry::Get().Find(slot->component)) {
            c->Error("event target '" + path + "': unknown component type '" + slot->component + "'");
            return;
        }
        if (!slot->Resolve())
            c->Error("event target '" + path + "' has no component" + (slot->component.empty() ? "" : " " + slot->component) +
                     " with a method '" + slot->method + "'");
    });
}

} // namespace ef
