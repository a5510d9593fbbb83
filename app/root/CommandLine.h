#pragma once
// The program's flags, parsed in one place.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Engine.h"

struct LaunchOptions {
    bool headless = false;
    std::optional<unsigned long long> seed;
    float fixedDt = 0;
    double seconds = -1;
    long long frames = -1;
    std::string scene;          // development scene instead of the start scene
    bool autoplay = false;
    std::string stage;          // start straight into a stage
    std::string script;         // UI script file
    std::vector<ef::ScreenshotRequest> screenshots;
    std::string dumpState;
    std::string dataDir;
    bool checkData = false;
    std::string checkDataDir;   // empty: the packaged assets
    bool strict = false;
    bool transferCode = false;  // print this data folder's new transfer code and quit
    std::string signIn;         // move this data folder to the account of this transfer code
    bool help = false;
};

// Returns the options, or nothing with `error` set to what is wrong.
std::optional<LaunchOptions> ParseCommandLine(int argc, char** argv, std::string& error);
const char* UsageText();
