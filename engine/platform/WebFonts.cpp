/*
 * Maps a font family name and weight to the path of a packaged font file. The name is lower-cased
 * and matched whole against a fixed table, and the path is returned only when the file exists:
 * "Garuda" in bold gives "/fonts/Garuda-Bold.ttf" or an empty string.
 */
#include "engine/platform/WebFonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace ef::WebFonts {
namespace {

// family must be written in lower case, since FileFor lowers only the name it is given.
struct ShippedFamily {
    const char* family;
    const char* regular;
    const char* bold;
};

// Kept in step with the fonts cmake/Web.cmake packages.
constexpr ShippedFamily kShipped[] = {
    {"dejavu sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"nanumgothic", "NanumGothic.ttf", "NanumGothicBold.ttf"},
    {"garuda", "Garuda.ttf", "Garuda-Bold.ttf"},
};

constexpr const char* kFontDir = "/fonts/";

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::string FileFor(const std::string& family, bool bold) {
    const std::string wanted = Lower(family);
    for (const auto& f : kShipped) {
        if (wanted != f.family) continue;
        const std::string file = std::string(kFontDir) + (bold ? f.bold : f.regular);
        std::error_code ec;
        return std::filesystem::is_regular_file(file, ec) ? file : std::string();
    }
    return {};
}

} // namespace ef::WebFonts
