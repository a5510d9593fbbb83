#pragma once
// The registry of component types: how to create them from templates, which fields a template may set,
// and which methods data may call by name (animation events, button handlers, tutorial steps).
//
//   static ef::Register<Enemy> reg("Enemy", [](auto& r) {
//       r.template Base<ef::Behaviour>();
//       r.Field("offsetY", &Enemy::offsetY);
//       r.Method("OnDie", &Enemy::OnDie);
//   });
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonMath.h"

namespace ef {

using Json = nlohmann::json;

struct MethodArg {
    enum class Kind { None, Int, Float, String } kind = Kind::None;
    int i = 0;
    float f = 0;
    std::string s;
    static MethodArg Int(int v) { MethodArg a; a.kind = Kind::Int; a.i = v; a.f = static_cast<float>(v); return a; }
    static MethodArg Float(float v) { MethodArg a; a.kind = Kind::Float; a.f = v; a.i = static_cast<int>(v); return a; }
    static MethodArg String(std::string v) { MethodArg a; a.kind = Kind::String; a.s = std::move(v); return a; }
};

// Collects what instantiation must finish after the whole tree exists (references to objects in it).
struct FieldContext {
    GameObject* root = nullptr;
    std::string source;  // template path, for messages
    std::vector<std::function<void()>> deferred;
    std::vector<std::string>* errors = nullptr;
    void Error(const std::string& message) const;
};

// How a field of type T is read from template JSON. Specialise for asset types (sprites, clips...).
template <class T, class Enable = void>
struct FieldReader {
    static void Read(const Json& j, T& out, FieldContext&) { j.get_to(out); }
};

GameObject* ResolveObjectPath(GameObject* root, const std::string& path);

// Object references inside a template: {"ref": "Child/Path"} or "Child/Path" ("." is the root).
template <class T>
struct FieldReader<T*, std::enable_if_t<std::is_base_of_v<Component, T> || std::is_same_v<T, GameObject>>> {
    static void Read(const Json& j, T*& out, FieldContext& ctx) {
        if (j.is_null()) { out = nullptr; return; }
        std::string path = j.is_object() ? j.value("ref", std::string(".")) : j.get<std::string>();
        T** slot = &out;
        FieldContext* c = &ctx;
        ctx.deferred.push_back([slot, path, c] {
            GameObject* go = ResolveObjectPath(c->root, path);
            if (!go) { c->Error("reference '" + path + "' names no object in the template"); return; }
            if constexpr (std::is_same_v<T, GameObject>) *slot = go;
            else {
                *slot = go->template GetComponent<T>();
                if (!*slot) c->Error("reference '" + path + "' has no component of the field's type");
            }
        });
    }
};

template <class T>
struct FieldReader<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& out, FieldContext& ctx) {
        out.clear();
        if (!j.is_array()) { ctx.Error("expected an array"); return; }
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) FieldReader<T>::Read(j[i], out[i], ctx);
    }
};

struct FieldInfo {
    std::string name;
    std::function<void(Component*, const Json&, FieldContext&)> set;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component*, const MethodArg*)> call;
};

struct TypeInfo {
    std::string name;
    // The registered base type, resolved on first use (registration order across files is unknown).
    std::optional<std::type_index> baseType;
    const TypeInfo* Base() const;
    std::function<std::unique_ptr<Component>()> create; // empty for abstract types
    std::unordered_map<std::string, FieldInfo> fields;
    std::unordered_map<std::string, MethodInfo> methods;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(const TypeInfo* other) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    TypeInfo& Add(const std::string& name, std::type_index type);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;

private:
    std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

template <class T>
class Register {
public:
    template <class Fn>
    Register(const std::string& name, Fn&& describe) : info_(TypeRegistry::Get().Add(name, typeid(T))) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info_.create = [] { return std::unique_ptr<Component>(new T()); };
        describe(*this);
    }
    explicit Register(const std::string& name) : Register(name, [](auto&) {}) {}

    template <class B>
    Register& Base() {
        info_.baseType = std::type_index(typeid(B));
        return *this;
    }

    template <class V, class C>
    Register& Field(const std::string& name, V C::*member) {
        info_.fields[name] = FieldInfo{name, [member](Component* c, const Json& j, FieldContext& ctx) {
            FieldReader<V>::Read(j, static_cast<T*>(c)->*member, ctx);
        }};
        return *this;
    }

    // A field set through a function (for properties with side effects).
    Register& Setter(const std::string& name, std::function<void(T&, const Json&, FieldContext&)> fn) {
        info_.fields[name] = FieldInfo{name, [fn](Component* c, const Json& j, FieldContext& ctx) {
            fn(*static_cast<T*>(c), j, ctx);
        }};
        return *this;
    }

    template <class C>
    Register& Method(const std::string& name, void (C::*fn)()) {
        info_.methods[name] = MethodInfo{name, [fn](Component* c, const MethodArg*) { (static_cast<T*>(c)->*fn)(); }};
        return *this;
    }

    template <class C, class A>
    Register& Method(const std::string& name, void (C::*fn)(A)) {
        info_.methods[name] = MethodInfo{name, [fn](Component* c, const MethodArg* arg) {
            T* self = static_cast<T*>(c);
            {
                using Arg = std::remove_cvref_t<A>;
                MethodArg none;
                const MethodArg& a = arg ? *arg : none;
                if constexpr (std::is_same_v<Arg, int>) (self->*fn)(a.i);
                else if constexpr (std::is_same_v<Arg, float>) (self->*fn)(a.f);
                else if constexpr (std::is_same_v<Arg, std::string>) (self->*fn)(a.s);
                else static_assert(sizeof(Arg) == 0, "unsupported method argument");
            }
        }};
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

// Calls a registered method by name on one component; false when its type has no such method.
bool InvokeMethod(Component* target, std::string_view method, const MethodArg* arg = nullptr);

} // namespace ef
