// A data folder the game cannot write, or one holding another program's databases: the game reads
// what is there, tells the player, and never writes into a file that is not its own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SqliteDb.h"

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own that another user may enter (the read-only case plays as another user).
struct SharedTemp {
    fs::path dir;
    SharedTemp() {
        char pattern[] = "/tmp/ef-folder-XXXXXX";
        dir = mkdtemp(pattern);
        fs::permissions(dir, fs::perms::all);
    }
    ~SharedTemp() {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir, ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
};

void Chmod(const fs::path& root, fs::perms dirs, fs::perms files) {
    for (const auto& e : fs::recursive_directory_iterator(root)) fs::permissions(e.path(), e.is_directory() ? dirs : files);
    fs::permissions(root, dirs);
}

} // namespace

// A finished save in a folder that cannot be written: the start reads it as it stands (the
// tutorial flag of prefs.db, so the lobby opens and the tutorial does not replay over the save;
// the progress of cloud.db), says that progress cannot be saved, and leaves the files as they were.
TEST(DataFolderFaults, AReadOnlyFolderIsStillReadAndThePlayerIsTold) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> save;
        std::function<void(const nlohmann::json& state)> check;
    };
    const Case cases[] = {
        {"prefs.db",
         [](const fs::path& data) {
             ef::Prefs::Open(data / "prefs.db");
             ef::Prefs::SetInt("Tutorial", 1);
             ef::Prefs::Close();
             ef::Prefs::Open(ef::Paths::DataDir() / "prefs.db");  // back to this process's own
         },
         [](const nlohmann::json& state) { EXPECT_EQ(state["scene"], "Lobby"); }},
        {"cloud.db",
         [](const fs::path& data) {
             ef::CloudKeyValueStore::Settings settings;
             settings.devicePath = data / "cloud.db";
             settings.remotePath = data / "cloud-remote.db";
             ef::CloudKeyValueStore cloud(settings);
             cloud.SetString("INFO_KEY", R"({"QXID":"ABCDEFGHIJ","nickname":"READONLY","Cash":777,"SelectedCharacter":"1009"})");
             cloud.SetString("CHARA_KEY", R"([{"CharacterID":"1001"},{"CharacterID":"1009"}])");
             cloud.SetString("ABILITY_KEY", "[]");
         },
         [](const nlohmann::json& state) {
             EXPECT_EQ(state["scene"], "Lobby");
             EXPECT_EQ(state["player"]["gold"], 777);
             EXPECT_EQ(state["player"]["heroes"], nlohmann::json::array({"1001", "1009"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SharedTemp temp;
        const fs::path data = temp.dir / "data", out = temp.dir / "out";
        fs::create_directories(data);
        fs::create_directories(out);
        fs::permissions(out, fs::perms::all);
        c.save(data);
        const std::string before = ReadFile(data / c.name);
        ASSERT_FALSE(before.empty());
        Chmod(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

        // Root writes anywhere; the game plays as an ordinary user, to whom the folder is read-only.
        const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        const fs::path err = out / "stderr.txt", dump = out / "state.json";
        const std::string cmd = "HOME=" + out.string() + " " + as + EMBERFIELD_BINARY + " --headless --frames 60 --data-dir " +
                                data.string() + " --dump-state " + dump.string() + " >/dev/null 2>" + err.string();
        const int status = std::system(cmd.c_str());
        const std::string said = ReadFile(err);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << said;
        const nlohmann::json state = nlohmann::json::parse(ReadFile(dump), nullptr, false);
        ASSERT_TRUE(state.is_object()) << said;
        c.check(state);
        EXPECT_NE(said.find("warning: Progress cannot be saved: the data folder is read-only or full."), std::string::npos) << said;
        EXPECT_EQ(ReadFile(data / c.name), before);
    }
}

// Another program's SQLite database under the name of one of ours is set aside whole (as a
// damaged file is) and a database of ours is made in its place.
TEST(DataFolderFaults, AForeignDatabaseIsSetAsideNotWrittenInto) {
    for (const char* name : {"prefs.db", "analytics.db"}) {
        SharedTemp temp;
        const fs::path data = temp.dir / "data";
        fs::create_directories(data);
        {
            ef::SqliteDb foreign(data / name);
            foreign.Exec("CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('keep me')");
        }
        const std::string cmd = std::string(EMBERFIELD_BINARY) + " --headless --frames 30 --data-dir " + data.string() + " >/dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << name;
        EXPECT_EQ(WEXITSTATUS(status), 0) << name;

        int aside = 0;
        for (const auto& e : fs::directory_iterator(data)) {
            const std::string file = e.path().filename().string();
            if (file.rfind(std::string(name) + ".corrupt-", 0) != 0) continue;
            if (file.ends_with("-wal") || file.ends_with("-shm") || file.ends_with("-journal")) continue;
            ++aside;
            ef::SqliteOptions readOnly;
            readOnly.access = ef::SqliteOptions::Access::ReadOnly;
            ef::SqliteDb kept(e.path(), readOnly);
            ef::SqliteStatement row = kept.Prepare("SELECT body FROM notes");
            ASSERT_TRUE(row.Step()) << file;
            EXPECT_EQ(row.ColumnText(0), "keep me");
        }
        EXPECT_EQ(aside, 1) << name;
        // The new file is ours: it holds none of the other program's tables.
        ef::SqliteDb fresh(data / name);
        ef::SqliteStatement notes = fresh.Prepare("SELECT count(*) FROM sqlite_master WHERE name = 'notes'");
        ASSERT_TRUE(notes.Step());
        EXPECT_EQ(notes.ColumnInt(0), 0) << name;
    }
}
