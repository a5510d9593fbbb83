/*
 * Keeps the table that turns a component and property name into functions for reading and writing
 * that property on a live object. The table is one process-wide deque: Ready fills it with the
 * built-in entries on first use, and Add and both lookups go through Ready, so they see the
 * built-ins whatever runs first. A caller takes a binder from a lookup, runs its find on a
 * GameObject to get the carrying object, then hands that object to the binder's get and set
 * functions.
 */
#include "engine/anim/AnimatorBindings.h"

#include <deque>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"

namespace ef {
namespace {

// A deque keeps the binders where they are as more are added (clips hold pointers to them).
std::deque<PropertyBinder>& Binders() {
    // Built on the first call rather than at program start, so an Add from a static initialiser in
    // another source file finds the deque already constructed.
    static std::deque<PropertyBinder> binders;
    return binders;
}

// These casts are unchecked. They hold because each get or set function is meant to receive only
// what the same entry's find function returned, so an entry must pair `transform` with AsTransform
// and `renderer` with AsRenderer.
Transform* AsTransform(Object* o) { return static_cast<Transform*>(o); }
SpriteRenderer* AsRenderer(Object* o) { return static_cast<SpriteRenderer*>(o); }

// Entries are filled by position, so their values must follow the field order of PropertyBinder.
// The Transform setters read the whole vector, change one axis and write it back; that lets
// separate x and y curves drive one object without undoing each other.
void AddBuiltins(std::deque<PropertyBinder>& out) {
    auto transform = [](GameObject* g) -> Object* { return g->transform(); };
    auto object = [](GameObject* g) -> Object* { return g; };
    auto renderer = [](GameObject* g) -> Object* { return g->GetComponent<SpriteRenderer>(); };
    out.push_back({"Transform", "position.x", PropertyKind::Float, transform,
                   [](Object* o) { return AsTransform(o)->localPosition().x; },
                   [](Object* o, float v) { auto p = AsTransform(o)->localPosition(); p.x = v; AsTransform(o)->set_localPosition(p); }});
    out.push_back({"Transform", "position.y", PropertyKind::Float, transform,
                   [](Object* o) { return AsTransform(o)->localPosition().y; },
                   [](Object* o, float v) { auto p = AsTransform(o)->localPosition(); p.y = v; AsTransform(o)->set_localPosition(p); }});
    out.push_back({"Transform", "position.z", PropertyKind::Float, transform,
                   [](Object* o) { return AsTransform(o)->localPosition().z; },
                   [](Object* o, float v) { auto p = AsTransform(o)->localPosition(); p.z = v; AsTransform(o)->set_localPosition(p); }});
    out.push_back({"Transform", "rotation.z", PropertyKind::Float, transform,
                   [](Object* o) { return AsTransform(o)->localEulerAngles().z; },
                   [](Object* o, float v) { auto e = AsTransform(o)->localEulerAngles(); e.z = v; AsTransform(o)->set_localEulerAngles(e); }});
    out.push_back({"Transform", "scale.x", PropertyKind::Float, transform,
                   [](Object* o) { return AsTransform(o)->localScale().x; },
                   [](Object* o, float v) { auto s = AsTransform(o)->localScale(); s.x = v; AsTransform(o)->set_localScale(s); }});
    out.push_back({"Transform", "scale.y", PropertyKind::Float, transform,
                   [](Object* o) { return AsTransform(o)->localScale().y; },
                   [](Object* o, float v) { auto s = AsTransform(o)->localScale(); s.y = v; AsTransform(o)->set_localScale(s); }});
    // The getter gives exactly 1 or 0, so a saved value written back through the 0.5 threshold
    // restores the same flag.
    out.push_back({"GameObject", "active", PropertyKind::Discrete, object,
                   [](Object* o) { return static_cast<GameObject*>(o)->activeSelf() ? 1.f : 0.f; },
                   [](Object* o, float v) { static_cast<GameObject*>(o)->SetActive(v >= 0.5f); }});
    out.push_back({"SpriteRenderer", "color.r", PropertyKind::Float, renderer,
                   [](Object* o) { return AsRenderer(o)->color.r; }, [](Object* o, float v) { AsRenderer(o)->color.r = v; }});
    out.push_back({"SpriteRenderer", "color.g", PropertyKind::Float, renderer,
                   [](Object* o) { return AsRenderer(o)->color.g; }, [](Object* o, float v) { AsRenderer(o)->color.g = v; }});
    out.push_back({"SpriteRenderer", "color.b", PropertyKind::Float, renderer,
                   [](Object* o) { return AsRenderer(o)->color.b; }, [](Object* o, float v) { AsRenderer(o)->color.b = v; }});
    out.push_back({"SpriteRenderer", "color.a", PropertyKind::Float, renderer,
                   [](Object* o) { return AsRenderer(o)->color.a; }, [](Object* o, float v) { AsRenderer(o)->color.a = v; }});
    // Copies the entry pushed just before, so this must stay directly after color.a; with another
    // entry in between, "alpha" would drive that one instead.
    PropertyBinder alpha = out.back();
    alpha.property = "alpha";
    out.push_back(alpha);
    // The two nulls are the float functions, which a Sprite entry leaves unset; code using a
    // binder must check its kind before calling either pair.
    out.push_back({"SpriteRenderer", "sprite", PropertyKind::Sprite, renderer, nullptr, nullptr,
                   [](Object* o) { return AsRenderer(o)->sprite; },
                   [](Object* o, const Sprite* s) { AsRenderer(o)->sprite = s; }});
}

// AddBuiltins is given Binders() and must not come back through Ready, since entering call_once
// again on the same flag from inside it would never finish.
std::deque<PropertyBinder>& Ready() {
    static std::once_flag once;
    std::call_once(once, [] { AddBuiltins(Binders()); });
    return Binders();
}

} // namespace

// Returns null, with an error logged, when find or the get and set pair for the binder's kind is
// missing; the pair for the other kind isn't looked at.
const PropertyBinder* AnimatorBindings::Add(PropertyBinder binder) {
    const bool sprite = binder.kind == PropertyKind::Sprite;
    if (!binder.find || (sprite ? !binder.getSprite || !binder.setSprite : !binder.getFloat || !binder.setFloat)) {
        Log::Error("AnimatorBindings: binder " + binder.component + "." + binder.property + " lacks its find, get or set function");
        return nullptr;
    }
    auto& all = Ready();
    for (auto& b : all)
        if (b.component == binder.component && b.property == binder.property) {
            // Assigned in place, so holders of the old pointer get the new functions from their
            // next call on. Only the exact name is replaced: a new "color.a" leaves "alpha" with
            // the functions it had.
            b = std::move(binder);
            return &b;
        }
    all.push_back(std::move(binder));
    return &all.back();
}

// Both names must match exactly, including case; an unknown pair gives null without logging.
const PropertyBinder* AnimatorBindings::Find(std::string_view component, std::string_view property) {
    for (const auto& b : Ready())
        if (b.component == component && b.property == property) return &b;
    return nullptr;
}

// "alpha", for example, misses under Transform and GameObject and is found under SpriteRenderer.
// Binders added for other component types are not tried here, so a curve has to name their
// component.
const PropertyBinder* AnimatorBindings::FindDefault(std::string_view property) {
    for (const char* component : {"Transform", "GameObject", "SpriteRenderer"})
        if (const PropertyBinder* b = Find(component, property)) return b;
    return nullptr;
}

} // namespace ef
