#pragma once
// Sets up folders, the engine and the first scene from the launch options, runs, and reports.
#include "app/root/CommandLine.h"

int RunProgram(const LaunchOptions& options, const char* argv0);
