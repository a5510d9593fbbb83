#pragma once
// The one test environment every test of the binary runs in. Before each test it puts back what a
// fresh start of the process has: an empty world (and with it every manager and the tables), time,
// input, the delayed calls and routines, the random seed, the shipped asset folder (and the project
// settings read from it: layers, collision matrix, tags, sorting layers), an empty resource cache, a
// fresh preferences file and data folder of this process's own, the static notifications, the
// monster statics, the audio switches, the managers APP calls (the game's own), and what APP keeps
// for the rest of the game (current scene and stage, the tutorial's place, the analytics service's
// handle). So tests pass in any order and in one process.
#include <filesystem>
#include <string>
#include <string_view>

namespace test_env {

// Puts the process-wide state back; runs before every test (fixtures need not call it).
void ResetProcessState();

// A path under this process's own temporary folder that no other call (in this process or another)
// answers; nothing is created there. The folder goes when the test binary ends.
std::filesystem::path UniqueTempPath(std::string_view stem);

// Starts the engine headless unless it runs already (it stays up for the process); false with
// *error set when it cannot start.
bool StartHeadlessEngine(std::string* error);

} // namespace test_env
