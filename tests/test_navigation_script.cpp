// The game program driven by a UI script in a real run: Escape pauses and the run clock stands still;
// Home asks first, and only the confirm goes to the lobby.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "test_environment.h"

namespace {

struct ScriptRun {
    nlohmann::json state;
    int status = -1;
};

// Plays Stage01 headless for `seconds` with the script and returns the state dump.
ScriptRun Play(const std::string& script, double seconds) {
    const std::filesystem::path dir = test_env::UniqueTempPath("nav-script");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const std::string cmd = std::string(EMBERFIELD_BINARY) + " --headless --seed 1 --stage Stage01 --data-dir " + (dir / "data").string() +
                            " --script " + (dir / "script.txt").string() + " --seconds " + std::to_string(seconds) + " --dump-state " +
                            (dir / "state.json").string() + " >/dev/null 2>&1";
    ScriptRun run;
    const int status = std::system(cmd.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(dir / "state.json");
    if (in) run.state = nlohmann::json::parse(in, nullptr, false);
    std::filesystem::remove_all(dir);
    return run;
}

TEST(NavigationScript, EscapePausesTheRunAndItsClockStandsStill) {
    const ScriptRun run = Play("wait 1.5\nkey Escape\nwait 3\n", 5);
    ASSERT_EQ(run.status, 0);
    ASSERT_TRUE(run.state.is_object());
    EXPECT_EQ(run.state["popups"], nlohmann::json::array({"InGameSettingPopup"}));
    EXPECT_EQ(run.state["scene"], "Ingame");
    EXPECT_LE(run.state["run"]["seconds"].get<double>(), 2.0) << "three seconds of pause did not count";
}

TEST(NavigationScript, HomeInThePauseLeavesOnlyWhenTheQuestionIsConfirmed) {
    const ScriptRun stay = Play("wait 1\nkey Escape\nwait 0.3\nclick InGameSettingPopup/BtnHome\nwait 0.3\n"
                                "click ConfirmPopup/BtnCancel\nwait 0.3\nkey Escape\nwait 1\n", 4);
    ASSERT_EQ(stay.status, 0);
    EXPECT_EQ(stay.state["scene"], "Ingame");
    EXPECT_EQ(stay.state["popups"], nlohmann::json::array());

    const ScriptRun leave = Play("wait 1\nkey Escape\nwait 0.3\nclick InGameSettingPopup/BtnHome\nwait 0.3\n"
                                 "click ConfirmPopup/BtnConfirm\nwait 2\n", 5);
    ASSERT_EQ(leave.status, 0);
    EXPECT_EQ(leave.state["scene"], "Lobby");
}

} // namespace
