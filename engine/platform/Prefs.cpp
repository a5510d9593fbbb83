/*
 * Keeps typed key-value settings in a map and mirrors each change to a SQLite table. The first
 * access loads the file through Loaded; after that, reads touch only the map, while setters and
 * deletes change it, mark the key dirty and call Save. Loading falls back in steps: a writable
 * database, then a read-only one, then memory alone. Dirty keys and the clearAll flag describe
 * what the file still lacks, and they are cleared only after a commit or when the store is closed.
 */
#include "engine/platform/Prefs.h"

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/platform/SqliteDb.h"

#include <cstdlib>
#include <map>
#include <set>
#include <system_error>
#include <variant>

namespace ef {
namespace fs = std::filesystem;

namespace {
// The kind column says which of the three setters wrote the value.
enum Kind : int { KindInt = 0, KindFloat = 1, KindString = 2 };
using Value = std::variant<int, float, std::string>;

struct State {
    bool loaded = false;
    fs::path path;
    SqliteDb db;  // closed when the file could not be opened: values then live in memory only
    std::map<std::string, Value, std::less<>> values;
    // A dirty key that is missing from values stands for a deletion; one that is present stands
    // for an insert or update.
    std::set<std::string, std::less<>> dirty;  // keys set or deleted since the last save
    bool clearAll = false;                     // DeleteAll since the last save
    bool readOnly = false;                     // the file is read but cannot be written
};

void SaveAtExit();

State& S() {
    static State state;
    // Registered after the state exists, so it runs before the state is destroyed.
    static const bool registered = (std::atexit(SaveAtExit), true);
    (void)registered;
    return state;
}

// The column order counts as well: CheckLayout compares the lists element by element.
const SqliteDb::Layout kLayout = {{"prefs", {"key", "kind", "value"}}};

// Adds to the map without clearing it, so callers must start from an empty one. A row with an
// unknown kind stays in the file, since saves touch only dirty keys unless everything is deleted.
void ReadRows(State& s) {
    SqliteStatement rows = s.db.Prepare("SELECT key, kind, value FROM prefs");
    while (rows.Step()) {
        std::string key = rows.ColumnText(0);
        switch (rows.ColumnInt(1)) {
        case KindInt: s.values[key] = static_cast<int>(rows.ColumnInt(2)); break;
        case KindFloat: s.values[key] = static_cast<float>(rows.ColumnDouble(2)); break;
        case KindString: s.values[key] = rows.ColumnText(2); break;
        default:
            Log::Warning("preferences " + s.path.string() + ": key \"" + key + "\" has an unknown kind " +
                         std::to_string(rows.ColumnInt(1)) + "; ignored");
        }
    }
}

// The file cannot be written (a read-only or full data folder): what it holds is still the
// player's, so it is read as it stands and nothing is written back this session.
bool LoadReadOnly(State& s, const std::string& why) {
    std::error_code ec;
    // A file that does not exist is no error here; the caller then goes on with memory only.
    if (!fs::is_regular_file(s.path, ec)) return false;
    try {
        SqliteOptions options;
        options.access = SqliteOptions::Access::ReadOnly;
        s.db = SqliteDb(s.path, options);
        s.db.CheckLayout(kLayout);
        s.values.clear();
        ReadRows(s);
        // Set only after the rows were read, so a failed attempt leaves the flag false and the
        // database closed.
        s.readOnly = true;
        Log::Warning(why + "; preferences are read as they are, and changes are not saved this session");
        return true;
    } catch (const SqliteError& e) {
        s.db = SqliteDb();
        s.values.clear();
        Log::Error(std::string(e.what()) + " (after: " + why + ")");
        return false;
    }
}

// Expects values and dirty to be empty, which holds on first use and after Close.
void Load(const fs::path& path) {
    State& s = S();
    s.path = path;
    // Set before the attempt, so a file that cannot be opened is not tried again on every access.
    s.loaded = true;
    s.readOnly = false;
    std::error_code ec;
    // The error code is dropped on purpose: if the folder is really missing, opening the database
    // fails and reports it.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    try {
        s.db = SqliteDb::OpenOrRecover(path, {}, [](SqliteDb& db) {
            // A database of something else under our name is set aside, not written into.
            db.CheckLayout(kLayout);
            // The value column has no declared type, so SQLite stores each value as it was bound:
            // the string "007" stays text and does not become the number 7.
            db.Exec("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
        });
        // SQLite may grant a read-write request as read-only when the file is write-protected, so
        // a successful open does not prove that saving works.
        if (s.db.ReadOnly()) {
            const std::string why = "preferences " + path.string() + " cannot be written";
            s.db = SqliteDb();
            if (!LoadReadOnly(s, why)) Log::Error(why + "; preferences are kept in memory only for this session");
            return;
        }
        ReadRows(s);
    } catch (const SqliteError& e) {
        s.db = SqliteDb();
        s.values.clear();
        if (LoadReadOnly(s, e.what())) return;
        Log::Error(std::string(e.what()) + "; preferences are kept in memory only for this session");
    }
}

State& Loaded() {
    State& s = S();
    if (!s.loaded) Load(Paths::DataDir() / "prefs.db");
    return s;
}

template <class T>
T Get(std::string_view key, T defaultValue) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

// Comparing variants compares the type first, so replacing the int 1 with the float 1.0 counts as
// a change and rewrites the kind as well.
void Set(std::string_view key, Value value) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (it->second == value) return;  // unchanged: nothing to write
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
    // Written at once: a switch or tutorial flag must survive a kill.
    Prefs::Save();
}

// Runs as an atexit handler, where an escaping exception would terminate the process.
void SaveAtExit() {
    try {
        Prefs::Close();
    } catch (...) {
        // Nothing can be reported this late; the file keeps its last saved state.
    }
}
} // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }

// Not built on Get, so the default can stay a string_view and is copied only when it is needed.
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
    }
    return std::string(defaultValue);
}

void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
    State& s = Loaded();
    return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    State& s = Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    if (s.dirty.find(key) == s.dirty.end()) s.dirty.emplace(key);
    Save();
}

void Prefs::DeleteAll() {
    State& s = Loaded();
    s.values.clear();
    // Clearing the whole table covers the pending keys too. Keys set after this become dirty again
    // and are written after the DELETE.
    s.dirty.clear();
    s.clearAll = true;
    Save();
}

// Writes all pending changes in one transaction. If any step throws, tx rolls back and dirty and
// clearAll keep their contents, so the next call tries the same changes again.
void Prefs::Save() {
    State& s = S();
    if (!s.loaded || !s.db.IsOpen() || s.readOnly || (s.dirty.empty() && !s.clearAll)) return;
    try {
        SqliteDb::Transaction tx(s.db);
        // Must come before the upserts, or it would wipe the values just written.
        if (s.clearAll) s.db.Exec("DELETE FROM prefs");
        SqliteStatement upsert = s.db.Prepare(
            "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        SqliteStatement remove = s.db.Prepare("DELETE FROM prefs WHERE key = ?1");
        for (const std::string& key : s.dirty) {
            auto it = s.values.find(key);
            if (it == s.values.end()) {
                remove.Bind(1, key).Run();
                remove.Reset();
                continue;
            }
            upsert.Bind(1, key);
            if (const int* i = std::get_if<int>(&it->second)) {
                upsert.Bind(2, KindInt).Bind(3, *i);
            } else if (const float* f = std::get_if<float>(&it->second)) {
                // A float widens to double exactly, so the cast back in ReadRows restores the same
                // finite value.
                upsert.Bind(2, KindFloat).Bind(3, static_cast<double>(*f));
            } else {
                upsert.Bind(2, KindString).Bind(3, std::get<std::string>(it->second));
            }
            upsert.Run();
            upsert.Reset();
        }
        tx.Commit();
        // Only reached once the commit has succeeded; clearing earlier would lose the changes on a
        // failure.
        s.dirty.clear();
        s.clearAll = false;
    } catch (const SqliteError& e) {
        Log::Error(std::string(e.what()) + "; the preference changes stay pending for the next save");
    }
}

bool Prefs::Writable() {
    State& s = Loaded();
    return s.db.IsOpen() && !s.readOnly;
}

// Close comes first so that pending changes go to the old file and the map is empty for the new
// one.
void Prefs::Open(const fs::path& path) {
    Close();
    Load(path);
}

// Does nothing when no store is loaded, so the exit handler never opens a file just to close it.
void Prefs::Close() {
    State& s = S();
    if (!s.loaded) return;
    Save();
    s.db = SqliteDb();
    s.values.clear();
    s.dirty.clear();
    s.clearAll = false;
    s.readOnly = false;
    s.loaded = false;
}

} // namespace ef
