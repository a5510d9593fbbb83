// Cloud key-value store: round trips between two devices sharing one target, the merge rule,
// failing targets, and writes that survive a killed process whole.
#include "engine/core/Log.h"
#include "engine/platform/CloudKeyValueStore.h"
#include "engine/platform/SqliteDb.h"
#include "test_fork.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using ef::CloudKeyValueStore;

namespace {
// Each test gets a new folder and clock; devices are separate stores in that folder which meet
// only through the target file.
class CloudStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/ef-cloud-XXXXXX";
        dir_ = mkdtemp(pattern);
        remote_ = dir_ / "cloud-remote.db";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A device with its own copy; all devices share the target unless told otherwise.
    std::unique_ptr<CloudKeyValueStore> Device(const std::string& name, std::optional<fs::path> remote = {}) {
        CloudKeyValueStore::Settings s;
        s.devicePath = dir_ / (name + ".db");
        s.remotePath = remote.value_or(remote_);
        // Reads now_ at each call, so a test moves the time of devices already open by assigning
        // to it.
        s.clock = [this] { return now_; };
        return std::make_unique<CloudKeyValueStore>(s);
    }

    // Runs one sync to its end and answers its success flag.
    static bool Sync(CloudKeyValueStore& store) {
        // Empty until the callback runs, which tells "not called yet" apart from "called with
        // false".
        std::optional<bool> result;
        store.Synchronize([&](bool ok) { result = ok; });
        EXPECT_FALSE(result.has_value()) << "the callback must not run inside Synchronize";
        store.Poll();
        EXPECT_TRUE(result.has_value());
        return result.value_or(false);
    }

    fs::path dir_, remote_;
    // Milliseconds; time stands still unless a test moves it.
    std::int64_t now_ = 1'000'000;
};

TEST_F(CloudStoreTest, ValuesTravelBetweenDevicesWithTheirTypes) {
    auto a = Device("a");
    a->SetString("INFO_KEY", R"({"QXID":"AB12CD34EF","Cash":500})");
    a->SetString("CHARA_KEY", "123");  // looks like a number, stays text
    a->SetString("Empty", "");
    // Comes back unchanged only if the text is never taken as part of an SQL statement.
    a->SetString("Quote", "x'); DROP TABLE entries; --");
    a->SetInt("Encrypt", 1);
    a->SetInt("Zero", 0);
    ASSERT_TRUE(Sync(*a));

    auto b = Device("b");
    std::vector<std::string> changed;
    b->OnSavedDataChanged.Add([&](const std::vector<std::string>& keys) { changed = keys; });
    EXPECT_FALSE(b->HasKey("INFO_KEY"));
    ASSERT_TRUE(Sync(*b));

    EXPECT_EQ(b->GetString("INFO_KEY"), R"({"QXID":"AB12CD34EF","Cash":500})");
    EXPECT_EQ(b->GetString("CHARA_KEY"), "123");
    // Reads don't convert between types: text asked for as a number, or a number asked for as
    // text, gives the caller's default.
    EXPECT_EQ(b->GetInt("CHARA_KEY", -1), -1);
    EXPECT_EQ(b->GetString("Quote"), "x'); DROP TABLE entries; --");
    EXPECT_EQ(b->GetInt("Encrypt"), 1);
    EXPECT_EQ(b->GetString("Encrypt", "d"), "d");
    // One key for each of the six values a wrote, as all of them are new to b.
    EXPECT_EQ(changed.size(), 6u);

    struct BoolCase {
        const char* key;
        bool expected;
    };
    // Text counts as true when it is not empty, a number when it is not zero; a missing key takes
    // the default.
    for (const BoolCase& c : {BoolCase{"INFO_KEY", true}, BoolCase{"Encrypt", true}, BoolCase{"Zero", false},
                              BoolCase{"Empty", false}, BoolCase{"Missing", false}}) {
        EXPECT_EQ(b->GetBool(c.key), c.expected) << c.key;
    }
    // An empty text is a stored value, not a missing key, though GetBool answers false for both.
    EXPECT_TRUE(b->HasKey("Empty"));
    EXPECT_TRUE(b->GetBool("Missing", true));
}

TEST_F(CloudStoreTest, MergeRule) {
    struct Case {
        const char* name;
        // An empty time means that this device does not write in the case.
        std::optional<std::int64_t> aWritesAt, bWritesAt;  // ms after both agreed on "v0"
        const char* expected;
    };
    const Case cases[] = {
        {"only A changed: B takes it", 10, {}, "A"},
        {"only B changed: A takes it", {}, 10, "B"},
        {"both changed, B later: B wins", 10, 20, "B"},
        {"both changed, A later: A wins although B syncs last", 20, 10, "A"},
        {"both at the same time: the first pushed stays", 10, 10, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stores of the previous case are closed by now, as they live inside the loop body.
        // The folder goes too and must be made again before a device opens its file.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        auto a = Device("a");
        auto b = Device("b");
        a->SetString("INFO_KEY", "v0");
        ASSERT_TRUE(Sync(*a));
        ASSERT_TRUE(Sync(*b));
        ASSERT_EQ(b->GetString("INFO_KEY"), "v0");

        // The clock is not reset between cases, so the offsets count from here: the first case
        // ends at 1,000,010 and the second has B write at 1,000,020.
        std::int64_t start = now_;
        if (c.aWritesAt) {
            now_ = start + *c.aWritesAt;
            a->SetString("INFO_KEY", "A");
        }
        // May set the clock back: in the fourth case A writes at start + 20 and B then at start +
        // 10, so the order of the calls and the order of the times differ.
        if (c.bWritesAt) {
            now_ = start + *c.bWritesAt;
            b->SetString("INFO_KEY", "B");
        }
        // A pushes first, B merges its own change with that, and A's second sync fetches the
        // outcome. With equal times A's value is the one already on the target, so it stays.
        ASSERT_TRUE(Sync(*a));
        ASSERT_TRUE(Sync(*b));
        ASSERT_TRUE(Sync(*a));
        EXPECT_EQ(a->GetString("INFO_KEY"), c.expected);
        EXPECT_EQ(b->GetString("INFO_KEY"), c.expected);
    }
}

TEST_F(CloudStoreTest, AFirstSyncKeepsTheAccountsProgressOverOfflineWrites) {
    auto a = Device("a");
    a->SetString("INFO_KEY", "real progress");
    ASSERT_TRUE(Sync(*a));

    // A new install that wrote fresh documents before it could sync, later than the real ones.
    now_ += 60'000;
    // By time alone this device would win, as it writes a minute later. Its first sync must let
    // the account's value stand and add only the keys the account lacks.
    auto b = Device("b");
    b->SetString("INFO_KEY", "fresh account");
    b->SetString("OnlyHere", "kept");
    ASSERT_TRUE(Sync(*b));
    EXPECT_EQ(b->GetString("INFO_KEY"), "real progress");
    EXPECT_EQ(b->GetString("OnlyHere"), "kept");

    // The key that only b had went up in the same sync, so a receives it here.
    ASSERT_TRUE(Sync(*a));
    EXPECT_EQ(a->GetString("INFO_KEY"), "real progress");
    EXPECT_EQ(a->GetString("OnlyHere"), "kept");
}

TEST_F(CloudStoreTest, ALostTargetIsRefilledFromTheDeviceAndReportsAnotherUser) {
    auto a = Device("a");
    int userChanged = 0;
    a->OnUserChanged.Add([&] { ++userChanged; });
    a->SetString("INFO_KEY", "progress");
    ASSERT_TRUE(Sync(*a));
    EXPECT_EQ(userChanged, 0);

    // The device has synced with this target before, which is what sets the case apart from a
    // first sync to an empty one: the next sync succeeds, but reports a change of user.
    fs::remove(remote_);
    ASSERT_TRUE(Sync(*a));
    EXPECT_EQ(userChanged, 1);

    // Only the target links the two devices, so b finding the value proves that a wrote it there
    // again.
    auto b = Device("b");
    ASSERT_TRUE(Sync(*b));
    EXPECT_EQ(b->GetString("INFO_KEY"), "progress");
}

TEST_F(CloudStoreTest, AnUnopenableTargetFailsTheSyncAndKeepsTheDeviceCopy) {
    fs::create_directories(dir_ / "a-folder");
    // Two ways to fail: the parent folder does not exist, and the path is itself a folder.
    const fs::path targets[] = {dir_ / "no-such-folder" / "cloud-remote.db", dir_ / "a-folder"};
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        // Without this the second target would find the values saved in the first round, and the
        // checks below could pass without a new write.
        fs::remove(dir_ / "a.db");
        auto a = Device("a", target);
        std::optional<bool> event;
        a->OnSyncComplete.Add([&](bool ok) { event = ok; });
        a->SetString("INFO_KEY", "kept");
        a->SetInt("Encrypt", 1);
        EXPECT_FALSE(Sync(*a));
        // The event fires for a failed sync too, with the same flag as the callback.
        EXPECT_EQ(event, std::optional<bool>(false));
        EXPECT_EQ(a->GetString("INFO_KEY"), "kept");

        // Closes the store before the same file is opened again, so the values below must come
        // from disk.
        a.reset();  // and after a restart
        a = Device("a", target);
        EXPECT_EQ(a->GetString("INFO_KEY"), "kept");
        EXPECT_EQ(a->GetInt("Encrypt"), 1);
    }
}

// A file that is no store of ours - damaged, or a database of another table layout - is set aside
// whole and made anew; the side still sound refills it.
TEST_F(CloudStoreTest, ADamagedOrForeignFileIsSetAsideAndRefilledFromTheOtherSide) {
    // Has a table of the expected name but other columns, so looking for the table name alone
    // would not tell it apart.
    auto foreign = [](const fs::path& file) {
        ef::SqliteDb db(file);
        db.Exec("CREATE TABLE entries(k TEXT, v TEXT); INSERT INTO entries VALUES('INFO_KEY', 'theirs')");
    };
    auto garbage = [](const fs::path& file) { std::ofstream(file, std::ios::binary) << std::string(2048, 'g'); };
    // A sound database that simply lacks the entries table; it must not be taken for a new, empty
    // store.
    auto extraTable = [](const fs::path& file) {
        ef::SqliteDb db(file);
        db.Exec("CREATE TABLE scores(name TEXT, points INTEGER)");
    };
    struct Case {
        const char* name;
        bool breakTarget;  // else the device copy
        // A plain function pointer; the unary plus in the table turns each lambda, which captures
        // nothing, into one.
        void (*damage)(const fs::path&);
    };
    const Case cases[] = {
        {"target of another layout", true, +foreign},
        {"target not a database", true, +garbage},
        {"target with a table of something else", true, +extraTable},
        {"device copy of another layout", false, +foreign},
        {"device copy not a database", false, +garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand to give each case a new folder; the framework's own TearDown then removes
        // the last one.
        TearDown();
        SetUp();
        {
            // The inner block closes the store before its files are exchanged, leaving the same
            // progress on the device and the target.
            auto a = Device("a");
            a->SetString("INFO_KEY", "progress");
            ASSERT_TRUE(Sync(*a));
        }
        const fs::path broken = c.breakTarget ? remote_ : dir_ / "a.db";
        fs::remove(broken);
        // SQLite keeps these beside the database; left behind, they would belong to a file that is
        // gone and be met by the one put in its place.
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(broken.string() + suffix);
        c.damage(broken);
        const auto before = fs::file_size(broken);

        auto a = Device("a");
        EXPECT_TRUE(Sync(*a));
        EXPECT_EQ(a->GetString("INFO_KEY"), "progress");
        // Shows that the target holds the progress again, whichever side was broken.
        auto b = Device("b");
        ASSERT_TRUE(Sync(*b));
        EXPECT_EQ(b->GetString("INFO_KEY"), "progress");

        // The broken file is kept beside, as it was.
        int asideCount = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            // rfind with position 0 tests for a prefix, here the broken file's name followed by
            // ".corrupt-".
            if (entry.path().filename().string().rfind(broken.filename().string() + ".corrupt-", 0) != 0) continue;
            // SQLite's companion files may share the prefix; only the database itself is counted
            // and measured.
            if (entry.path().string().ends_with("-wal") || entry.path().string().ends_with("-shm") || entry.path().string().ends_with("-journal")) continue;
            ++asideCount;
            EXPECT_EQ(fs::file_size(entry.path()), before);
        }
        EXPECT_EQ(asideCount, 1);
    }
}

// Requests waiting at a Poll share one sync: the event comes once, then the callbacks in the order
// asked. A request made inside a callback waits for the next Poll.
TEST_F(CloudStoreTest, SyncRequestsAreDeliveredInALaterPollAndCanBeChained) {
    auto a = Device("a");
    std::vector<std::string> order;
    a->OnSyncComplete.Add([&](bool) { order.push_back("event"); });
    a->Synchronize([&](bool) {
        order.push_back("first");
        a->Synchronize([&](bool) { order.push_back("chained"); });
    });
    a->Synchronize([&](bool) { order.push_back("second"); });
    EXPECT_TRUE(order.empty());
    a->Poll();
    EXPECT_EQ(order, (std::vector<std::string>{"event", "first", "second"}));
    EXPECT_TRUE(a->SyncPending());
    a->Poll();
    EXPECT_EQ(order.back(), "chained");
    a->Poll();  // nothing queued: nothing happens
    // Event, first and second from the first Poll, then event and chained from the second.
    EXPECT_EQ(order.size(), 5u);
}

TEST_F(CloudStoreTest, TheTargetComesFromTheEnvironmentUnlessGiven) {
    setenv("EMBERFIELD_CLOUD_REMOTE", (dir_ / "from-env.db").c_str(), 1);
    CloudKeyValueStore::Settings s;
    s.devicePath = dir_ / "a.db";
    // The target is settled in the constructor: the variable is gone again before RemotePath is
    // asked.
    CloudKeyValueStore fromEnv(s);
    s.remotePath = dir_ / "given.db";
    CloudKeyValueStore given(s);
    unsetenv("EMBERFIELD_CLOUD_REMOTE");
    EXPECT_EQ(fromEnv.RemotePath(), dir_ / "from-env.db");
    EXPECT_EQ(given.RemotePath(), dir_ / "given.db");
}

// A document whose every byte depends on its generation, so a torn write cannot pass for a whole one.
std::string Document(const std::string& key, int generation) {
    // Number, length and letter all follow the generation: 1 gives 3001 times 'b', 2 gives 3002
    // times 'c'. A mix of two neighbouring generations matches neither.
    return key + ":" + std::to_string(generation) + ":" +
           std::string(3000 + generation % 997, static_cast<char>('a' + generation % 26)) + ":end";
}

// Reads the number between the first two colons after the key, then builds that document again and
// compares the whole text. For "INFO_KEY:12:" the search starts at 9, finds the colon at 11 and
// cuts out "12". Anything that differs gives -1.
int GenerationOf(const std::string& key, const std::string& text) {
    std::size_t colon = text.find(':', key.size() + 1);
    if (!text.starts_with(key + ":") || colon == std::string::npos) return -1;
    int generation = std::atoi(text.substr(key.size() + 1, colon - key.size() - 1).c_str());
    return text == Document(key, generation) ? generation : -1;
}

TEST_F(CloudStoreTest, AKilledWriterLeavesEachDocumentOldOrNewAndWhole) {
    const std::string keys[] = {"INFO_KEY", "CHARA_KEY", "ABILITY_KEY"};
    {
        // Generation 0 is stored and the device closed before the first fork, so even the first
        // round has an old document to fall back on.
        auto a = Device("a");
        for (const auto& key : keys) a->SetString(key, Document(key, 0));
    }
    int lastSeen = 0;
    for (int round = 0; round < 6; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = test_fork::ForkChild();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            auto a = Device("a");
            // Never ends by itself; the parent's SIGKILL stops it at whatever point the writes
            // have reached.
            for (int generation = lastSeen + 1;; ++generation) {
                for (const auto& key : keys) a->SetString(key, Document(key, generation));
                // Tells the parent once that a full generation is written, so the kill can't come
                // before the writer is at work. The odd (void)! silences the warning about the
                // unused result.
                if (generation == lastSeen + 1) (void)!write(ready[1], "r", 1);
            }
        }
        // With the parent's copy of the write end closed, a child that dies early makes the read
        // return 0 instead of blocking for good.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        // From 1 ms in the first round to 26 ms in the sixth, so the kill falls at different
        // points of the writing.
        usleep(1000 + round * 5000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // Makes sure the child was really killed while writing and had not ended in some other
        // way.
        ASSERT_TRUE(WIFSIGNALED(status));

        // Opens the file just as the killed process left it, as a restart of the game would.
        auto a = Device("a");
        int generations[3];
        for (int i = 0; i < 3; ++i) {
            generations[i] = GenerationOf(keys[i], a->GetString(keys[i]));
            // A torn or missing document counts as -1 and fails here, since lastSeen is never
            // below 0.
            EXPECT_GE(generations[i], lastSeen) << keys[i] << " is torn or lost in round " << round;
        }
        // Written in order, so a later key is at most one generation behind an earlier one.
        EXPECT_TRUE(generations[0] >= generations[1] && generations[1] >= generations[2]);
        // For example 7, 7, 6 when the kill came before the third key of generation 7 was stored.
        EXPECT_LE(generations[0] - generations[2], 1);
        // The last key has the lowest generation, so it is the bound that holds for all three;
        // after 7, 7, 6 the next child starts again at 7.
        lastSeen = generations[2];

        // Whole documents don't prove a whole file, so SQLite checks its own structure; a sound
        // database answers with the single row "ok".
        ef::SqliteDb db(dir_ / "a.db");
        auto check = db.Prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.Step());
        EXPECT_EQ(check.ColumnText(0), "ok");
    }
}
} // namespace
