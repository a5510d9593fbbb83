/*
 * Merges a device's offline changes into a newer save document from the sync service, as a
 * three-way merge of JSON texts. Replay parses base, mine and theirs, picks the rule by document
 * key and returns the changed copy of theirs as text. A static initializer registers Replay and
 * the three keys with the sync client, so no other code here has to call it. A parse failure, an
 * unknown key or a wrong top-level type gives nothing instead of a partial merge.
 */
#include "services/CloudSaveReplay.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/platform/CloudSyncClient.h"

namespace CloudSaveReplay {
namespace {
using ordered_json = nlohmann::ordered_json;

// The save documents' keys (the save store's own names for them).
constexpr const char* INFO_KEY = "INFO_KEY";
constexpr const char* CHARA_KEY = "CHARA_KEY";
constexpr const char* ABILITY_KEY = "ABILITY_KEY";

std::optional<ordered_json> Parse(std::string_view text) {
    try {
        return ordered_json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

// A missing or non-integer member counts as 0, so a document without the field still merges. The
// 64-bit result leaves room for sums of 32-bit values before Clamp.
std::int64_t Number(const ordered_json& o, const char* member) {
    auto it = o.find(member);
    return it != o.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::int32_t Clamp(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

// Invalid UTF-8 is replaced because the default error handler would throw from dump.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

std::optional<std::string> ReplayInfo(const ordered_json& base, const ordered_json& mine, ordered_json theirs) {
    if (!base.is_object() || !mine.is_object() || !theirs.is_object()) return std::nullopt;
    // With base 100, mine 150 and theirs 300 the result is 350; with mine 20 and theirs 50 it
    // would be -30, which Clamp raises to 0.
    theirs["Cash"] = Clamp(Number(theirs, "Cash") + Number(mine, "Cash") - Number(base, "Cash"));
    for (const char* member : {"SelectedCharacter", "nickname"}) {
        // A member missing from base reads as null, so a value first set on this device counts as
        // changed. An unchanged one leaves theirs alone.
        if (mine.contains(member) && mine[member] != base.value(member, ordered_json())) theirs[member] = mine[member];
    }
    return Dump(theirs);
}

std::optional<std::string> ReplayHeroes(const ordered_json& base, const ordered_json& mine, ordered_json theirs) {
    if (!base.is_array() || !mine.is_array() || !theirs.is_array()) return std::nullopt;
    std::set<std::string> owned;
    for (const auto& e : theirs)
        if (e.is_object() && e.value("CharacterID", ordered_json()).is_string()) owned.insert(e["CharacterID"].get<std::string>());
    for (const auto& e : mine) {
        if (!e.is_object() || !e.value("CharacterID", ordered_json()).is_string()) continue;
        // The insert succeeds only for an ID not seen yet, so an entry already in theirs wins and
        // a duplicate within mine is added once. The whole entry is copied, not just its ID.
        if (owned.insert(e["CharacterID"].get<std::string>()).second) theirs.push_back(e);
    }
    return Dump(theirs);
}

std::optional<std::string> ReplayAbilities(const ordered_json& base, const ordered_json& mine, ordered_json theirs) {
    if (!base.is_array() || !mine.is_array() || !theirs.is_array()) return std::nullopt;
    auto level = [](const ordered_json& list, const std::string& id) -> std::optional<std::int64_t> {
        for (const auto& e : list)
            if (e.is_object() && e.value("AbilityID", ordered_json()) == id) return Number(e, "Level");
        return std::nullopt;
    };
    for (const auto& e : mine) {
        if (!e.is_object() || !e.value("AbilityID", ordered_json()).is_string()) continue;
        const std::string id = e["AbilityID"];
        // An ability absent from base starts at 0, so its full level counts as the change. With
        // base 2, mine 5 and theirs 4 the change is 3 and the result 7.
        const std::int64_t delta = Number(e, "Level") - level(base, id).value_or(0);
        if (delta == 0) continue;
        bool found = false;
        for (auto& t : theirs) {
            if (t.is_object() && t.value("AbilityID", ordered_json()) == id) {
                t["Level"] = Clamp(Number(t, "Level") + delta);
                found = true;
            }
        }
        // When theirs lacks the ability only the change is stored: base 2 and mine 5 add an entry
        // at level 3. A negative change adds one at level 0.
        if (!found) theirs.push_back(ordered_json{{"AbilityID", id}, {"Level", Clamp(delta)}});
    }
    return Dump(theirs);
}

// The game's documents and their rule, given to the service client when the program starts.
const bool registered = [] {
    ef::CloudSyncClient::SetDocumentRules({{INFO_KEY, CHARA_KEY, ABILITY_KEY}, Replay});
    return true;
}();
} // namespace

std::optional<std::string> Replay(std::string_view key, std::string_view base, std::string_view mine, std::string_view theirs) {
    auto b = Parse(base), m = Parse(mine), t = Parse(theirs);
    if (!b || !m || !t) return std::nullopt;
    // The key is a string_view, so this compares the text and not the pointers.
    if (key == INFO_KEY) return ReplayInfo(*b, *m, *t);
    if (key == CHARA_KEY) return ReplayHeroes(*b, *m, *t);
    if (key == ABILITY_KEY) return ReplayAbilities(*b, *m, *t);
    return std::nullopt;
}

} // namespace CloudSaveReplay
