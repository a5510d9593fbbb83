/*
 * Checks a document's text in stages and answers with the first problem met: size, JSON syntax,
 * then the shape its key calls for. FindProblem parses the text once and passes each required
 * member to Need, which leaves the range check of numbers to IsInt32. Members beyond the required
 * ones are not looked at, so an info document with extra keys still passes.
 */
#include "server/DocumentRules.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace efsync::DocumentRules {
namespace {
using json = nlohmann::json;

bool IsInt32(const json& v) {
    // The parser holds non-negative integers as unsigned. Comparing them unsigned keeps
    // 18446744073709551615 from turning into -1 and passing.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int32_t>::max());
    // A number written as 5.0 or 5e2 is parsed as floating point, so it is refused here even
    // though its value is whole.
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

std::optional<std::string> Need(const json& o, const char* member, bool integer, const std::string& where) {
    auto it = o.find(member);
    if (it == o.end()) return where + "\"" + member + "\" is missing";
    if (integer ? !IsInt32(*it) : !it->is_string())
        return where + "\"" + member + "\" must be " + (integer ? "a 32-bit integer" : "a string");
    return std::nullopt;
}
} // namespace

bool IsDocumentKey(std::string_view key) { return key == "INFO_KEY" || key == "CHARA_KEY" || key == "ABILITY_KEY"; }

std::optional<std::string> FindProblem(std::string_view key, std::string_view text) {
    if (text.empty()) return "the text is empty";
    // Tested before parsing, so an oversized text costs no parse.
    if (text.size() > MAX_DOCUMENT_BYTES) return "the document is larger than 64 KB";
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        return std::string("not valid JSON (") + e.what() + ")";
    }
    if (key == "INFO_KEY") {
        if (!doc.is_object()) return "must be a JSON object";
        for (auto [member, integer] : {std::pair{"QXID", false}, {"nickname", false}, {"Cash", true}, {"SelectedCharacter", false}})
            if (auto p = Need(doc, member, integer, "")) return p;
        return std::nullopt;
    }
    if (key != "CHARA_KEY" && key != "ABILITY_KEY") return "not a document key";
    if (!doc.is_array()) return "must be a JSON array";
    // An empty array has no element to fault and passes.
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const std::string where = "element " + std::to_string(i) + ": ";
        if (!doc[i].is_object()) return where + "must be an object";
        if (key == "CHARA_KEY") {
            if (auto p = Need(doc[i], "CharacterID", false, where)) return p;
        } else {
            if (auto p = Need(doc[i], "AbilityID", false, where)) return p;
            if (auto p = Need(doc[i], "Level", true, where)) return p;
        }
    }
    return std::nullopt;
}

} // namespace efsync::DocumentRules
