/*
 * Assembles the state document from whichever managers exist, holds the launch options for the
 * whole process, and runs the data checks. A missing manager gives null, or an empty array for the
 * popups.
 */
#include "app/root/StateDump.h"

#include <iostream>

#include "app/CurrentScene.h"
#include "app/root/APP.h"
#include "app/root/RunStateDump.h"
#include "data/DataChecker.h"
#include "engine/core/SceneManager.h"
#include "hero/PlayerController.h"
#include "ui/ScreenTemplateCheck.h"
#include "ui/UIManager.h"

namespace {
// Getters receive a reference to this one object, so a later SetLaunchOptions also changes what
// earlier callers see.
LaunchOptions launchOptions;
}

void SetLaunchOptions(const LaunchOptions& options) { launchOptions = options; }
const LaunchOptions& GetLaunchOptions() { return launchOptions; }

nlohmann::json BuildStateDump() {
    nlohmann::json j;
    j["scene"] = APP::HasInstance() ? nlohmann::json(std::string(SceneTypeName(CurrentScene::Get()))) : nlohmann::json();
    const UIManager* ui = UIManager::TryGetInstance();
    j["page"] = ui && ui->GetCurrentPageBase() ? nlohmann::json(ui->CurrentPageName()) : nlohmann::json();
    j["popups"] = ui ? nlohmann::json(ui->PopupNames()) : nlohmann::json::array();
    const PlayerController* player = PlayerController::TryGetInstance();
    j["player"] = player ? player->DumpState() : nlohmann::json();
    // Must follow the DumpState assignment, which replaces the whole value.
    if (player) j["player"]["qxid"] = player->CurrentUserOwnData.QXID;  // the account a save belongs to
    j["run"] = BuildRunStateDump();
    j["engineScene"] = ef::SceneManager::activeSceneName();
    return j;
}

int RunCheckData(const std::filesystem::path& assetsDir, bool strict) {
    const int tables = RunDataCheck(assetsDir, strict, std::cout);
    // The screen registry lives in the UI layer, which the table checker cannot see.
    const int screens = ReportScreenTemplateProblems(assetsDir, strict, std::cout);
    // Both checks have run and reported by now; a table failure takes precedence, so statuses 2
    // and 1 return 2, and 0 and 1 return 1.
    return tables != 0 ? tables : screens;
}
