/*
 * Ties a renderer's enabled state to its place on the RenderSystem list and turns its layer name
 * into the number that sorting compares, resolved when the name is set or, failing that, on
 * enable.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayer.h"

namespace ef {
namespace {
std::uint64_t nextRenderId = 1;

Register<Renderer> reg("Renderer", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("sortingOrder", &Renderer::sortingOrder);
    // An unknown name is reported against the field but still applied, which puts the renderer on
    // the "Default" layer.
    r.Setter("sortingLayerName", [](Renderer& self, const Json& j, FieldContext& ctx) {
        if (!j.is_string()) { ctx.Error("\"sortingLayerName\" must be a layer name"); return; }
        const std::string name = j.get<std::string>();
        if (SortingLayer::NameToValue(name) < 0) ctx.Error("unknown sorting layer '" + name + "' (see Settings/SortingLayers.json)");
        self.set_sortingLayerName(name);
    });
});
} // namespace

Renderer::Renderer() : renderId_(nextRenderId++) {}

Renderer::~Renderer() { RenderSystem::Get().Remove(this); }

void Renderer::set_sortingLayerName(std::string_view name) {
    sortingLayerName_ = std::string(name);
    sortingLayerValue_ = SortingLayer::ValueOrDefault(name);
}

float Renderer::SortingY() const { return transform()->position().y; }

void Renderer::OnEnable() {
    // -1 means no layer name was set. Resolving it before joining the list gives the draw sort a
    // real position.
    if (sortingLayerValue_ < 0) sortingLayerValue_ = SortingLayer::ValueOrDefault(sortingLayerName_);
    RenderSystem::Get().Add(this);
    OnRendererEnabled();
}

void Renderer::OnDisable() {
    RenderSystem::Get().Remove(this);
    OnRendererDisabled();
}

} // namespace ef
