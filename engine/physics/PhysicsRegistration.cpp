// Template names and fields of the physics components, and the template forms of their value types.
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/JsonMath.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody2D.h"

namespace ef {

// A bare integer is taken as the finished mask, while integers inside a list are layer numbers: 64
// means layer 6 alone, and so does [6], which gives 1 << 6 = 64.
void from_json(const nlohmann::json& j, LayerMask& mask) {
    auto layerOf = [](const nlohmann::json& e) -> int {
        if (e.is_number_integer()) {
            const int n = e.get<int>();
            if (n < 0 || n >= LayerMask::kLayerCount) throw std::runtime_error("layer " + std::to_string(n) + " is not 0-31");
            return n;
        }
        // A value that is neither an integer nor a string is looked up by its JSON text, which
        // also puts it in the error message.
        const std::string name = e.is_string() ? e.get<std::string>() : e.dump();
        const int n = LayerMask::NameToLayer(name);
        if (n < 0) throw std::runtime_error("no layer named '" + name + "' in Settings/Physics.json");
        return n;
    };
    if (j.is_number_integer()) {
        mask.value = j.get<int>();
    } else if (j.is_string()) {
        mask.value = 1 << layerOf(j);
    } else if (j.is_array()) {
        mask.value = 0;
        // Bits are ORed, so a layer listed twice counts once, and an empty list gives a mask of no
        // layers.
        for (const auto& e : j) mask.value |= 1 << layerOf(e);
    } else {
        throw std::runtime_error("a layer mask is a number, a layer name or a list of layer names");
    }
}

namespace {

// Wraps a component's setter as a field reader. The JSON is converted to the setter's parameter
// type with const and reference stripped, so a setter taking a const reference still gets a value
// to bind to. Template fields therefore go through the setters and whatever work those do.
template <class T, class V>
auto Set(void (T::*setter)(V)) {
    return [setter](T& self, const Json& j, FieldContext&) { (self.*setter)(j.get<std::remove_cvref_t<V>>()); };
}

Register<Rigidbody2D> regRigidbody("Rigidbody2D", [](auto& r) {
    r.template Base<Component>();
    r.Setter("bodyType", Set(&Rigidbody2D::set_bodyType));
    r.Setter("isKinematic", Set(&Rigidbody2D::set_isKinematic));
    r.Setter("simulated", Set(&Rigidbody2D::set_simulated));
    r.Setter("mass", Set(&Rigidbody2D::set_mass));
    r.Setter("gravityScale", Set(&Rigidbody2D::set_gravityScale));
    r.Setter("fixedRotation", Set(&Rigidbody2D::set_fixedRotation));
    // An alias: freezeRotation and fixedRotation drive the same setter, as linearDrag and drag do
    // below.
    r.Setter("freezeRotation", Set(&Rigidbody2D::set_fixedRotation));
    r.Setter("drag", Set(&Rigidbody2D::set_drag));
    r.Setter("linearDrag", Set(&Rigidbody2D::set_drag));
    r.Setter("angularDrag", Set(&Rigidbody2D::set_angularDrag));
    r.Setter("continuous", Set(&Rigidbody2D::set_continuous));
    r.Setter("crowd", Set(&Rigidbody2D::set_crowd));
    r.Setter("velocity", Set(&Rigidbody2D::set_velocity));
});

// The shared fields are registered once here; the box and circle registrations name this type as
// their base.
Register<Collider2D> regCollider("Collider2D", [](auto& r) {
    r.template Base<Behaviour>();
    r.Setter("isTrigger", Set(&Collider2D::set_isTrigger));
    r.Setter("offset", Set(&Collider2D::set_offset));
    r.Setter("friction", Set(&Collider2D::set_friction));
    r.Setter("bounciness", Set(&Collider2D::set_bounciness));
});

Register<BoxCollider2D> regBox("BoxCollider2D", [](auto& r) {
    r.template Base<Collider2D>();
    r.Setter("size", Set(&BoxCollider2D::set_size));
});

Register<CircleCollider2D> regCircle("CircleCollider2D", [](auto& r) {
    r.template Base<Collider2D>();
    r.Setter("radius", Set(&CircleCollider2D::set_radius));
});

} // namespace
} // namespace ef
