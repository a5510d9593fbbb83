/*
 * Keeps one table of component types, reachable by name or by C++ type, and answers questions
 * about them by walking from a type up through its bases. Register objects fill the table during
 * static initialisation; template compilation and InvokeMethod read it later. A base is looked up
 * again at each step of a walk.
 */
#include "engine/core/Registry.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ef {

void FieldContext::Error(const std::string& message) const {
    std::string line = source + ": " + message;
    if (errors) errors->push_back(line);
    else Log::Error(line);
}

GameObject* ResolveObjectPath(GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

const TypeInfo* TypeInfo::Base() const {
    return baseType ? TypeRegistry::Get().Find(*baseType) : nullptr;
}

// The walk starts at the type itself, so a field registered on a derived type hides one of the
// same name on its base.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (auto it = t->fields.find(std::string(n)); it != t->fields.end()) return &it->second;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (auto it = t->methods.find(std::string(n)); it != t->methods.end()) return &it->second;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->Base()) if (t == other) return true;
    return false;
}

// The local static is built on the first call, so a Register object in any source file can use it
// during static initialisation.
TypeRegistry& TypeRegistry::Get() {
    static TypeRegistry registry;
    return registry;
}

// A repeated name gets its existing entry back. Entries sit behind unique_ptr, so the references
// held by Register and the pointers in byType_ survive a rehash.
TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type) {
    auto& slot = byName_[name];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->name = name;
    }
    byType_[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

bool InvokeMethod(Component* target, std::string_view method, const MethodArg* arg) {
    if (!IsValid(target) || !target->typeInfo) return false;
    const MethodInfo* m = target->typeInfo->FindMethod(method);
    if (!m) return false;
    // A null arg is allowed: a method that takes a parameter then receives 0 or an empty string.
    m->call(target, arg);
    return true;
}

// The engine's own base types, so that game types can name them as bases.
static Register<Component> regComponent("Component");
static Register<Behaviour> regBehaviour("Behaviour", [](auto& r) { r.template Base<Component>(); });

} // namespace ef
