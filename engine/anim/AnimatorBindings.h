#pragma once
// What an animation curve can drive: a small registry of property binders, keyed by component type name
// and property name. Built in:
//   "Transform":      "position.x", "position.y", "position.z", "rotation.z", "scale.x", "scale.y"
//   "GameObject":     "active"                        (stepped: >= 0.5 is active)
//   "SpriteRenderer": "color.r", "color.g", "color.b", "color.a" (also "alpha"), "sprite" (stepped sprite names)
// Other modules add their own (a widget's alpha, say) without the animator knowing them:
//   ef::AnimatorBindings::Add({"UIWidget", "alpha", ef::PropertyKind::Float,
//       [](ef::GameObject* g) -> ef::Object* { return g->GetComponent<UIWidget>(); },
//       [](ef::Object* o) { return static_cast<UIWidget*>(o)->alpha; },
//       [](ef::Object* o, float v) { static_cast<UIWidget*>(o)->alpha = v; }});
// Call Add before the first clip that names the property is loaded (a static initialiser will do).
#include <string>
#include <string_view>

namespace ef {

class Object;
class GameObject;
struct Sprite;

enum class PropertyKind {
    Float,    // interpolated linearly between keys
    Discrete, // holds each key's value until the next (flags, counts)
    Sprite,   // holds each key's sprite until the next
};

struct PropertyBinder {
    std::string component; // registered type name, or "GameObject" for the object itself
    std::string property;
    PropertyKind kind = PropertyKind::Float;
    // The object on `target` that carries the property (the object itself or one of its components),
    // or null when it has none.
    Object* (*find)(GameObject* target) = nullptr;
    float (*getFloat)(Object*) = nullptr;
    void (*setFloat)(Object*, float) = nullptr;
    const Sprite* (*getSprite)(Object*) = nullptr;
    void (*setSprite)(Object*, const Sprite*) = nullptr;
};

class AnimatorBindings {
public:
    // Adds a binder, replacing one with the same component and property. Pointers handed out stay valid.
    static const PropertyBinder* Add(PropertyBinder binder);
    static const PropertyBinder* Find(std::string_view component, std::string_view property);
    // A property named without a component: Transform, then GameObject, then SpriteRenderer.
    static const PropertyBinder* FindDefault(std::string_view property);
};

} // namespace ef
