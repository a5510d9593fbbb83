#pragma once
// Device key-value preferences (switches, language, tutorial flags), kept in prefs.db in the user
// data folder.
//
// Reads work on an in-memory copy. Every change is written at once, in one transaction, so a crash
// or a kill loses nothing and never leaves the file half-written. A write that fails is logged and
// stays pending for the next Save() (Close() and the end of the process save too). A file that
// cannot be written is still read; a database of something else is set aside like a damaged one.
// Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace ef {

class Prefs {
public:
    // A key holding a value of another type reads as the default, as an absent key does.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the pending changes to the file. A failure is logged (naming the file) and the changes
    // stay pending for the next Save.
    static void Save();

    // False when changes cannot reach the file this session: a read-only or full data folder (the
    // file is then read as it stands) or a file that could not be opened at all (memory only).
    static bool Writable();

    // Uses the given file instead of prefs.db in the data folder (tests, tools). Saves and closes
    // the one open before. Without a call the first access opens DataDir()/prefs.db.
    static void Open(const std::filesystem::path& path);
    // Saves and forgets the in-memory copy; the next access opens the file again.
    static void Close();
};

} // namespace ef
