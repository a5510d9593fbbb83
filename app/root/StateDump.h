#pragma once
// The --dump-state document and the launch options the game's parts consult.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "app/root/CommandLine.h"

nlohmann::json BuildStateDump();

void SetLaunchOptions(const LaunchOptions& options);
const LaunchOptions& GetLaunchOptions();

// --check-data: loads every table and checks every reference; the exit status.
int RunCheckData(const std::filesystem::path& assetsDir, bool strict);
