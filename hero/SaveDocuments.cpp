#include "hero/SaveDocuments.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

namespace SaveDocuments {
namespace {
using ordered_json = nlohmann::ordered_json;

// Texts that are not UTF-8 are written with replacement characters rather than failing the save.
std::string Dump(const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); }

constexpr const char* kTextAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

bool IsInt32(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max();
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    return n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max();
}

// Parses text; on failure sets problem to the parser's message.
std::optional<nlohmann::json> Parse(std::string_view text, std::string& problem) {
    if (text.empty()) {
        problem = "the stored text is empty";
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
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
    if (nonNegative && it->get<std::int64_t>() < 0) {
        problem = where + "\"" + member + "\" must not be negative, found " + it->dump();
        return false;
    }
    return true;
}

// Checks an array of objects with `check` per element.
template <class Check>
std::optional<std::string> CheckArray(std::string_view text, Check check) {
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

std::mt19937& TextGenerator() {
    static std::mt19937 generator(static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count()));
    return generator;
}
} // namespace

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
        return NeedText(e, "AbilityID", where, problem) && NeedInt(e, "Level", where, true, problem);
    });
}

std::optional<std::string> FindProblem(std::string_view key, std::string_view text) {
    if (key == INFO_KEY) return FindInfoProblem(text);
    if (key == CHARA_KEY) return FindHeroProblem(text);
    if (key == ABILITY_KEY) return FindAbilityProblem(text);
    return std::nullopt;
}

std::string NewInfoDocument() {
    UserOwnData data;
    data.QXID = GenerateText(QXID_LENGTH);
    data.NickName = GenerateText(NICKNAME_LENGTH);
    data.Cash = START_CASH;
    data.SelectedCharacter = START_CHARACTER;
    return InfoDocument(data);
}

std::string NewHeroDocument() { return HeroDocument({START_CHARACTER}); }

std::string NewAbilityDocument(const std::vector<std::string>& abilityIds) {
    std::vector<UserAbilityData> records;
    records.reserve(abilityIds.size());
    for (const auto& id : abilityIds) records.emplace_back(id, 0);
    std::vector<const UserAbilityData*> refs;
    for (const auto& r : records) refs.push_back(&r);
    return AbilityDocument(refs);
}

std::string InfoDocument(const UserOwnData& data) {
    ordered_json j = ordered_json::object();
    j["QXID"] = data.QXID;
    j["nickname"] = data.NickName;
    j["Cash"] = data.Cash;
    j["SelectedCharacter"] = data.SelectedCharacter;
    return Dump(j);
}

std::string HeroDocument(const std::vector<std::string>& heroIds) {
    ordered_json j = ordered_json::array();
    for (const auto& id : heroIds) j.push_back(ordered_json{{"CharacterID", id}});
    return Dump(j);
}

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

std::string GenerateText(int length) {
    std::uniform_int_distribution<int> pick(0, 35);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), 'A');
    for (char& c : text) c = kTextAlphabet[pick(TextGenerator())];
    return text;
}

std::string DamagedBackupKey(std::string_view key) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
    char ms[8];
    std::snprintf(ms, sizeof ms, "%03d", static_cast<int>(millis));
    return std::string(key) + "_damaged_" + stamp + ms + "Z";
}

} // namespace SaveDocuments
