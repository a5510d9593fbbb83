// The command line: parsing rules as a table, and the program's exit status for the main cases.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "app/root/CommandLine.h"
#include "test_environment.h"

namespace {

// Builds an argv the way the shell would, with the program name in slot 0, and hands it to the
// real parser. The pointers lead into args, which is taken by value and so stays alive until the
// parser has returned. The array ends without a null pointer, so the count is its only bound.
std::optional<LaunchOptions> Parse(std::vector<std::string> args, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("emberfield")};
    for (auto& a : args) argv.push_back(a.data());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), error);
}

// Runs the built program through the shell and returns its exit status. The arguments are pasted
// in as shell text, so a caller must quote whatever the shell would split or drop. A shell that
// did not exit normally gives -1, which equals none of the statuses the tests expect.
int RunGame(const std::string& args) {
    const std::string cmd = std::string(EMBERFIELD_BINARY) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// A private temporary folder holding one file, for the flags that name files and folders.
struct TempFiles {
    std::filesystem::path dir, file;
    TempFiles() {
        // mkdtemp writes the unique name over the six X characters in place, so the pattern has to
        // be a writable array and not a pointer to a literal.
        char pattern[] = "/tmp/ef-cli-XXXXXX";
        dir = mkdtemp(pattern);
        file = dir / "script.txt";
        // The unnamed stream is closed at the end of this statement, so the script is complete on
        // disk before a test uses it.
        std::ofstream(file) << "wait 1\n";
    }
    // Also takes away what a test added to the folder later, such as a data folder, an extra
    // script or captured error output.
    ~TempFiles() { std::filesystem::remove_all(dir); }
};

TEST(CommandLine, RejectsWhatItCannotUse) {
    TempFiles temp;
    const std::string file = temp.file.string(), folder = temp.dir.string();
    // errorPart is matched as a substring, so a case pins down the flag or the reason without
    // fixing the whole message.
    struct Case { std::vector<std::string> args; std::string errorPart; };
    // The screenshot cases tie three flags together. With 4 frames of 0.5 s the run lasts 2 s, so
    // a picture at 2.5 s is refused. Without a fixed step, 60 headless frames must reach 1 s
    // (accepted further down) but not 2 s (refused here). A flag that needs a value does not
    // swallow the next flag: "--stage --headless" reports the missing value.
    const Case cases[] = {
        {{"--seconds", "inf"}, "--seconds"},
        {{"--seconds", "nan"}, "--seconds"},
        {{"--seconds", "1e999"}, "--seconds"},
        {{"--fixed-dt", "1.5"}, "--fixed-dt"},
        {{"--fixed-dt", "-0.01"}, "--fixed-dt"},
        {{"--fixed-dt", "inf"}, "--fixed-dt"},
        {{"--script", folder}, "is not a file"},
        {{"--script", folder + "/missing.txt"}, "is not a file"},
        {{"--stage", ""}, "--stage: the stage id is empty"},
        {{"--scene", ""}, "--scene: the scene name is empty"},
        {{"--data-dir", file}, "is not a folder"},
        {{"--data-dir", ""}, "is not a folder"},
        {{"--seconds", "10", "--screenshot", "late.png@11"}, "after the run ends"},
        {{"--headless", "--frames", "60", "--screenshot", "late.png@2"}, "after the run ends"},
        {{"--fixed-dt", "0.5", "--frames", "4", "--screenshot", "late.png@2.5"}, "after the run ends"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--seed"}, "--seed needs"},
        {{"--seed", "abc"}, "not a whole number"},
        {{"--fixed-dt", "0"}, "--fixed-dt"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--screenshot", "shot.png"}, "FILE@SECONDS"},
        {{"--screenshot", "@3"}, "FILE@SECONDS"},
        {{"--stage", "--headless"}, "--stage needs"},
        {{"--dump-state", ""}, "--dump-state: '' is not a file name"},
        {{"--dump-state", folder}, "--dump-state: '" + folder + "' is not a file name"},
        {{"--dump-state", folder + "/missing/state.json"}, "--dump-state: the folder"},
        {{"--seconds", "0x10"}, "--seconds: '0x10'"},
        {{"--fixed-dt", "0x0.1"}, "--fixed-dt: '0x0.1'"},
        {{"--seconds", " 5"}, "--seconds"},
        {{"--seconds", "0"}, "--seconds: '0' is not a time in seconds above 0"},
        {{"--frames", "0"}, "--frames: '0' is not a number of frames above 0"},
        {{"--scene", "EngineDemo", "--stage", "Stage01"}, "--scene and --stage cannot be used together"},
        {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
        {{"--headless", "--autoplay", "--headless"}, "--headless is given twice"},
        {{"--stage", "Stage01", "--stage", "Stage02"}, "--stage is given twice"},
        {{"--check-data", "--check-data"}, "--check-data is given twice"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::string all;
        for (const auto& a : c.args) all += a + " ";
        // The joined arguments are printed on failure, since every case shares these two lines.
        EXPECT_FALSE(Parse(c.args, error)) << all;
        // A refusal for some other reason would pass the check above, so the message has to
        // contain the expected part too.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << all << ": " << error;
    }
    // What lies inside the limits passes.
    const std::vector<std::vector<std::string>> fine = {
        {"--fixed-dt", "1"}, {"--script", file}, {"--data-dir", folder}, {"--data-dir", folder + "/new"},
        {"--seconds", "10", "--screenshot", "end.png@10"}, {"--headless", "--frames", "60", "--screenshot", "end.png@1"},
        {"--seconds", "2e1"}, {"--seconds", "0.5"}, {"--dump-state", file + ".json"},
        {"--screenshot", "a.png@1", "--screenshot", "b.png@2"}};
    // These sit on the edges of the refused cases: a step of exactly 1, a picture at the very
    // second the run ends, a data folder that does not exist yet. --screenshot may be repeated,
    // unlike the flags refused above when given twice.
    for (const auto& args : fine) {
        std::string error;
        EXPECT_TRUE(Parse(args, error)) << args.front() << " " << args.back() << ": " << error;
    }
}

TEST(CommandLine, ReadsEveryFlag) {
    TempFiles temp;
    std::string error;
    // The values have to agree with each other as well: 4000 frames of 0.02 s make 80 s and
    // --seconds allows 90, so the picture at 60 s falls inside both limits.
    auto o = Parse({"--headless", "--seed", "42", "--fixed-dt", "0.02", "--seconds", "90", "--frames", "4000", "--autoplay",
                    "--stage", "Stage01", "--screenshot", "a.png@1.5", "--screenshot", "b@c.png@60", "--dump-state", "s.json",
                    "--data-dir", temp.dir.string(), "--script", temp.file.string()},
                   error);
    // Stops here on a refusal, because the lines below read through the optional.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->seed.value_or(0), 42u);
    EXPECT_FLOAT_EQ(o->fixedDt, 0.02f);
    EXPECT_EQ(o->seconds, 90);
    EXPECT_EQ(o->frames, 4000);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->stage, "Stage01");
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[1].file, "b@c.png");
    EXPECT_EQ(o->screenshots[1].seconds, 60);
    EXPECT_EQ(o->dumpState, "s.json");
    // Parsed on its own because --scene is refused next to --stage, which the first command line
    // uses.
    auto scene = Parse({"--scene", "EngineDemo"}, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->scene, "EngineDemo");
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
    // The data folder was removed above, so the program has to start without finding one.
    EXPECT_EQ(RunGame("--headless --frames 30 --data-dir " + data.string()), 0);
    // A screenshot that cannot be written is an error.
    EXPECT_EQ(RunGame("--headless --frames 30 --screenshot /nonexistent/dir/shot.png@0.1 --data-dir " + data.string()), 2);
    fs::remove_all(data);
}

// What used to start (and quit at once, or write nothing) now stops before the game starts, with
// exit 2 and a message naming the flag or the script line.
TEST(Program, RefusesWhatItCannotDo) {
    TempFiles temp;
    const std::string data = (temp.dir / "data").string();
    const std::filesystem::path script = temp.dir / "far.txt";
    std::ofstream(script) << "wait 0.1\ntap 1e30 1e30\n";
    struct Case { std::string args; std::string message; };
    // The arguments are shell text here, so the escaped quotes in the first case reach the program
    // as one empty argument. The last case fails on the second line of far.txt, which shows that
    // the script is checked before the run and that its lines count from 1.
    const Case cases[] = {
        {"--dump-state \"\"", "--dump-state: '' is not a file name"},
        {"--seconds 0x10", "--seconds: '0x10'"},
        {"--seconds 0", "--seconds: '0'"},
        {"--frames 0", "--frames: '0'"},
        {"--scene EngineDemo --stage Stage01", "--scene and --stage cannot be used together"},
        {"--seed 1 --seed 2", "--seed is given twice"},
        {"--script " + script.string() + " --frames 10", "script line 2: the point (1e30, 1e30) is outside"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path err = temp.dir / "stderr.txt";
        // --headless is already given here, so a case must not repeat it or it would be refused
        // for that instead. Each run overwrites stderr.txt, so the text read back belongs to this
        // case alone.
        const std::string cmd = std::string(EMBERFIELD_BINARY) + " --headless --data-dir " + data + " " + c.args + " >/dev/null 2>" + err.string();
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.args;
        std::ifstream in(err);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(text.find(c.message), std::string::npos) << c.args << ": " << text;
    }
}

TEST(Program, ASeededRunEndsTheSameWithOrWithoutScreenshots) {
    // A first start plays the tutorial (its hero carries an aura that rides on it); the bot plays.
    namespace fs = std::filesystem;
    // Plays one run in a fresh folder, so that both calls begin as a first start, and returns the
    // dumped state as text. A dump that was not written comes back as an empty string.
    auto run = [](const std::string& extra) {
        const fs::path dir = test_env::UniqueTempPath("replay");
        const fs::path dump = dir / "state.json";
        fs::create_directories(dir);
        EXPECT_EQ(RunGame("--headless --seed 7 --autoplay --seconds 75 --data-dir " + (dir / "data").string() +
                          " --dump-state " + dump.string() + " " + extra),
                  0);
        std::ifstream in(dump);
        std::string text(std::istreambuf_iterator<char>(in), {});
        // The account id is drawn fresh for every new account, outside the seeded game.
        const std::string key = "\"qxid\": \"";
        // The key ends with the opening quote of the value, so the erased part runs from there to
        // the next quote: "qxid": "AB12" becomes "qxid": "". Without this the two dumps would
        // differ in every comparison.
        if (const auto at = text.find(key); at != std::string::npos) text.erase(at + key.size(), text.find('"', at + key.size()) - at - key.size());
        return text;
    };
    const std::string plain = run("");
    const fs::path shots = test_env::UniqueTempPath("replay-shots");
    fs::create_directories(shots);
    std::string screenshotArgs;
    // All five times lie within the 75 s run. Each piece starts with a space because it is
    // appended to the arguments before it.
    for (int s : {1, 5, 12, 20, 33}) screenshotArgs += " --screenshot " + (shots / (std::to_string(s) + ".png")).string() + "@" + std::to_string(s);
    const std::string drawn = run(screenshotArgs);
    // Two missing dumps would compare equal, so an empty one has to fail first.
    ASSERT_FALSE(plain.empty());
    EXPECT_NE(plain.find("\"run\""), std::string::npos) << "the dump is taken during a run";
    EXPECT_EQ(drawn, plain);
    // Shows that the second run really drew pictures; otherwise equal dumps would prove nothing.
    EXPECT_TRUE(fs::exists(shots / "20.png"));
}

// A plain start without a display plays a headless demo in a temporary folder: the player's data
// folder gets nothing, so the next real start still plays the tutorial.
TEST(Program, TheNoDisplayDemoLeavesThePlayersDataAlone) {
    TempFiles temp;
    const std::filesystem::path home = temp.dir / "home", tmp = temp.dir / "tmp";
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(tmp);
    // Removes both display variables and points the home, data and temporary folders into the
    // test's own folder, so that whatever the program writes can be found there.
    const std::string env = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + home.string() + " XDG_DATA_HOME=" + (home / "data").string() +
                            " TMPDIR=" + tmp.string() + " ";
    const std::string cmd = env + EMBERFIELD_BINARY + " --seconds 6 --seed 3 >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(home / "data" / "emberfield" / "prefs.db"));
    EXPECT_FALSE(std::filesystem::exists(home / "data" / "emberfield" / "cloud.db"));
    int demos = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp)) {
        // rfind with position 0 can only match at the start of the name, which makes it a prefix
        // test; other entries in the temporary folder are passed over.
        if (e.path().filename().string().rfind("emberfield-demo-", 0) != 0) continue;
        ++demos;
        EXPECT_TRUE(std::filesystem::exists(e.path() / "cloud.db"));
        EXPECT_TRUE(std::filesystem::exists(e.path() / "demo-5s.png"));
    }
    // The checks in the loop do not run when no demo folder exists, so the count is what catches
    // that case.
    EXPECT_EQ(demos, 1);
}
