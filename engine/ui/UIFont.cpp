/*
 * Finds font files for a script or family and opens them through SDL_ttf. UIFonts::Get asks
 * ResolveFile for a path, which tries the wanted families through FindFontFile and falls back to
 * Latin, and then opens the font with the size, outline and script set. FontState caches the
 * lookups and open fonts, failures included, and remembers which errors were logged so that a
 * label drawn every frame does not repeat them.
 */
#include "engine/ui/UIFont.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include <SDL_ttf.h>
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebFonts.h"
#else
#include <fontconfig/fontconfig.h>
#endif

#include "engine/core/Log.h"

namespace ef {
namespace {

// Families are listed in order of preference; label and package serve the error text. An
// initializer_list does not own its elements, so the choices are static and handed out by
// reference.
struct FamilyChoice {
    const char* label;
    std::initializer_list<const char*> families;
    const char* package;
};

const FamilyChoice& ChoiceFor(TextScript s) {
    static const FamilyChoice latin{"Latin", {"DejaVu Sans"}, "fonts-dejavu-core"};
    static const FamilyChoice hangul{"Korean", {"NanumGothic", "Noto Sans CJK KR", "UnDotum"}, "fonts-nanum"};
    static const FamilyChoice thai{"Thai", {"Garuda", "Loma", "Kinnari", "Norasi", "Noto Sans Thai", "TLWG Typist"}, "fonts-tlwg-garuda"};
    switch (s) {
    case TextScript::Hangul: return hangul;
    case TextScript::Thai: return thai;
    default: return latin;
    }
}

// Four-letter script tags, which SDL_ttf passes on to HarfBuzz for shaping.
const char* ScriptTag(TextScript s) {
    switch (s) {
    case TextScript::Hangul: return "Hang";
    case TextScript::Thai: return "Thai";
    default: return "Latn";
    }
}

std::string Lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

struct FontState {
    std::map<std::pair<std::string, bool>, std::string> files;                // (family, bold) -> file ("" = none)
    std::map<std::tuple<TextScript, bool, std::string>, std::string> scriptFiles; // resolved per script
    // A null font records a failed open.
    std::map<std::tuple<std::string, int, int, TextScript>, TTF_Font*> fonts;
    std::set<std::string> reported;
    // Fonts still open at the end of the process (a run without the engine's shutdown) close here.
    ~FontState() {
        // Fonts must not be closed once SDL_ttf has shut down.
        if (!TTF_WasInit()) return;
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
    }
};
FontState& State() {
    static FontState s;
    return s;
}

// A failed start is tried again on the next call, but logged once.
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        static bool told = false;
        if (!told) Log::Error(std::string("fonts: SDL_ttf could not start: ") + TTF_GetError());
        told = true;
        return false;
    }
    return true;
}

} // namespace

std::string UIFonts::FindFontFile(const std::string& family, bool bold) {
    auto& files = State().files;
    const auto key = std::make_pair(family, bold);
    // An empty result counts as an answer too, so a font installed while the program runs is not
    // noticed for a family already looked up.
    if (auto it = files.find(key); it != files.end()) return it->second;
    std::string result;
#ifdef __EMSCRIPTEN__
    result = WebFonts::FileFor(family, bold);
#else
    if (FcInit()) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
        // Substitution adds fallback families to the pattern, which is why the match can belong to
        // another family. The weight is a preference as well: a bold request may return a regular
        // file.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        if (FcPattern* match = FcFontMatch(nullptr, pat, &res)) {
            // fontconfig always answers something; accept it only when it is the family asked for.
            bool sameFamily = false;
            FcChar8* fam = nullptr;
            // A font can carry several family names; one that matches, ignoring case, is enough.
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
                if (Lower(reinterpret_cast<const char*>(fam)) == Lower(family)) sameFamily = true;
            FcChar8* file = nullptr;
            // The string belongs to the match pattern, so it is copied into the result before the
            // pattern is destroyed.
            if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) result = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
#endif
    files[key] = result;
    return result;
}

namespace {
// Letters and digits only, lower case: "DejaVu Sans" and "DejaVuSans-Bold.ttf" compare alike.
std::string Squeezed(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if (std::isalnum(c)) out += static_cast<char>(std::tolower(c));
    return out;
}

// A family fontconfig does not know may still have a file in a font folder that it could not read
// (a damaged or truncated download): the file whose name is closest to the family, or "".
std::string UnreadableFileOf(const std::string& family) {
#ifdef __EMSCRIPTEN__
    return WebFonts::FileFor(family, false);
#else
    if (!FcInit()) return {};
    const std::string wanted = Squeezed(family);
    std::string best;
    FcStrList* dirs = FcConfigGetFontDirs(nullptr);
    if (!dirs) return {};
    // With an error code, a font folder that cannot be opened yields no entries instead of
    // throwing.
    std::error_code ec;
    while (FcChar8* dir = FcStrListNext(dirs)) {
        for (const auto& entry : std::filesystem::directory_iterator(reinterpret_cast<const char*>(dir), ec)) {
            const std::string ext = Lower(entry.path().extension().string());
            if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") continue;
            // Keeps files whose squeezed name begins with the family: "DejaVuSans-Bold" becomes
            // "dejavusansbold", which starts with "dejavusans".
            if (Squeezed(entry.path().stem().string()).rfind(wanted, 0) != 0) continue;
            const std::string file = entry.path().string();
            // The shortest name is taken as the closest, so "DejaVuSans.ttf" beats
            // "DejaVuSans-Bold.ttf".
            if (best.empty() || entry.path().filename().string().size() < std::filesystem::path(best).filename().string().size()) best = file;
        }
    }
    FcStrListDone(dirs);
    return best;
#endif
}

// ": <file> is there but cannot be read as a font" when such a file exists, else "".
std::string UnreadableNote(const std::string& family) {
    const std::string file = UnreadableFileOf(family);
    return file.empty() ? std::string() : ": " + file + " is there but cannot be read as a font";
}

// The font file used for a script (cached); falls back to the Latin font with one error line.
const std::string& ResolveFile(TextScript script, bool bold, const std::string& override) {
    FontState& st = State();
    const auto key = std::make_tuple(script, bold, override);
    if (auto it = st.scriptFiles.find(key); it != st.scriptFiles.end()) return it->second;
    std::string file;
    if (!override.empty()) {
        file = UIFonts::FindFontFile(override, bold);
        // A regular file of the requested family is preferred to a bold file of another one.
        if (file.empty()) file = UIFonts::FindFontFile(override, false);
        // The insert succeeds once per family, so the folder search behind UnreadableNote also
        // runs once for this message.
        if (file.empty() && st.reported.insert("family:" + override).second)
            Log::Error("fonts: the font family '" + override + "' is not installed" + UnreadableNote(override) + "; using the default Latin font");
    }
    const FamilyChoice& choice = ChoiceFor(script);
    // A file found for the override ends this loop at once. Otherwise both weights of a family are
    // tried before the next: for bold Korean, a regular NanumGothic comes before a bold Noto Sans
    // CJK KR.
    for (const char* f : choice.families) {
        if (!file.empty()) break;
        file = UIFonts::FindFontFile(f, bold);
        if (file.empty() && bold) file = UIFonts::FindFontFile(f, false); // emboldened when opened
    }
    // Excluding Latin ends the recursion after one level.
    if (file.empty() && script != TextScript::Latin) {
        if (st.reported.insert(std::string("script:") + choice.label).second)
            Log::Error(std::string("fonts: no ") + choice.label + " font found through fontconfig (wanted " + *choice.families.begin() +
                       UnreadableNote(*choice.families.begin()) + "; install " + choice.package + "); " + choice.label +
                       " text falls back to the Latin font");
        file = ResolveFile(TextScript::Latin, bold, {});
    }
    // After a failed fallback the inner call has already reported this, so the insert fails and
    // the message is not repeated.
    if (file.empty() && st.reported.insert("script:Latin").second)
        Log::Error("fonts: DejaVu Sans is not installed" + UnreadableNote("DejaVu Sans") + " (install fonts-dejavu-core); labels cannot be drawn");
    // Entries of a std::map stay in place when others are added, so the returned reference remains
    // valid.
    return st.scriptFiles.emplace(key, file).first->second;
}
} // namespace

TTF_Font* UIFonts::Get(TextScript script, int pixelSize, bool bold, int outline, const std::string& family) {
    if (!EnsureTtf()) return nullptr;
    if (script == TextScript::Common) script = TextScript::Latin;
    FontState& st = State();
    // The family override applies to Latin text; Korean and Thai keep their own families, as the
    // override may lack their letters.
    const std::string& file = ResolveFile(script, bold, script == TextScript::Latin ? family : std::string());
    if (file.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Uses the clamped size, so requests for 600 and 512 share a font. The script is part of the
    // key because it is set on the font object: Korean text that falls back to the Latin file
    // needs its own.
    const auto fontKey = std::make_tuple(file, pixelSize, outline, script);
    if (auto it = st.fonts.find(fontKey); it != st.fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        if (st.reported.insert("open:" + file).second) Log::Error("fonts: cannot open " + file + ": " + TTF_GetError());
    } else {
        if (outline > 0) TTF_SetFontOutline(font, outline);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        TTF_SetFontScriptName(font, ScriptTag(script));
        TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
        // A bold request that found only a regular file is emboldened by SDL_ttf.
        if (bold && file.find("Bold") == std::string::npos) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    // Stored even when null, so a broken file is not opened again until Clear.
    st.fonts[fontKey] = font;
    return font;
}

// SDL_ttf reports version 0.0.0 when it was built without HarfBuzz.
bool UIFonts::ShapingAvailable() {
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    return major > 0 || minor > 0;
}

// Pointers handed out by Get are invalid after this and must be fetched again. File lookups and
// logged errors are kept, so reopening needs no new search. Emptying the map also keeps the
// destructor from closing the fonts twice.
void UIFonts::Clear() {
    for (auto& [key, font] : State().fonts)
        if (font) TTF_CloseFont(font);
    State().fonts.clear();
}

} // namespace ef
