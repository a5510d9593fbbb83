/*
 * Keeps one process-wide copy of the launch options and builds the JSON state snapshot, where the
 * engine's active scene name is the only live value.
 */
#include "app/StateDump.h"

#include <iostream>

#include "engine/core/SceneManager.h"

namespace {
LaunchOptions launchOptions;
}

void SetLaunchOptions(const LaunchOptions& options) { launchOptions = options; }
const LaunchOptions& GetLaunchOptions() { return launchOptions; }

nlohmann::json BuildStateDump() {
    nlohmann::json j;
    // Null and the empty array keep these keys present for readers.
    j["scene"] = nullptr;
    j["page"] = nullptr;
    j["popups"] = nlohmann::json::array();
    j["player"] = nullptr;
    j["engineScene"] = ef::SceneManager::activeSceneName();
    return j;
}

int RunCheckData(const std::filesystem::path& assetsDir, bool strict) {
    std::cerr << "emberfield: data checking is not available yet\n";
    return 1;
}
