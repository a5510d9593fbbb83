#pragma once
// How the game's JSON tables are read. The tables come from spreadsheet exports, so the reader is
// forgiving in the ways those exports need (numbers kept as strings, null cells, missing columns)
// and strict where a typo would silently change the game (enumeration names, wrong shapes).
//
//   text      the value's text; JSON null reads as "null"; a missing key reads as ""
//   number    a JSON number or a string holding a decimal number; missing, null or "" read as 0;
//             integers truncate towards zero
//   boolean   true/false (also 0/1 and "true"/"false"); missing or null read as false
//   text list a JSON array of texts; missing or not an array reads as absent (not as empty)
//   enum      the member name as declared, case-sensitive; anything else is an error
//   objects / arrays of objects: missing or null read as empty; another kind is an error
//
// Every error names the file, the record (its id, or its index as "[3]") and the key.
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataEnums.h"
#include "engine/core/Math.h"

// A problem in a data file. what() is "<file>: <record>: <key>: <message>".
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string record, std::string key, std::string message);

    const std::string& File() const { return file_; }
    const std::string& Record() const { return record_; }
    const std::string& Key() const { return key_; }
    const std::string& Message() const { return message_; }

    static std::string Format(std::string_view file, std::string_view record, std::string_view key,
                              std::string_view message);

private:
    std::string file_, record_, key_, message_;
};

// Where the values being read come from: the file, the record and, for nested objects, the key
// path leading to them ("Scenario[2].Affact[0].").
struct ReadPlace {
    std::string file;
    std::string record;
    std::string path;

    ReadPlace Nested(std::string_view key) const;                     // path + key + "."
    ReadPlace Element(std::string_view key, std::size_t index) const; // path + key + "[i]."
    [[noreturn]] void Fail(std::string_view key, std::string_view message) const;
};

namespace JsonRead {

std::string Text(const nlohmann::json& obj, std::string_view key, const ReadPlace& at);
float Float(const nlohmann::json& obj, std::string_view key, const ReadPlace& at);
int Int(const nlohmann::json& obj, std::string_view key, const ReadPlace& at);
bool Bool(const nlohmann::json& obj, std::string_view key, const ReadPlace& at);
std::optional<std::vector<std::string>> TextList(const nlohmann::json& obj, std::string_view key, const ReadPlace& at);
// An object of "x" and "y"; a missing object reads as (0, 0).
ef::Vector2 Vector2(const nlohmann::json& obj, std::string_view key, const ReadPlace& at);

// The nested object under key, or nullptr when the key is missing or null.
const nlohmann::json* Object(const nlohmann::json& obj, std::string_view key, const ReadPlace& at);

// Calls each(element, place) for every element of the array of objects under key, in order.
void Objects(const nlohmann::json& obj, std::string_view key, const ReadPlace& at,
             const std::function<void(const nlohmann::json&, const ReadPlace&)>& each);

// Reads the key as the member name of E.
template <class E>
E Enum(const nlohmann::json& obj, std::string_view key, const ReadPlace& at) {
    std::string text = Text(obj, key, at);
    if (auto value = ParseEnum<E>(text)) return *value;
    std::string message = text.empty() && !obj.contains(key) ? "missing; expected one of " : "\"" + text + "\" is not one of ";
    message += EnumNameList<E>();
    at.Fail(key, message);
}

// Parses a decimal number held in a string (surrounding blanks allowed, "nan"/"inf" refused).
std::optional<double> ParseDecimal(std::string_view text);

// The label of a record in error messages: its id when the id key holds a text or number, else "[index]".
std::string RecordLabel(const nlohmann::json& element, std::string_view idKey, std::size_t index);

} // namespace JsonRead
