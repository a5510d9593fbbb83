/*
 * Stores keyed texts and integers in a SQLite file on the device and reconciles them with a second
 * SQLite file, the sync target. Getters and setters touch only the device copy; SetString and
 * SetInt mark the row dirty and stamp it later than this device's earlier writes. Synchronize only
 * notes a request and Poll runs it: Sync compares each row's base, dirty flag and stamp with the
 * target's version and stamp, pushes or pulls, and commits both files before Poll raises the
 * events. With a sync service configured, syncing, RemoteString and AdoptRemote go to
 * CloudSyncClient instead.
 */
#include "engine/platform/CloudKeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/CloudSyncClient.h"
#include "engine/platform/SqliteDb.h"

#include <sqlite3.h>

#include <algorithm>
#include <set>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <system_error>

namespace ef {
namespace fs = std::filesystem;

namespace {
// "value" is declared without a type on purpose: no column affinity, so a text such as "123"
// stays text and an integer stays an integer.
constexpr const char* kDeviceSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value,"
    " stamp INTEGER NOT NULL,"             // write time (ms) of the value held
    " base INTEGER NOT NULL DEFAULT 0,"    // the target's version this value last agreed with
    " dirty INTEGER NOT NULL DEFAULT 0);"  // 1: written on this device since the last push
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";

constexpr const char* kRemoteSchema =
    "CREATE TABLE IF NOT EXISTS entries("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value,"
    " stamp INTEGER NOT NULL,"
    " version INTEGER NOT NULL,"  // goes up by one with every push of the key
    " device TEXT NOT NULL);"     // the device that pushed the value
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";

// Throws a "corrupt" SqliteError when the file holds tables other than ours, or ours with other
// columns: such a file belongs to something else and is set aside like a damaged one.
void CheckLayout(SqliteDb& db, const std::map<std::string, std::vector<std::string>>& expected) {
    // Only tables found in the file are checked, so a new, empty file passes and gets its tables
    // from the schema afterwards.
    std::vector<std::string> tables;
    {
        SqliteStatement st = db.Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
        while (st.Step()) tables.push_back(st.ColumnText(0));
    }
    for (const std::string& table : tables) {
        auto it = expected.find(table);
        if (it == expected.end())
            throw SqliteError(db.Path(), "checking the table layout", SQLITE_CORRUPT, "unexpected table \"" + table + "\"");
        std::vector<std::string> columns;
        SqliteStatement st = db.Prepare("SELECT name FROM pragma_table_info(?1)");
        st.Bind(1, table);
        while (st.Step()) columns.push_back(st.ColumnText(0));
        // The lists are compared in order, so the same columns in another order are refused too.
        if (columns != it->second) {
            std::string have;
            for (const auto& c : columns) have += (have.empty() ? "" : ", ") + c;
            throw SqliteError(db.Path(), "checking the table layout", SQLITE_CORRUPT,
                              "table \"" + table + "\" has the columns (" + have + ")");
        }
    }
}

// Must match the schema column for column. CREATE TABLE IF NOT EXISTS does not alter a table that
// is already there, so adding a column to both schema and layout makes CheckLayout refuse every
// existing file unless the file is migrated first.
const std::map<std::string, std::vector<std::string>> kDeviceLayout = {
    {"entries", {"key", "value", "stamp", "base", "dirty"}}, {"meta", {"key", "value"}}};
const std::map<std::string, std::vector<std::string>> kRemoteLayout = {
    {"entries", {"key", "value", "stamp", "version", "device"}}, {"meta", {"key", "value"}}};

SqliteOptions RemoteOptions() {
    // The rollback journal works on any file system the target may live on (shared folders
    // included), and syncs are rare enough that WAL's speed does not matter here.
    SqliteOptions options;
    options.journal = SqliteOptions::Journal::Delete;
    options.busyTimeoutMs = 3000;
    return options;
}

SqliteDb OpenRemote(const fs::path& path) {
    return SqliteDb::OpenOrRecover(path, RemoteOptions(), [](SqliteDb& db) {
        CheckLayout(db, kRemoteLayout);
        db.Exec(kRemoteSchema);
    });
}

// Only one of text and number is in use, chosen by isText, and the other keeps its default; the
// defaulted comparison relies on that. The text "5" and the number 5 are different values.
struct Value {
    bool isText = true;
    std::string text;
    std::int64_t number = 0;
    bool operator==(const Value&) const = default;
};

Value ReadValue(const SqliteStatement& st, int column) {
    Value v;
    if (st.ColumnType(column) == SqliteStatement::Type::Integer) {
        v.isText = false;
        v.number = st.ColumnInt(column);
    } else {
        v.text = st.ColumnText(column);
    }
    return v;
}

void BindValue(SqliteStatement& st, int index, const Value& v) {
    if (v.isText) {
        st.Bind(index, std::string_view(v.text));
    } else {
        st.Bind(index, v.number);
    }
}

// Sixteen hex digits make 64 random bits. The ids name devices and targets; two targets with the
// same id would look like one to Sync.
std::string RandomId() {
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id(16, '0');
    for (char& c : id) c = "0123456789abcdef"[digit(device)];
    return id;
}

// A missing key and an empty value both give an empty string, which the callers take as "not set
// yet".
std::string ReadMeta(SqliteDb& db, std::string_view key) {
    SqliteStatement st = db.Prepare("SELECT value FROM meta WHERE key = ?1");
    st.Bind(1, key);
    return st.Step() ? st.ColumnText(0) : std::string();
}

void WriteMeta(SqliteDb& db, std::string_view key, std::string_view value) {
    db.Prepare("INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value")
        .Bind(1, key)
        .Bind(2, value)
        .Run();
}

// The first one set wins: the setting, then the environment variable (an empty one counts as
// unset), then a file in the data folder.
fs::path ResolveRemote(const fs::path& configured) {
    if (!configured.empty()) return configured;
    if (const char* env = std::getenv("EMBERFIELD_CLOUD_REMOTE"); env && *env) return fs::path(env);
    return Paths::DataDir() / "cloud-remote.db";
}

struct SyncResult {
    bool ok = false;
    bool userChanged = false;
    std::vector<std::string> changedKeys;
};
} // namespace

struct CloudKeyValueStore::Impl {
    fs::path devicePath;
    fs::path remotePath;
    // These hooks are optional. Without them the system clock is used, every value counts as
    // sound, names for kept copies are generated here, and accounts are not compared.
    std::function<std::int64_t()> clock;
    std::function<bool(std::string_view, bool, std::string_view)> isSound;
    std::function<std::string(std::string_view)> backupKey;
    std::function<std::optional<std::string>(std::string_view, std::string_view)> accountOf;
    std::function<std::string(std::string_view)> replacedKey;
    // The highest stamp given out here or taken over from the target; it only grows during a
    // session.
    std::int64_t lastStamp = 0;
    std::string deviceId;

    SqliteDb device;
    // Both statements belong to `device` and are declared after it, so they are destroyed before
    // the connection closes.
    SqliteStatement read;   // value of one key
    SqliteStatement write;  // one key's new value, marked as written here

    bool syncRequested = false;
    std::vector<std::function<void(bool)>> waiting;
    std::unique_ptr<CloudSyncClient> service;  // set: the sync service replaces the file target

    // With lastStamp at 5000 and the clock set back to 4000, the result is 5001. Two calls in the
    // same millisecond also get different stamps, which keeps the generated names of kept copies
    // distinct.
    std::int64_t Stamp() {
        std::int64_t now = clock ? clock()
                                 : std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count();
        // Never older than this device's previous write, even if the clock steps back.
        lastStamp = std::max(now, lastStamp + 1);
        return lastStamp;
    }

    // A device copy that cannot be written (a read-only or full folder) is still the player's:
    // the session plays from a copy of it in memory.
    static void CopyReadable(const fs::path& path, SqliteDb& memory) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return;
        try {
            SqliteOptions options;
            options.access = SqliteOptions::Access::ReadOnly;
            SqliteDb file(path, options);
            CheckLayout(file, kDeviceLayout);
            SqliteStatement rows = file.Prepare("SELECT key, value, stamp, base, dirty FROM entries");
            // base and dirty are copied as they are, and the meta rows below bring the known
            // account, so a sync in this session decides as it would with the file itself.
            SqliteStatement copy = memory.Prepare("INSERT OR REPLACE INTO entries(key, value, stamp, base, dirty) VALUES(?1, ?2, ?3, ?4, ?5)");
            while (rows.Step()) {
                copy.Bind(1, rows.ColumnText(0));
                BindValue(copy, 2, ReadValue(rows, 1));
                copy.Bind(3, rows.ColumnInt(2)).Bind(4, rows.ColumnInt(3)).Bind(5, rows.ColumnInt(4));
                copy.Run();
                copy.Reset();
            }
            SqliteStatement meta = file.Prepare("SELECT key, value FROM meta");
            while (meta.Step()) WriteMeta(memory, meta.ColumnText(0), meta.ColumnText(1));
            Log::Warning("cloud values of " + path.string() + " are read as they are; changes are not saved this session");
        } catch (const SqliteError& e) {
            // Rows copied before the error stay in memory and are used.
            Log::Error(std::string(e.what()) + " (reading the device copy that cannot be written)");
        }
    }

    void OpenDevice() {
        // The layout check comes before the schema, so our tables are not added to a foreign file.
        // The device id is made once and found in meta at later starts.
        auto setup = [this](SqliteDb& db) {
            CheckLayout(db, kDeviceLayout);
            db.Exec(kDeviceSchema);
            deviceId = ReadMeta(db, "device");
            if (deviceId.empty()) {
                deviceId = RandomId();
                WriteMeta(db, "device", deviceId);
            }
        };
        try {
            std::error_code ec;
            if (devicePath.has_parent_path()) fs::create_directories(devicePath.parent_path(), ec);
            device = SqliteDb::OpenOrRecover(devicePath, {}, setup);
        } catch (const SqliteError& e) {
            Log::Error(std::string(e.what()) + "; cloud values are kept in memory only for this session");
            device = SqliteDb(":memory:");
            // This gives the memory copy its tables and a fresh id. CopyReadable may then
            // overwrite that id with the file's own, which is why it is read again afterwards.
            setup(device);
            CopyReadable(devicePath, device);
            deviceId = ReadMeta(device, "device");
        }
        SqliteStatement newest = device.Prepare("SELECT max(stamp) FROM entries");
        // Carries the order of stamps over from the last session: with a newest row of 5000, the
        // next write gets at least 5001.
        if (newest.Step()) lastStamp = newest.ColumnInt(0);
        read = device.Prepare("SELECT value FROM entries WHERE key = ?1");
        // An existing row keeps its base, which tells Sync which target version the edit was built
        // on. A new row starts at base 0, as it has never agreed with the target.
        write = device.Prepare(
            "INSERT INTO entries(key, value, stamp, base, dirty) VALUES(?1, ?2, ?3, 0, 1) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value, stamp = excluded.stamp, dirty = 1");
    }

    // False means either a missing key or a failed query, so the getters answer with their default
    // in both cases.
    bool Read(std::string_view key, Value& out) {
        try {
            read.Bind(1, key);
            bool found = read.Step();
            if (found) out = ReadValue(read, 0);
            // The value is already copied into `out`. A SELECT left without a reset would keep its
            // read transaction open on the device file.
            read.Reset();
            return found;
        } catch (const SqliteError& e) {
            read.Reset();
            Log::Error(std::string(e.what()) + " (reading key \"" + std::string(key) + "\")");
            return false;
        }
    }

    void Write(std::string_view key, const Value& value) {
        // One statement in autocommit mode is one transaction: all of the value or none of it.
        try {
            write.Bind(1, key);
            BindValue(write, 2, value);
            write.Bind(3, Stamp());
            write.Run();
            write.Reset();
        } catch (const SqliteError& e) {
            write.Reset();
            // The error is not thrown on, so this flag is how WriteTogether learns that its group
            // must not be committed.
            writeFailed = true;
            Log::Error(std::string(e.what()) + " (writing key \"" + std::string(key) + "\")");
        }
    }
    int batchDepth = 0;
    bool writeFailed = false;

    bool Sound(std::string_view key, const Value& v) const { return !isSound || isSound(key, v.isText, v.text); }

    std::string BackupKey(std::string_view key) {
        if (backupKey) return backupKey(key);
        // Gives for example "gold_damaged_5001" for the key "gold".
        return std::string(key) + "_damaged_" + std::to_string(Stamp());
    }

    SyncResult Sync();
};

// Both sides are read into maps first and each key is decided from those snapshots. Copies set
// aside along the way are therefore not looked at in this run; they wait for the next one.
SyncResult CloudKeyValueStore::Impl::Sync() {
    struct Remote {
        Value value;
        std::int64_t stamp, version;
        std::string device;
    };
    struct Local {
        Value value;
        std::int64_t stamp, base;
        bool dirty;
    };
    SyncResult result;
    try {
        SqliteDb remote = OpenRemote(remotePath);

        // Both transactions roll back when an exception arrives before their commit.
        SqliteDb::Transaction remoteTx(remote);
        std::string account = ReadMeta(remote, "account");
        // A target without an account id is new. The id it gets here lets each device tell later
        // whether it has met this target before.
        if (account.empty()) {
            account = RandomId();
            WriteMeta(remote, "account", account);
        }

        SqliteDb::Transaction deviceTx(device);
        std::string knownAccount = ReadMeta(device, "account");
        bool firstContact = knownAccount != account;
        // A device that has never synced is in first contact too, but it had no earlier account,
        // so no change of user is reported.
        result.userChanged = firstContact && !knownAccount.empty();

        std::map<std::string, Remote> remoteRows;
        {
            SqliteStatement st = remote.Prepare("SELECT key, value, stamp, version, device FROM entries");
            while (st.Step()) {
                remoteRows[st.ColumnText(0)] = {ReadValue(st, 1), st.ColumnInt(2), st.ColumnInt(3), st.ColumnText(4)};
            }
        }
        std::map<std::string, Local> localRows;
        {
            SqliteStatement st = device.Prepare("SELECT key, value, stamp, base, dirty FROM entries");
            while (st.Step()) {
                localRows[st.ColumnText(0)] = {ReadValue(st, 1), st.ColumnInt(2), st.ColumnInt(3), st.ColumnInt(4) != 0};
            }
        }

        SqliteStatement push = remote.Prepare(
            "INSERT INTO entries(key, value, stamp, version, device) VALUES(?1, ?2, ?3, ?4, ?5) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value, stamp = excluded.stamp, "
            "version = excluded.version, device = excluded.device");
        // Afterwards base equals the version just pushed and the row is no longer dirty, so the
        // next sync finds nothing to do unless one side changes.
        SqliteStatement agree = device.Prepare("UPDATE entries SET base = ?2, dirty = 0 WHERE key = ?1");
        SqliteStatement pull = device.Prepare(
            "INSERT INTO entries(key, value, stamp, base, dirty) VALUES(?1, ?2, ?3, ?4, 0) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value, stamp = excluded.stamp, "
            "base = excluded.base, dirty = 0");

        auto doPush = [&](const std::string& key, const Local& l, std::int64_t version) {
            push.Bind(1, key);
            BindValue(push, 2, l.value);
            push.Bind(3, l.stamp).Bind(4, version).Bind(5, deviceId).Run();
            // The statements are reused for each key, and SQLite refuses new bindings on a
            // statement that has run until it is reset.
            push.Reset();
            agree.Bind(1, key).Bind(2, version).Run();
            agree.Reset();
        };
        auto doPull = [&](const std::string& key, const Remote& r, const Local* l) {
            pull.Bind(1, key);
            BindValue(pull, 2, r.value);
            pull.Bind(3, r.stamp).Bind(4, r.version).Run();
            pull.Reset();
            // Later writes here are stamped after every value this device has seen.
            lastStamp = std::max(lastStamp, r.stamp);
            // A pull that only brings base and stamp into line, with an equal value, is not
            // reported as a change.
            if (!l || !(l->value == r.value)) result.changedKeys.push_back(key);
        };

        // Marked as written here, with base 0 for a new name, so that the next sync sends the copy
        // to the target as well.
        SqliteStatement keepAside = device.Prepare(
            "INSERT INTO entries(key, value, stamp, base, dirty) VALUES(?1, ?2, ?3, 0, 1) "
            "ON CONFLICT(key) DO UPDATE SET value = excluded.value, stamp = excluded.stamp, dirty = 1");
        auto doKeepAside = [&](const std::string& key, const Value& v, const char* side) {
            const std::string backup = BackupKey(key);
            keepAside.Bind(1, backup);
            BindValue(keepAside, 2, v);
            keepAside.Bind(3, Stamp()).Run();
            keepAside.Reset();
            Log::Error("cloud sync: the " + std::string(side) + " value of \"" + key + "\" is damaged; it is kept on the device as \"" +
                       backup + "\" and the sound value on the other side is kept");
        };

        // The account each side's values name (the first key that names one).
        auto accountIn = [&](const auto& rows) -> std::optional<std::string> {
            if (!accountOf) return std::nullopt;
            // The maps are sorted by key, so both sides are searched in the same order; integer
            // values are passed over.
            for (const auto& [key, row] : rows)
                if (row.value.isText)
                    if (auto id = accountOf(key, row.value.text)) return id;
            return std::nullopt;
        };
        const std::optional<std::string> localAccount = accountIn(localRows), remoteAccount = accountIn(remoteRows);
        // Holds only when both sides name an account. keepReplaced dereferences both names, so it
        // may be called only when this is true.
        const bool otherAccount = localAccount && remoteAccount && *localAccount != *remoteAccount;
        bool warnedOtherAccount = false;
        // Another account's value never replaces this one's without a copy kept on the device.
        auto keepReplaced = [&](const std::string& key, const Value& v) {
            // Without the hook the name takes one stamp and the row the next: "gold_replaced_5001"
            // is stored with stamp 5002.
            const std::string kept = replacedKey ? replacedKey(key) : key + "_replaced_" + std::to_string(Stamp());
            keepAside.Bind(1, kept);
            BindValue(keepAside, 2, v);
            keepAside.Bind(3, Stamp()).Run();
            keepAside.Reset();
            if (!warnedOtherAccount) {
                Log::Warning("cloud sync: the sync target " + remotePath.string() + " holds the account \"" + *remoteAccount +
                             "\", not this device's account \"" + *localAccount + "\"; its progress replaces this device's, " +
                             "and this device's values are kept under \"<key>_replaced_<time>\"");
                warnedOtherAccount = true;
            }
            Log::Warning("cloud sync: the device value of \"" + key + "\" (account \"" + *localAccount + "\") is kept as \"" + kept + "\"");
        };

        enum class Step { None, Push, Pull };
        for (const auto& [key, l] : localRows) {
            auto it = remoteRows.find(key);
            if (it == remoteRows.end()) {
                // The target has no version to compare with, so the key starts at 1 whatever base
                // the device remembers.
                doPush(key, l, 1);
                continue;
            }
            const Remote& r = it->second;
            Step step = Step::None;
            // base counts the versions of another target, or of none, and cannot be compared here.
            // The target wins even over newer writes on the device.
            if (firstContact) {
                step = Step::Pull;
            } else if (!l.dirty) {
                // With base 3, a target at version 5 is pulled, at 3 nothing is done, and at 2 the
                // device's value is pushed as version 3.
                if (r.version > l.base) step = Step::Pull;
                else if (r.version < l.base) step = Step::Push;  // the target went back in time
            } else if (r.version <= l.base || l.stamp > r.stamp) {
                // Take base 3 and stamp 200. A target still at version 3 has no foreign write, so
                // the value goes out as version 4. A target at 4 with stamp 150 is older and is
                // overwritten as version 5; with stamp 200 or more it is pulled instead.
                step = Step::Push;
            } else {
                step = Step::Pull;  // written elsewhere later (or at the same time): theirs wins
            }
            // A stand-in (never agreed with the target, not written here) yields to the target.
            if (!l.dirty && l.base == 0) step = Step::Pull;
            // Never replace a sound value with a damaged one.
            if (step == Step::Pull && !Sound(key, r.value) && Sound(key, l.value)) {
                // This check comes after the choice above and can turn it round, also on first
                // contact. When both values are sound or both are damaged, the choice stands.
                doKeepAside(key, r.value, "target's");
                step = Step::Push;
            } else if (step == Step::Push && !Sound(key, l.value) && Sound(key, r.value)) {
                doKeepAside(key, l.value, "device's");
                step = Step::Pull;
            }
            if (step == Step::Push) {
                // Counted from the target's version and not from base, so a device that last
                // agreed on r.version sees the push as newer.
                doPush(key, l, r.version + 1);
            } else if (step == Step::Pull && !(l.value == r.value && l.base == r.version && !l.dirty)) {
                // Must come before doPull, which overwrites the device's row. Equal values need no
                // copy, but they are still pulled when base or dirty has to be settled.
                if (otherAccount && !(l.value == r.value)) keepReplaced(key, l.value);
                doPull(key, r, &l);
            }
        }
        for (const auto& [key, r] : remoteRows) {
            // The key exists only on the target, so there is no device value to protect and it is
            // taken without a soundness check.
            if (localRows.find(key) == localRows.end()) doPull(key, r, nullptr);
        }
        // Part of the device transaction: if that is rolled back, the next sync is a first contact
        // again.
        if (firstContact) WriteMeta(device, "account", account);

        // The target first: if the device commit then fails, the next sync finds its own pushed
        // values there and settles without loss.
        remoteTx.Commit();
        // Suppose this fails for a row with base 3 and stamp 100 that was just pushed as version
        // 4. The next sync sees version 4 above base 3 with an equal stamp, pulls the same value,
        // sets base to 4 and reports no change.
        deviceTx.Commit();
        result.ok = true;
    } catch (const std::exception& e) {
        Log::Warning("cloud sync with " + remotePath.string() + " failed: " + e.what() +
                     "; the device copy " + devicePath.string() + " is unchanged");
        // Drops the keys gathered so far, so Poll does not announce pulls that were rolled back.
        result = SyncResult{};
    }
    return result;
}

CloudKeyValueStore::CloudKeyValueStore() : CloudKeyValueStore(Settings{}) {}

CloudKeyValueStore::CloudKeyValueStore(Settings settings) : impl_(std::make_unique<Impl>()) {
    impl_->devicePath = settings.devicePath.empty() ? Paths::DataDir() / "cloud.db" : settings.devicePath;
    impl_->remotePath = ResolveRemote(settings.remotePath);
    impl_->clock = std::move(settings.clock);
    impl_->isSound = std::move(settings.isSound);
    impl_->backupKey = std::move(settings.backupKey);
    impl_->accountOf = std::move(settings.accountOf);
    impl_->replacedKey = std::move(settings.replacedKey);
    // Needs devicePath, so it comes after the settings are taken over; the service is created
    // after it and is handed a store whose device copy is open.
    impl_->OpenDevice();
    if (std::string url = CloudSyncClient::ConfiguredUrl(settings.serviceUrl); !url.empty())
        impl_->service = std::make_unique<CloudSyncClient>(*this, url, impl_->devicePath.parent_path() / "cloud-account.json");
}

// The service client pushes what is pending while the device copy is still open.
CloudKeyValueStore::~CloudKeyValueStore() { impl_->service.reset(); }

CloudSyncClient* CloudKeyValueStore::Service() const { return impl_->service.get(); }

std::string CloudKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Value v;
    // A key that holds an integer gives the default, not the number as text; GetInt does the same
    // for a text.
    if (impl_->Read(key, v) && v.isText) return v.text;
    return std::string(defaultValue);
}

std::int64_t CloudKeyValueStore::GetInt(std::string_view key, std::int64_t defaultValue) const {
    Value v;
    if (impl_->Read(key, v) && !v.isText) return v.number;
    return defaultValue;
}

bool CloudKeyValueStore::GetBool(std::string_view key, bool defaultValue) const {
    Value v;
    if (!impl_->Read(key, v)) return defaultValue;
    // A text counts as true when it is not empty, so even the text "0" is true, while the integer
    // 0 is false.
    return v.isText ? !v.text.empty() : v.number != 0;
}

bool CloudKeyValueStore::HasKey(std::string_view key) const {
    Value v;
    return impl_->Read(key, v);
}

void CloudKeyValueStore::SetString(std::string_view key, std::string_view value) {
    impl_->Write(key, Value{true, std::string(value), 0});
}

void CloudKeyValueStore::SetInt(std::string_view key, std::int64_t value) {
    impl_->Write(key, Value{false, {}, value});
}

void CloudKeyValueStore::WriteTogether(const std::function<void()>& writes) {
    // A nested call joins the group already open, and its writes are kept or rolled back with the
    // outer one.
    if (impl_->batchDepth > 0) {
        writes();
        return;
    }
    std::optional<SqliteDb::Transaction> tx;
    try {
        tx.emplace(impl_->device);
    } catch (const SqliteError& e) {
        // `writes` has not been called at this point, so the group leaves no partial result.
        Log::Error(std::string(e.what()) + " (starting a group of writes); nothing of the group is saved");
        return;
    }
    impl_->batchDepth = 1;
    // Cleared so that an earlier failed write outside a group does not condemn this one.
    impl_->writeFailed = false;
    try {
        writes();
    } catch (...) {
        // If this stayed at 1, later groups would be taken for nested ones and run without a
        // transaction.
        impl_->batchDepth = 0;
        throw;  // the transaction rolls back
    }
    impl_->batchDepth = 0;
    if (impl_->writeFailed) {
        Log::Error("a write of a group failed; the whole group is rolled back on " + impl_->devicePath.string());
        // Returning without Commit lets the transaction roll back when `tx` goes out of scope.
        return;
    }
    try {
        tx->Commit();
    } catch (const SqliteError& e) {
        Log::Error(std::string(e.what()) + " (committing a group of writes); nothing of the group is saved");
    }
}

void CloudKeyValueStore::SetProvisional(std::string_view key, std::string_view value) {
    try {
        impl_->device
            .Prepare("INSERT INTO entries(key, value, stamp, base, dirty) VALUES(?1, ?2, ?3, 0, 0) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value, stamp = excluded.stamp, base = 0, dirty = 0")
            .Bind(1, key)
            .Bind(2, value)
            .Bind(3, impl_->Stamp())
            .Run();
    } catch (const SqliteError& e) {
        Log::Error(std::string(e.what()) + " (writing key \"" + std::string(key) + "\")");
    }
}

std::optional<std::string> CloudKeyValueStore::RemoteString(std::string_view key) const {
    if (impl_->service) return impl_->service->AgreedText(key);
    std::error_code ec;
    // No target file yet means no value; the file is not created just to look.
    if (!fs::is_regular_file(impl_->remotePath, ec)) return std::nullopt;
    try {
        SqliteOptions options = RemoteOptions();
        options.access = SqliteOptions::Access::ReadOnly;
        SqliteDb remote(impl_->remotePath, options);
        SqliteStatement st = remote.Prepare("SELECT value FROM entries WHERE key = ?1");
        st.Bind(1, key);
        if (!st.Step() || st.ColumnType(0) != SqliteStatement::Type::Text) return std::nullopt;
        return st.ColumnText(0);
    } catch (const SqliteError& e) {
        Log::Warning(std::string(e.what()) + " (reading key \"" + std::string(key) + "\" of the sync target)");
        return std::nullopt;
    }
}

bool CloudKeyValueStore::AdoptRemote(std::string_view key, std::string_view expected) {
    if (impl_->service) return impl_->service->Adopt(key, expected);
    try {
        SqliteDb remote = OpenRemote(impl_->remotePath);
        SqliteDb::Transaction remoteTx(remote);
        SqliteStatement st = remote.Prepare("SELECT value, stamp, version FROM entries WHERE key = ?1");
        st.Bind(1, key);
        // `expected` is the text the caller has seen. If the target has changed since, nothing is
        // taken and the device row stays as it was.
        if (!st.Step() || st.ColumnType(0) != SqliteStatement::Type::Text || st.ColumnText(0) != expected) return false;
        const std::int64_t stamp = st.ColumnInt(1), version = st.ColumnInt(2);
        // Leaves the row as a pull in Sync would: base equals the target's version and dirty is 0.
        // remoteTx is never committed, which loses nothing because only a SELECT ran in it.
        impl_->device
            .Prepare("INSERT INTO entries(key, value, stamp, base, dirty) VALUES(?1, ?2, ?3, ?4, 0) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value, stamp = excluded.stamp, base = excluded.base, dirty = 0")
            .Bind(1, key)
            .Bind(2, expected)
            .Bind(3, stamp)
            .Bind(4, version)
            .Run();
        // Keeps the next write on this device newer than the adopted value.
        impl_->lastStamp = std::max(impl_->lastStamp, stamp);
        return true;
    } catch (const SqliteError& e) {
        Log::Warning(std::string(e.what()) + " (taking key \"" + std::string(key) + "\" from the sync target)");
        return false;
    }
}

void CloudKeyValueStore::Synchronize(std::function<void(bool)> done) {
    if (impl_->service) return impl_->service->Synchronize(std::move(done));
    // Several requests before a Poll share one sync, and each callback given is kept for its
    // result.
    impl_->syncRequested = true;
    if (done) impl_->waiting.push_back(std::move(done));
}

bool CloudKeyValueStore::SyncPending() const { return impl_->service ? impl_->service->Busy() : impl_->syncRequested; }

void CloudKeyValueStore::Poll() {
    if (impl_->service) return impl_->service->Poll();
    if (!impl_->syncRequested) return;
    // Requests made from the callbacks below wait for the next Poll.
    std::vector<std::function<void(bool)>> callbacks;
    // The list and the flag are taken before Sync and the events run, so a Synchronize called from
    // a listener sets up a new request instead of being lost.
    callbacks.swap(impl_->waiting);
    impl_->syncRequested = false;

    SyncResult result = impl_->Sync();
    if (result.ok) {
        Log::Info("cloud sync with " + impl_->remotePath.string() + " done, " +
                  std::to_string(result.changedKeys.size()) + " key(s) changed on this device");
    }
    // Both commits are done by now, so listeners read the new values. After a failed sync the
    // result is blank: only OnSyncComplete and the callbacks run, with false.
    if (result.userChanged) OnUserChanged.Invoke();
    if (!result.changedKeys.empty()) OnSavedDataChanged.Invoke(result.changedKeys);
    OnSyncComplete.Invoke(result.ok);
    for (auto& callback : callbacks) callback(result.ok);
}

const fs::path& CloudKeyValueStore::DevicePath() const { return impl_->devicePath; }
const fs::path& CloudKeyValueStore::RemotePath() const { return impl_->remotePath; }

} // namespace ef
