// A save document of absurd size (a huge nickname, a hero listed two hundred thousand times) is not
// read whole: it counts as damaged, its sound fields are salvaged, repeated heroes collapse into
// one, and the game starts with a sane amount of memory. A real start on a seeded device copy.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/CloudKeyValueStore.h"
#include "hero/SaveDocuments.h"
#include "test_environment.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct Start {
    int status = -1;
    long peakKb = 0;
    std::string log;
    nlohmann::json state;
};

// A start of the game on a device copy holding these documents.
Start StartWith(const fs::path& dir, const std::string& info, const std::string& heroes) {
    const fs::path data = dir / "data";
    fs::create_directories(data);
    {
        ef::CloudKeyValueStore::Settings settings;
        settings.devicePath = data / "cloud.db";
        settings.remotePath = data / "cloud-remote.db";
        ef::CloudKeyValueStore cloud(settings);
        cloud.SetString(SaveDocuments::INFO_KEY, info);
        cloud.SetString(SaveDocuments::CHARA_KEY, heroes);
        cloud.SetString(SaveDocuments::ABILITY_KEY, "[]");
    }
    const fs::path dump = dir / "state.json", out = dir / "out.txt";
    std::vector<std::string> args = {EMBERFIELD_BINARY, "--headless", "--frames", "30", "--data-dir", data.string(), "--dump-state", dump.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Start start;
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned) return start;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return start;
    start.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    start.peakKb = usage.ru_maxrss;
    std::ifstream said(out);
    start.log.assign(std::istreambuf_iterator<char>(said), {});
    std::ifstream in(dump);
    start.state = nlohmann::json::parse(in, nullptr, false);
    return start;
}

std::string Info(const std::string& nickname) {
    return "{\"QXID\":\"ABCDEFGHIJ\",\"nickname\":\"" + nickname + "\",\"Cash\":12345,\"SelectedCharacter\":\"1009\"}";
}

} // namespace

TEST(SaveDocumentLimits, AnOversizedDocumentIsSalvagedWithoutReadingItWhole) {
    const fs::path dir = test_env::UniqueTempPath("huge-docs");
    const Start sane = StartWith(dir / "sane", Info("NICKNAME"), "[{\"CharacterID\":\"1001\"},{\"CharacterID\":\"1009\"}]");
    ASSERT_EQ(sane.status, 0) << sane.log;

    std::string heroes = "[";
    for (int i = 0; i < 200'000; ++i) heroes += "{\"CharacterID\":\"1001\"},";
    heroes += "{\"CharacterID\":\"1009\"}]";
    const Start huge = StartWith(dir / "huge", Info(std::string(2'000'000, 'N')), heroes);
    ASSERT_EQ(huge.status, 0) << huge.log.substr(0, 2000);
    ASSERT_TRUE(huge.state.is_object()) << huge.log.substr(0, 2000);
    EXPECT_EQ(huge.state["player"]["gold"], 12345);
    EXPECT_EQ(huge.state["player"]["selected"], "1009");
    EXPECT_EQ(huge.state["player"]["heroes"], nlohmann::json::array({"1001", "1009"}));
    EXPECT_NE(huge.log.find("bytes, more than the 65536 a save document may hold"), std::string::npos) << huge.log.substr(0, 2000);
    // The texts themselves are held (and kept aside) a few times over; read whole as JSON, the hero
    // list alone would add some tens of megabytes more.
    // (AddressSanitizer keeps freed memory in quarantine, so its peaks say nothing about ours.)
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(huge.peakKb, sane.peakKb + 24 * 1024) << "peak kilobytes; a sane save peaks at " << sane.peakKb;
#endif
    fs::remove_all(dir);
}
