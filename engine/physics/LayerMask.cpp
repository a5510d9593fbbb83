/*
 * Turns layer names into numbers and bit masks, and numbers back into names, by asking the
 * PhysicsSettings singleton, so the answers follow the settings loaded at the time.
 */
#include "engine/physics/LayerMask.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSettings.h"

namespace ef {

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        const int layer = PhysicsSettings::Get().NameToLayer(name);
        if (layer < 0) {
            Log::Warning("LayerMask.GetMask: no layer named '" + std::string(name) + "' in Settings/Physics.json");
            continue;
        }
        // Repeated names set the same bit; layers 0 and 6 give 1 | 64 = 65.
        mask |= 1 << layer;
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) { return PhysicsSettings::Get().NameToLayer(name); }

std::string LayerMask::LayerToName(int layer) { return PhysicsSettings::Get().LayerName(layer); }

} // namespace ef
