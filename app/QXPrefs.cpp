/*
 * Passes preferences through to the engine store, which holds booleans as integers.
 */
#include "app/QXPrefs.h"

#include "engine/platform/Prefs.h"

std::string QXPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return ef::Prefs::GetString(key, defaultValue);
}

int QXPrefs::GetInt(std::string_view key, int defaultValue) { return ef::Prefs::GetInt(key, defaultValue); }

void QXPrefs::SetInt(std::string_view key, int value) { ef::Prefs::SetInt(key, value); }

bool QXPrefs::GetBool(std::string_view key, bool defaultValue) {
    // The default is turned into 1 or 0 first, so a missing key goes through the same comparison
    // as a stored value.
    return ef::Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void QXPrefs::SetBool(std::string_view key, bool value) { ef::Prefs::SetInt(key, value ? 1 : 0); }
