// The command line: parsing rules as a table, and the program's exit status for the main cases.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "test_environment.h"

namespace {

std::optional<LaunchOptions> Parse(std::vector<std::string> args, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("emberfield")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
}

int RunGame(const std::string& args) {
    const std::string cmd = std::string(EMBERFIELD_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(CommandLine, RejectsWhatItCannotUse) {
    struct Case { std::vector<std::string> args; const char* errorPart; };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--seed"}, "--seed needs"},
        {{"--seed", "abc"}, "not a whole number"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--screenshot", "shot.png"}, "FILE@SECONDS"},
        {{"--screenshot", "@3"}, "FILE@SECONDS"},
        {{"--stage", "--headless"}, "--stage needs"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error)) << c.args.front();
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(CommandLine, ReadsEveryFlag) {
    std::string error;
    auto o = Parse({"--headless", "--seed", "42", "--fixed-dt", "0.02", "--seconds", "90", "--frames", "10", "--autoplay",
                    "--stage", "Stage01", "--screenshot", "a.png@1.5", "--screenshot", "b@c.png@60", "--dump-state", "s.json",
                    "--data-dir", "/tmp/x", "--scene", "EngineDemo", "--script", "s.txt"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->seed.value_or(0), 42u);
    EXPECT_FLOAT_EQ(o->fixedDt, 0.02f);
    EXPECT_EQ(o->seconds, 90);
    EXPECT_EQ(o->frames, 10);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->stage, "Stage01");
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[1].file, "b@c.png");
    EXPECT_EQ(o->screenshots[1].seconds, 60);
    EXPECT_EQ(o->dumpState, "s.json");
    EXPECT_EQ(o->scene, "EngineDemo");
    auto check = Parse({"--check-data", "some/dir", "--strict"}, error);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->checkData);
    EXPECT_EQ(check->checkDataDir, "some/dir");
    EXPECT_TRUE(check->strict);
}

TEST(Program, ExitStatus) {
    namespace fs = std::filesystem;
    const fs::path data = test_env::UniqueTempPath("cli-data");
    fs::remove_all(data);
    EXPECT_EQ(RunGame("--frobnicate"), 2);
    EXPECT_EQ(RunGame("--help"), 0);
    EXPECT_EQ(RunGame("--check-data /nonexistent/assets"), 2);
    EXPECT_EQ(RunGame("--headless --frames 30 --data-dir " + data.string()), 0);
    fs::remove_all(data);
}

TEST(Program, ASeededRunEndsTheSameWithOrWithoutScreenshots) {
    // A first start plays the tutorial (its hero carries an aura that rides on it); the bot plays.
    namespace fs = std::filesystem;
    auto run = [](const std::string& extra) {
        const fs::path dir = test_env::UniqueTempPath("replay");
        const fs::path dump = dir / "state.json";
        fs::create_directories(dir);
        EXPECT_EQ(RunGame("--headless --seed 7 --autoplay --seconds 75 --data-dir " + (dir / "data").string() +
                          " --dump-state " + dump.string() + " " + extra),
                  0);
        std::ifstream in(dump);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string plain = run("");
    const fs::path shots = test_env::UniqueTempPath("replay-shots");
    fs::create_directories(shots);
    std::string screenshotArgs;
    for (int s : {1, 5, 12, 20, 33}) screenshotArgs += " --screenshot " + (shots / (std::to_string(s) + ".png")).string() + "@" + std::to_string(s);
    const std::string drawn = run(screenshotArgs);
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain.find("\"run\""), std::string::npos) << "the dump is taken during a run";
    EXPECT_EQ(drawn, plain);
    EXPECT_TRUE(fs::exists(shots / "20.png"));
}
