// Device preferences: values survive a restart, deletions too, a kill never tears a save apart,
// and a damaged file is set aside instead of stopping the game.
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SqliteDb.h"
#include "test_fork.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Runs the preference store on a real file in a temporary directory made fresh for each test.
// Tests write through the static ef::Prefs setters, then Restart closes and reopens the same file,
// so later reads show what reached the disk. The store is shared by the whole process, so a test
// that forks a writer or overwrites the file closes it first.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        // mkdtemp replaces the X's in place, so this must be a writable array, not a pointer to a
        // literal.
        char pattern[] = "/tmp/ef-prefs-XXXXXX";
        dir_ = mkdtemp(pattern);
        file_ = dir_ / "prefs.db";
        ef::Prefs::Open(file_);
    }
    void TearDown() override {
        ef::Prefs::Close();
        fs::remove_all(dir_);
    }
    void Restart() {
        ef::Prefs::Close();
        ef::Prefs::Open(file_);
    }
    fs::path dir_, file_;
};

TEST_F(PrefsTest, ValuesSurviveARestart) {
    ef::Prefs::SetInt("Tutorial", 1);
    ef::Prefs::SetInt("Language", -23);
    ef::Prefs::SetFloat("Volume", 0.1f);
    // The quotes and SQL text must come back as plain data, not end a statement.
    ef::Prefs::SetString("BestScore", "12'; DROP TABLE prefs; --");
    ef::Prefs::SetString("AuthKey", "");
    ef::Prefs::SetString("Name", "\xED\x95\x9C\xEA\xB8\x80 \xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2");
    ef::Prefs::SetInt("Overwritten", 5);
    ef::Prefs::SetInt("Overwritten", 6);
    ef::Prefs::Save();
    ef::Prefs::SetInt("SavedByClose", 7);  // not saved explicitly: Close saves it
    Restart();

    EXPECT_EQ(ef::Prefs::GetInt("Tutorial"), 1);
    EXPECT_EQ(ef::Prefs::GetInt("Language", 42), -23);
    EXPECT_EQ(ef::Prefs::GetFloat("Volume"), 0.1f);
    EXPECT_EQ(ef::Prefs::GetString("BestScore", "None"), "12'; DROP TABLE prefs; --");
    // An empty string counts as a stored value: the key exists and the default "x" is not used.
    EXPECT_TRUE(ef::Prefs::HasKey("AuthKey"));
    EXPECT_EQ(ef::Prefs::GetString("AuthKey", "x"), "");
    EXPECT_EQ(ef::Prefs::GetString("Name"), "\xED\x95\x9C\xEA\xB8\x80 \xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2");
    EXPECT_EQ(ef::Prefs::GetInt("Overwritten"), 6);
    EXPECT_EQ(ef::Prefs::GetInt("SavedByClose"), 7);
}

TEST_F(PrefsTest, AbsentKeysAndOtherTypesReadTheDefault) {
    ef::Prefs::SetInt("Int", 3);
    ef::Prefs::SetString("Text", "3");
    Restart();
    EXPECT_FALSE(ef::Prefs::HasKey("Missing"));
    EXPECT_EQ(ef::Prefs::GetInt("Missing", 42), 42);
    EXPECT_EQ(ef::Prefs::GetString("Missing", "None"), "None");
    // Reads do not convert between types: the text "3" read as an int gives the default -1, not 3.
    EXPECT_EQ(ef::Prefs::GetInt("Text", -1), -1);
    EXPECT_EQ(ef::Prefs::GetFloat("Int", 2.5f), 2.5f);
    EXPECT_EQ(ef::Prefs::GetString("Int", "d"), "d");
}

TEST_F(PrefsTest, DeletionsSurviveARestart) {
    ef::Prefs::SetInt("A", 1);
    ef::Prefs::SetInt("B", 2);
    ef::Prefs::Save();
    // No Save follows, so the Close inside Restart must carry the deletion.
    ef::Prefs::DeleteKey("A");
    Restart();
    EXPECT_FALSE(ef::Prefs::HasKey("A"));
    EXPECT_EQ(ef::Prefs::GetInt("B"), 2);

    ef::Prefs::DeleteAll();
    ef::Prefs::SetInt("AfterClear", 3);  // a key set after DeleteAll in the same save is kept
    Restart();
    EXPECT_FALSE(ef::Prefs::HasKey("B"));
    EXPECT_EQ(ef::Prefs::GetInt("AfterClear"), 3);
}

// Every change is on disk when its setter returns: a kill right after loses nothing, and a kill in
// the middle of a write leaves each value old or new and whole.
TEST_F(PrefsTest, AKilledProcessKeepsEveryChangeWhole) {
    ef::Prefs::Close();
    for (int round = 0; round < 4; ++round) {
        // The child sends i only after both setters return, so each number read here confirms two
        // finished writes.
        int confirmed[2];
        ASSERT_EQ(pipe(confirmed), 0);
        pid_t child = test_fork::ForkChild();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(confirmed[0]);
            ef::Prefs::Open(file_);
            for (int i = 1;; ++i) {
                ef::Prefs::SetString("Second", std::to_string(i) + std::string(500, 'x'));
                ef::Prefs::SetInt("First", i);
                // No Save, no Close: the setters alone must have written.
                if (write(confirmed[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // With this end left open, the draining loop below would never see end of file and would
        // hang.
        close(confirmed[1]);
        // The rounds wait for 3, 23, 43 and 63 confirmed changes before the kill; the second loop
        // then collects numbers still in the pipe.
        int n = 0, last = 0;
        while (last < 3 + round * 20 && read(confirmed[0], &n, sizeof n) == sizeof n) last = n;
        kill(child, SIGKILL);
        while (read(confirmed[0], &n, sizeof n) == sizeof n) last = n;
        close(confirmed[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        ef::Prefs::Open(file_);
        const int first = ef::Prefs::GetInt("First", -1);
        const std::string second = ef::Prefs::GetString("Second");
        EXPECT_GE(first, last);                 // every confirmed change is there
        // The kill may fall between writing First and reporting it: with last at 23, First can be
        // 24 but not 25.
        EXPECT_LE(first, last + 1);
        // atoi stops at the first x. Second is written before First, so a kill between them
        // leaves, say, 24 beside 23.
        const int secondNumber = std::atoi(second.c_str());
        EXPECT_TRUE(secondNumber == first || secondNumber == first + 1) << first << " / " << second.substr(0, 10);
        EXPECT_EQ(second, std::to_string(secondNumber) + std::string(500, 'x'));  // whole
        ef::Prefs::Close();
    }
}

TEST_F(PrefsTest, ADamagedFileIsSetAsideAndPrefsStillWork) {
    ef::Prefs::Close();
    { std::ofstream(file_, std::ios::binary) << std::string(4096, '\x7f'); }
    // The file now holds 4096 bytes without an SQLite header, so Open must start an empty store.
    ef::Prefs::Open(file_);
    EXPECT_FALSE(ef::Prefs::HasKey("Tutorial"));
    ef::Prefs::SetInt("Tutorial", 1);
    Restart();
    EXPECT_EQ(ef::Prefs::GetInt("Tutorial"), 1);

    // Exactly one file set aside also shows that Restart accepted the replacement as sound.
    int asideCount = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) {
            ++asideCount;
            EXPECT_EQ(fs::file_size(entry.path()), 4096u);  // kept as it was
        }
    }
    EXPECT_EQ(asideCount, 1);
}
} // namespace
