/*
 * Turns a language and country into the numeric language code, either given as text or read from
 * SDL's preferred locales. The special cases are settled before the table search, and whatever
 * matches nothing becomes 42.
 */
#include "app/SystemLanguage.h"

#include <SDL_locale.h>
#include <SDL_stdinc.h>

#include <array>
#include <utility>

namespace {
constexpr int kUnknown = 42;

constexpr std::array<std::pair<std::string_view, int>, 40> kCodes = {{
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15},
    {"el", 16}, {"he", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"hr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
}};
} // namespace

int SystemLanguageCodeOf(std::string_view language, std::string_view country) {
    // Cuts at the first separator, so "pt_BR" becomes "pt"; without one, npos keeps the whole
    // text.
    language = language.substr(0, language.find_first_of("_-."));
    if (language == "zh") {
        // Chinese by script region: simplified 40, traditional 41.
        if (country == "CN" || country == "SG") return 40;
        if (country == "TW" || country == "HK" || country == "MO") return 41;
        return 6;
    }
    // These have no table row and would end as 42; they borrow the codes of "nb" and "hr".
    if (language == "no" || language == "nn") return 26;
    if (language == "sr" || language == "bs") return 31;
    for (const auto& [name, code] : kCodes)
        if (name == language) return code;
    return kUnknown;
}

int GetSystemLanguageCode() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return kUnknown;
    int code = kUnknown;
    // SDL lists the most preferred locale first. Its country may be null, which a string_view
    // cannot be built from.
    if (locales[0].language) code = SystemLanguageCodeOf(locales[0].language, locales[0].country ? locales[0].country : "");
    SDL_free(locales);
    return code;
}
