#pragma once
// The "run" part of the state dump: what a run looks like right now, or null outside a run.
#include <nlohmann/json.hpp>

nlohmann::json BuildRunStateDump();
