/*
 * Writes, checks and rescues the JSON texts of the info, hero and ability documents. It takes
 * texts and returns texts and does not touch the store itself. The Find functions return the first
 * problem as a message, or no value when there is none; shape and negative values are judged
 * separately. New accounts and rescued ones pass through the same three document builders, so they
 * come out in one format. Salvage reads whatever is left in two copies and fills the gaps from a
 * fresh document. State that outlives a call is limited to the random generator, the compiled
 * patterns and the last time stamp handed out.
 */
#include "hero/SaveDocuments.h"

#include <chrono>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>

namespace SaveDocuments {
namespace {
using ordered_json = nlohmann::ordered_json;

// Texts that are not UTF-8 are written with replacement characters rather than failing the save.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

// Holds 36 characters; the range 0 to 35 in GenerateText has to change along with it.
constexpr const char* kTextAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// Unsigned values are tested first because is_number_integer is true for them as well. Read as a
// signed 64-bit number, 18446744073709551615 would become -1 and pass the range test.
bool IsInt32(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

// Parses text; on failure sets problem to the parser's message.
std::optional<nlohmann::json> Parse(std::string_view text, std::string& problem) {
    // Given its own message, since the parser would report an empty text merely as a syntax error.
    if (text.empty()) {
        problem = "the stored text is empty";
        return std::nullopt;
    }
    // Read whole, an absurd text costs ten times its size in memory.
    if (text.size() > MAX_DOCUMENT_BYTES) {
        problem = "the stored text is " + std::to_string(text.size()) + " bytes, more than the " + std::to_string(MAX_DOCUMENT_BYTES) +
                  " a save document may hold";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        // Not only syntax: a number too large for a double ("1e999") fails as out of range.
        problem = std::string("not valid JSON (") + e.what() + ")";
        return std::nullopt;
    }
}

std::string TypeName(const nlohmann::json& v) { return v.type_name(); }

// Checks that element[member] exists and is a text; appends to problem otherwise.
bool NeedText(const nlohmann::json& element, const char* member, const std::string& where, std::string& problem) {
    auto it = element.find(member);
    if (it == element.end()) {
        problem = where + "\"" + member + "\" is missing";
        return false;
    }
    if (!it->is_string()) {
        problem = where + "\"" + member + "\" must be a string, found " + TypeName(*it);
        return false;
    }
    return true;
}

// Sets problem only when it returns false. The Cash and Level checks leave nonNegative off: a
// negative number has a sound shape, and FindValueProblem is the one to report it.
bool NeedInt(const nlohmann::json& element, const char* member, const std::string& where, bool nonNegative,
             std::string& problem) {
    auto it = element.find(member);
    if (it == element.end()) {
        problem = where + "\"" + member + "\" is missing";
        return false;
    }
    if (!IsInt32(*it)) {
        problem = where + "\"" + member + "\" must be a 32-bit integer, found " + it->dump();
        return false;
    }
    // The 64-bit read cannot go wrong here, because IsInt32 has already confined the value to 32
    // bits.
    if (nonNegative && it->get<std::int64_t>() < 0) {
        problem = where + "\"" + member + "\" must not be negative, found " + it->dump();
        return false;
    }
    return true;
}

// Checks an array of objects with `check` per element.
template <class Check>
std::optional<std::string> CheckArray(std::string_view text, Check check) {
    // Stops at the first bad element and returns its message, so check must set problem whenever
    // it returns false. An empty array passes. Positions count from 0, so the third element is
    // reported as "element 2: ".
    std::string problem;
    auto doc = Parse(text, problem);
    if (!doc) return problem;
    if (!doc->is_array()) return "must be a JSON array, found " + TypeName(*doc);
    for (std::size_t i = 0; i < doc->size(); ++i) {
        const auto& element = (*doc)[i];
        const std::string where = "element " + std::to_string(i) + ": ";
        if (!element.is_object()) return where + "must be an object, found " + TypeName(element);
        if (!check(element, where, problem)) return problem;
    }
    return std::nullopt;
}

// Seeded from the clock on first use and then kept. A generator made anew for each text could
// start from the same microsecond twice and give the same characters for the id and the nickname.
std::mt19937& TextGenerator() {
    static std::mt19937 generator(static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count()));
    return generator;
}
} // namespace

// Requires the four basic members. The tutorial flag and the open stage count are not checked,
// because a document may lack them and the readers have a default for each.
std::optional<std::string> FindInfoProblem(std::string_view text) {
    std::string problem;
    auto doc = Parse(text, problem);
    if (!doc) return problem;
    if (!doc->is_object()) return "must be a JSON object, found " + TypeName(*doc);
    if (!NeedText(*doc, "QXID", "", problem) || !NeedText(*doc, "nickname", "", problem) ||
        !NeedInt(*doc, "Cash", "", false, problem) || !NeedText(*doc, "SelectedCharacter", "", problem))
        return problem;
    return std::nullopt;
}

std::optional<std::string> FindHeroProblem(std::string_view text) {
    return CheckArray(text, [](const nlohmann::json& e, const std::string& where, std::string& problem) {
        return NeedText(e, "CharacterID", where, problem);
    });
}

std::optional<std::string> FindAbilityProblem(std::string_view text) {
    return CheckArray(text, [](const nlohmann::json& e, const std::string& where, std::string& problem) {
        // The && stops at a missing id, so the message about the id is not overwritten by one
        // about the level.
        return NeedText(e, "AbilityID", where, problem) && NeedInt(e, "Level", where, false, problem);
    });
}

// A key other than the three documents has no rules here and is reported as having no problem,
// even if its text is not JSON.
std::optional<std::string> FindProblem(std::string_view key, std::string_view text) {
    if (key == INFO_KEY) return FindInfoProblem(text);
    if (key == CHARA_KEY) return FindHeroProblem(text);
    if (key == ABILITY_KEY) return FindAbilityProblem(text);
    return std::nullopt;
}

// Follows the same rule as the loading of the info document: only a stored false says no. A text
// that cannot be parsed also answers true.
bool InfoSaysTutorialDone(std::string_view text) {
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) return true;
    auto it = doc.find(TUTORIAL_DONE_MEMBER);
    return it == doc.end() || !it->is_boolean() || it->get<bool>();
}

// An empty id counts as no id, so two documents without one are not taken for the same account.
std::optional<std::string> InfoAccountId(std::string_view text) {
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    auto it = doc.find("QXID");
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return it->get<std::string>();
}

// Looks only at signs and leaves the shape to FindProblem. A text that does not parse is neither
// object nor array, so it falls through both branches and gives no value.
std::optional<std::string> FindValueProblem(std::string_view key, std::string_view text) {
    const nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (key == INFO_KEY && doc.is_object()) {
        auto cash = doc.find("Cash");
        if (cash != doc.end() && cash->is_number_integer() && cash->get<std::int64_t>() < 0) return "\"Cash\" is negative, " + cash->dump();
    }
    if (key == ABILITY_KEY && doc.is_array()) {
        for (const auto& e : doc) {
            if (!e.is_object()) continue;
            auto level = e.find("Level");
            if (level != e.end() && level->is_number_integer() && level->get<std::int64_t>() < 0)
                return "a \"Level\" is negative, " + level->dump();
        }
    }
    return std::nullopt;
}

// A new account gets random texts for id and nickname. The tutorial is marked as not done
// explicitly, because a document without the member would read as done.
std::string NewInfoDocument() {
    UserOwnData data;
    data.QXID = GenerateText(QXID_LENGTH);
    data.NickName = GenerateText(NICKNAME_LENGTH);
    data.Cash = START_CASH;
    data.SelectedCharacter = START_CHARACTER;
    data.TutorialDone = false;
    return InfoDocument(data);
}

std::string NewHeroDocument() { return HeroDocument({START_CHARACTER}); }

std::string NewAbilityDocument(const std::vector<std::string>& abilityIds) {
    std::vector<UserAbilityData> records;
    records.reserve(abilityIds.size());
    for (const auto& id : abilityIds) records.emplace_back(id, 0);
    // The pointers are taken in a second pass, when records has its final size and its elements no
    // longer move.
    std::vector<const UserAbilityData*> refs;
    for (const auto& r : records) refs.push_back(&r);
    return AbilityDocument(refs);
}

// The ordered JSON type writes members in the order they are set here; the ordinary one would sort
// them by name.
std::string InfoDocument(const UserOwnData& data) {
    ordered_json j = ordered_json::object();
    j["QXID"] = data.QXID;
    j["nickname"] = data.NickName;
    j["Cash"] = data.Cash;
    j["SelectedCharacter"] = data.SelectedCharacter;
    j[TUTORIAL_DONE_MEMBER] = data.TutorialDone;
    // Left out at 0, which loses nothing because the loader reads a missing count as 0.
    if (data.OpenStageCount > 0) j[OPEN_STAGES_MEMBER] = data.OpenStageCount;
    return Dump(j);
}

std::string HeroDocument(const std::vector<std::string>& heroIds) {
    ordered_json j = ordered_json::array();
    for (const auto& id : heroIds) j.push_back(ordered_json{{"CharacterID", id}});
    return Dump(j);
}

// The pointers are borrowed for the call and must not be null. AbilityID is written before Level,
// the order in which the rescue pattern for abilities looks for them in a broken text.
std::string AbilityDocument(const std::vector<const UserAbilityData*>& abilities) {
    ordered_json j = ordered_json::array();
    for (const UserAbilityData* a : abilities) {
        ordered_json e = ordered_json::object();
        e["AbilityID"] = a->AbilityID;
        e["Level"] = a->Level;
        j.push_back(std::move(e));
    }
    return Dump(j);
}

namespace {
constexpr std::size_t MAX_SALVAGE_SEARCH = 8 * 1024;

// The sound members of one damaged copy. Fields are looked for in the parsed JSON, or by pattern
// in a text too broken to parse (cut off, stray bytes).
struct Salvaged {
    // An unset member means that this copy holds no usable value, which tells Salvage to try the
    // next source.
    std::optional<std::string> qxid, nickname, selected;
    std::optional<std::int32_t> cash, openStages;
    std::optional<bool> tutorialDone;
    // Both lists may hold repeats, as one copy can name an id several times; Salvage removes them
    // when it merges.
    std::vector<std::string> heroes;
    std::vector<std::pair<std::string, std::int32_t>> abilities;
};

// Unlike a plain empty result, the unset value keeps "missing" apart from "stored as empty": an
// empty text counts as found.
std::optional<std::string> TextOf(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<std::int32_t> Int32Of(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    if (it == object.end() || !IsInt32(*it)) return std::nullopt;
    return static_cast<std::int32_t>(it->get<std::int64_t>());
}

std::optional<std::int32_t> Int32Of(const std::string& digits) {
    // The function strtoll sets errno on failure but does not clear it on success, so a value left
    // over from an earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(digits.c_str(), &end, 10);
    // All of the text must have been used, and the value must fit. 99999999999 fits a long long
    // but not 32 bits, so it gives no value.
    if (errno != 0 || *end != '\0' || n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(n);
}

// A JSON string's content as it stands between its quotes (no escapes: ids and names never hold any).
const char* kQuotedText = "\"([^\"\\\\]*)\"";

// Matches a complete member with both quotes of its text present, and captures the text alone. A
// text cut off before its closing quote does not match, so half an id is not taken for a whole
// one.
std::regex TextFieldPattern(const char* member) {
    return std::regex(std::string("\"") + member + "\"\\s*:\\s*" + kQuotedText);
}

// The patterns, compiled once.
struct Patterns {
    std::regex qxid = TextFieldPattern("QXID"), nickname = TextFieldPattern("nickname"),
               selected = TextFieldPattern("SelectedCharacter"), hero = TextFieldPattern("CharacterID");
    // The comma or brace after the digits proves that the number is complete. A text cut off
    // inside "Cash":1200 may end in "Cash":12, which would otherwise be read as 12.
    std::regex cash{"\"Cash\"\\s*:\\s*(-?[0-9]+)\\s*[,}]"};
    // Needs the whole object, from its opening to its closing brace, so an id is not paired with
    // the level of another entry and a level cut short is not used.
    std::regex ability{std::string("\\{\\s*\"AbilityID\"\\s*:\\s*") + kQuotedText + "\\s*,\\s*\"Level\"\\s*:\\s*(-?[0-9]+)\\s*\\}"};
};
const Patterns& Pattern() {
    // Built on the first call, so a program that meets no broken text does not pay for compiling
    // the patterns.
    static const Patterns patterns;
    return patterns;
}

std::optional<std::string> FindTextField(const std::string& text, const std::regex& pattern) {
    std::smatch m;
    if (std::regex_search(text, m, pattern)) return m[1].str();
    return std::nullopt;
}

// An oversized copy is read without keeping what cannot count: a hero listed again, or a text
// longer than any field of ours holds (dropped, so the field comes from elsewhere).
nlohmann::json ParseCollapsed(std::string_view text) {
    std::set<std::string> heroes;
    // The parser drops a value when this callback returns false, so the unwanted parts are gone
    // while reading and do not pile up in memory.
    auto keep = [&heroes](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::value && parsed.is_string())
            return parsed.get_ref<const std::string&>().size() <= MAX_FIELD_BYTES;
        // Depth 1 is an object directly inside the outermost array, that is, one hero entry. An
        // outermost object ends at depth 0 and is not affected. For a list naming A, B, A the
        // second insert of A fails and that entry is dropped.
        if (event == nlohmann::json::parse_event_t::object_end && depth == 1) {
            auto id = parsed.find("CharacterID");
            if (id != parsed.end() && id->is_string()) return heroes.insert(id->get<std::string>()).second;
        }
        return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), keep, false);
}

// Collects members of all three documents without knowing which one it has been given; Salvage
// uses those that suit its key. What is missing or of the wrong type stays unset.
Salvaged SalvageCopy(std::string_view text) {
    Salvaged out;
    if (text.empty()) return out;
    nlohmann::json doc = text.size() > MAX_DOCUMENT_BYTES ? ParseCollapsed(text)
                                                          : nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_discarded()) {
        if (doc.is_object()) {
            out.qxid = TextOf(doc, "QXID");
            out.nickname = TextOf(doc, "nickname");
            out.cash = Int32Of(doc, "Cash");
            out.selected = TextOf(doc, "SelectedCharacter");
            out.openStages = Int32Of(doc, OPEN_STAGES_MEMBER);
            if (auto it = doc.find(TUTORIAL_DONE_MEMBER); it != doc.end() && it->is_boolean()) out.tutorialDone = it->get<bool>();
        }
        // A single object is treated as a list of one, so an entry that has lost its surrounding
        // array still counts.
        const nlohmann::json list = doc.is_array() ? doc : nlohmann::json::array({doc});
        for (const auto& e : list) {
            if (!e.is_object()) continue;
            if (auto id = TextOf(e, "CharacterID")) out.heroes.push_back(*id);
            auto id = TextOf(e, "AbilityID");
            auto level = Int32Of(e, "Level");
            // An ability needs both its id and a 32-bit level; with one of them missing the entry
            // is left out, and Salvage looks for it in the other sources.
            if (id && level) out.abilities.emplace_back(*id, *level);
        }
        return out;
    }
    // Not JSON any more: look for whole fields (in a text of a sane size: the pattern search
    // recurses per character).
    if (text.size() > MAX_SALVAGE_SEARCH) return out;
    // The matches refer to positions in this string, so it has to outlive them. The search covers
    // neither the tutorial flag nor the open stage count; both stay unset here, and Salvage has
    // its own rule for each.
    const std::string s(text);
    const Patterns& p = Pattern();
    out.qxid = FindTextField(s, p.qxid);
    out.nickname = FindTextField(s, p.nickname);
    out.selected = FindTextField(s, p.selected);
    std::smatch m;
    if (std::regex_search(s, m, p.cash)) out.cash = Int32Of(m[1].str());
    for (auto it = std::sregex_iterator(s.begin(), s.end(), p.hero); it != std::sregex_iterator(); ++it) out.heroes.push_back((*it)[1].str());
    for (auto it = std::sregex_iterator(s.begin(), s.end(), p.ability); it != std::sregex_iterator(); ++it) {
        if (auto level = Int32Of((*it)[2].str())) out.abilities.emplace_back((*it)[1].str(), *level);
    }
    return out;
}
} // namespace

std::string Salvage(std::string_view key, std::string_view first, std::string_view second, const std::string& fresh,
                    std::vector<std::string>& report) {
    // The first copy takes precedence over the second, and fresh comes last. Fresh must be a
    // complete document for the same key, because pick reads its value without asking whether
    // there is one.
    const Salvaged a = SalvageCopy(first), b = SalvageCopy(second), start = SalvageCopy(fresh);
    if (key == INFO_KEY) {
        // If the first copy lacks Cash and the second holds 300, the result is 300 and nothing is
        // reported. If both lack it, the starting value is used and report gains a line.
        auto pick = [&](const auto& x, const auto& y, const auto& z, const char* member) {
            if (x) return *x;
            if (y) return *y;
            report.push_back(std::string("\"") + member + "\" from its starting value");
            return *z;
        };
        UserOwnData data;
        data.QXID = pick(a.qxid, b.qxid, start.qxid, "QXID");
        data.NickName = pick(a.nickname, b.nickname, start.nickname, "nickname");
        data.Cash = pick(a.cash, b.cash, start.cash, "Cash");
        data.SelectedCharacter = pick(a.selected, b.selected, start.selected, "SelectedCharacter");
        // Kept when either copy says; a damaged copy of an existing account otherwise counts as one
        // that finished the tutorial (as an older save would).
        const bool existing = !first.empty() || !second.empty();
        // Asked in turn: the first copy, the second copy, and then whether any text was there at
        // all. With both copies empty there was no earlier account, and the value of fresh
        // decides.
        data.TutorialDone = a.tutorialDone ? *a.tutorialDone : b.tutorialDone ? *b.tutorialDone : existing || start.tutorialDone.value_or(true);
        // The larger count wins, whichever copy holds it: 4 and 6 give 6, so stages opened in
        // either one stay open.
        data.OpenStageCount = std::max(a.openStages.value_or(0), b.openStages.value_or(0));
        return InfoDocument(data);
    }
    if (key == CHARA_KEY) {
        std::vector<std::string> heroes;
        // Heroes of both copies are joined without repeats, the first copy's order leading: A, B
        // and B, C give A, B, C. The starting hero is added only when both lists are empty.
        for (const auto* list : {&a.heroes, &b.heroes})
            for (const auto& id : *list)
                if (std::find(heroes.begin(), heroes.end(), id) == heroes.end()) heroes.push_back(id);
        if (heroes.empty()) {
            report.push_back("no hero left: the starting hero");
            heroes = start.heroes;
        }
        return HeroDocument(heroes);
    }
    if (key == ABILITY_KEY) {
        std::vector<UserAbilityData> records;
        std::set<std::string> seen;
        // The first source to name an ability sets its level, even if a later one holds a higher
        // level: 2 in the first copy and 5 in the second give 2. Abilities found only in fresh are
        // added and reported, and those that fresh does not list are kept.
        for (const auto* list : {&a.abilities, &b.abilities, &start.abilities})
            for (const auto& [id, level] : *list)
                if (seen.insert(id).second) {
                    if (list == &start.abilities) report.push_back("\"" + id + "\" from its starting level 0");
                    records.emplace_back(id, level);
                }
        // Taken after the loop, because records grows without a reserve and each enlargement may
        // move its elements.
        std::vector<const UserAbilityData*> refs;
        for (const auto& r : records) refs.push_back(&r);
        return AbilityDocument(refs);
    }
    // For any other key there are no fields to look for, so the fresh text is returned unchanged.
    return fresh;
}

// A length of 0 or less gives an empty text. Both ends of the distribution are included, so every
// character of the alphabet can come up.
std::string GenerateText(int length) {
    std::uniform_int_distribution<int> pick(0, 35);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), 'A');
    for (char& c : text) c = kTextAlphabet[pick(TextGenerator())];
    return text;
}

namespace {
std::string TimedKey(std::string_view key, const char* what) {
    // Two texts kept aside in the same millisecond (a damaged document, then a repair of its rebuilt
    // copy) must not share a name, or the second would overwrite the first. Each name takes a later
    // millisecond than the one before, so names are unique and sort in the order they were kept.
    static std::atomic<std::int64_t> lastIssued{0};
    std::int64_t epochMillis = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch()).count();
    // When the exchange fails, previous receives the value another thread has just stored, and the
    // loop works out a later one from it. With 1000 issued last and the clock still at 1000, this
    // call takes 1001 and the next 1002, so stamps can run slightly ahead of the clock.
    std::int64_t previous = lastIssued.load();
    do {
        epochMillis = std::max(epochMillis, previous + 1);
    } while (!lastIssued.compare_exchange_weak(previous, epochMillis));
    const std::time_t seconds = static_cast<std::time_t>(epochMillis / 1000);
    const auto millis = epochMillis % 1000;
    std::tm utc{};
    // Formatted in UTC, so a change of time zone or summer time does not upset the order of the
    // names.
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    char ms[8];
    // The zeros in front keep text order equal to time order: 7 becomes 007 and sorts before 010,
    // whereas a bare 7 would sort after 10.
    std::snprintf(ms, sizeof ms, "%03d", static_cast<int>(millis));
    return std::string(key) + what + stamp + ms + "Z";
}
} // namespace

// Both kinds of name draw on the same counter, so a damaged text and a replaced one do not share a
// stamp even when they are kept in the same millisecond.
std::string DamagedBackupKey(std::string_view key) { return TimedKey(key, "_damaged_"); }
std::string ReplacedBackupKey(std::string_view key) { return TimedKey(key, "_replaced_"); }

} // namespace SaveDocuments
