#include "data/StringConstants.h"

#include <stdexcept>

#include "data/TableManager.h"
#include "engine/platform/Prefs.h"

LocalizeType StringConstants::localizeType = LocalizeType::KOR;

void StringConstants::StringTableInit(int systemLanguageCode) {
    const LocalizeType before = localizeType;
    switch (systemLanguageCode) {
    case LANGUAGE_KOREAN: localizeType = LocalizeType::KOR; break;
    case LANGUAGE_THAI: localizeType = LocalizeType::THAI; break;
    default: localizeType = LocalizeType::ENG; break;
    }
    if (systemLanguageCode != ef::Prefs::GetInt(LANGUAGE_PREF_KEY, LANGUAGE_UNKNOWN)) {
        ef::Prefs::SetInt(LANGUAGE_PREF_KEY, systemLanguageCode);
        ef::Prefs::Save();
    }
    if (localizeType != before) OnChangedLanguage.Invoke();
}

std::string StringConstants::GetString(int id) {
    const TableManager* tables = TableManager::Instance();
    if (!tables) throw std::runtime_error("Failed Get LocalizeDataInfo");
    return GetString(id, *tables);
}

std::string StringConstants::GetString(int id, const TableManager& tables) {
    // Every loaded row has a text in every column (a missing key reads as ""), so the English
    // fallback only matters for a language value that names no column.
    const LocalizeDataInfo* info = tables.FindLocalizeDataInfo(id);
    return info ? info->Column(localizeType) : std::string();
}
