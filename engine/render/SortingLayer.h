#pragma once
// Named drawing layers, back to front, from assets/Settings/SortingLayers.json ({"layers": [...]}).
// A renderer's layer decides first what is drawn over what; its order inside the layer comes second.
#include <string>
#include <string_view>
#include <vector>

namespace ef {

class SortingLayer {
public:
    // Position of the layer in the back-to-front list; -1 when there is no such layer.
    static int NameToValue(std::string_view name);
    // Like NameToValue, but an unknown name logs once and answers the "Default" layer.
    static int ValueOrDefault(std::string_view name);
    static const std::vector<std::string>& layers();
    // Reads the settings file again (after the assets folder changed).
    static void Reload();
};

} // namespace ef
