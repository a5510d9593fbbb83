#include "engine/ui/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace ef {
namespace {
// "clipRegion": [centre x, centre y, width, height]
Register<UIPanel> regPanel("UIPanel", [](auto& r) {
    r.template Base<Behaviour>();
    r.Field("depth", &UIPanel::depth);
    r.Field("alpha", &UIPanel::alpha);
    r.Field("clipping", &UIPanel::clipping);
    r.Field("clipRegion", &UIPanel::clipRegion);
    r.Field("clipOffset", &UIPanel::clipOffset);
});
} // namespace
} // namespace ef
