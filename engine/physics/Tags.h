#pragma once
// The tag list, assets/Settings/Tags.json ({"tags": ["Untagged", "Player", ...]}). Objects carry
// their tag as a string; this list says which tags the game defines (for template checks and tools).
#include <string>
#include <string_view>
#include <vector>

namespace ef {

class Tags {
public:
    static const std::vector<std::string>& All();
    static bool IsDefined(std::string_view tag);
    // Reads the file again (after the assets folder changed).
    static void Reload();
};

} // namespace ef
