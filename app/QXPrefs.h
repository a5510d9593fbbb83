#pragma once
// Device preferences with the game's boolean convention: stored as integers, 1 is true and any other
// value false; writing true stores 1 and false 0.
#include <string>
#include <string_view>

class QXPrefs {
public:
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool GetBool(std::string_view key) { return GetBool(key, false); }
    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
};
