// One writer per data folder: a second game on the same folder is refused with a plain message,
// and a killed game leaves no lock behind. Real processes of the game on one --data-dir.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DataFolderLock.h"
#include "test_environment.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Starts the game with the given arguments; its output goes to `log`.
pid_t StartGame(const std::vector<std::string>& args, const fs::path& log) {
    std::vector<std::string> all{EMBERFIELD_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int WaitExit(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game writes its process id into the lock file once it holds the lock.
bool WaitUntilHolding(const fs::path& folder, pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (ReadFile(folder / ef::DataFolderLock::FILE_NAME) == std::to_string(pid) + "\n") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

TEST(DataFolderLock, ASecondGameOnTheFolderIsRefusedAndAKilledOneLeavesNoLock) {
    const fs::path dir = test_env::UniqueTempPath("lock");
    const fs::path data = dir / "data";
    fs::create_directories(data);
    const std::vector<std::string> playing = {"--headless", "--autoplay", "--seed", "3", "--seconds", "3600", "--data-dir", data.string()};
    const pid_t first = StartGame(playing, dir / "first.txt");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitUntilHolding(data, first)) << ReadFile(dir / "first.txt");

    // Headless and windowed alike are refused while the first one plays. The window (SDL's
    // offscreen video driver stands in for a display) shows the message on the error screen,
    // which prints it too.
    const std::string headless = std::string(EMBERFIELD_BINARY) + " --headless";
    // (Under LeakSanitizer the offscreen driver's EGL libraries leave their one-time allocations
    // behind once they are unloaded, where no suppression can name them: leaks are not this test's
    // concern, the sanitizer soak looks for ours.)
    const std::string windowed = "env DISPLAY=:0 SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0 " + std::string(EMBERFIELD_BINARY);
    for (const std::string& game : {headless, windowed}) {
        const fs::path log = dir / "second.txt";
        const int status = std::system((game + " --frames 30 --data-dir " + data.string() + " >" + log.string() + " 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << game;
        EXPECT_EQ(WEXITSTATUS(status), 2) << game;
        const std::string said = ReadFile(log);
        EXPECT_NE(said.find("Emberfield is already open with this data folder (" + data.string() + ")"), std::string::npos)
            << game << ": " << said;
    }
    // The refused game wrote nothing to the folder's log: only the first one's lines are there.
    EXPECT_EQ(ReadFile(data / "log.txt").find("already open"), std::string::npos);

    // A crash (kill -9) leaves no stale lock: the next start plays.
    ASSERT_EQ(kill(first, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFSIGNALED(status));
    const pid_t next = StartGame({"--headless", "--frames", "30", "--data-dir", data.string()}, dir / "next.txt");
    ASSERT_GT(next, 0);
    EXPECT_EQ(WaitExit(next), 0) << ReadFile(dir / "next.txt");
    fs::remove_all(dir);
}

TEST(DataFolderLock, TwoHoldersInOneProcessAreRefusedLikeTwoProcesses) {
    const fs::path data = test_env::UniqueTempPath("lock-pair");
    fs::create_directories(data);
    ef::DataFolderLock a, b;
    EXPECT_EQ(a.Acquire(data), ef::DataFolderLock::State::Held);
    // Another path to the same folder is the same folder.
    EXPECT_EQ(b.Acquire(data / "." / ""), ef::DataFolderLock::State::Busy);
    a.Release();
    EXPECT_EQ(b.Acquire(data), ef::DataFolderLock::State::Held);
    fs::remove_all(data);
}
