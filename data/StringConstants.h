#pragma once
// The current language and the lookup of texts by id. The language is chosen from the platform's
// system-language numbering (English 10, Korean 23, Thai 36, 42 not chosen) and remembered in the
// device preference "Language".
#include <string>

#include "app/Multicast.h"
#include "data/DataEnums.h"

class TableManager;

class StringConstants {
public:
    // Platform system-language codes the game names.
    static constexpr int LANGUAGE_JAPANESE = 22;
    static constexpr int LANGUAGE_ENGLISH = 10;
    static constexpr int LANGUAGE_KOREAN = 23;
    static constexpr int LANGUAGE_THAI = 36;
    static constexpr int LANGUAGE_UNKNOWN = 42; // also the stored "not chosen yet"
    static constexpr const char* LANGUAGE_PREF_KEY = "Language";

    static LocalizeType localizeType;
    // Raised when StringTableInit changes the language, so that texts on screen are redrawn at once.
    static inline Multicast<> OnChangedLanguage;

    static LocalizeType GetLocalizeType() { return localizeType; }
    // Korean for 23, Thai for 36, English for every other code; stores a changed code at once.
    static void StringTableInit(int systemLanguageCode);
    // The text of the current language; "" for an unknown id. Throws "Failed Get LocalizeDataInfo"
    // before the tables are loaded.
    static std::string GetString(int id);
    static std::string GetString(int id, const TableManager& tables);
};
