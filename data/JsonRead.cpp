/*
 * Turns single JSON cells into C++ values and reports bad ones with their location. The readers
 * look a key up through Find, so a missing key and a node that is not an object are treated alike,
 * then convert by the kind of value found. Float and Int share NumberValue, which in turn uses
 * ParseDecimal for numbers held in strings. A cell that cannot be converted goes to
 * ReadPlace::Fail, which throws DataError, so the first bad cell ends the read. Callers going into
 * nested data pass on an extended copy of their ReadPlace.
 */
#include "data/JsonRead.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

using nlohmann::json;

// The base class is initialised before the members, so Format still sees the full strings; the
// moves that empty the parameters come afterwards.
DataError::DataError(std::string file, std::string record, std::string key, std::string message)
    : std::runtime_error(Format(file, record, key, message)),
      file_(std::move(file)),
      record_(std::move(record)),
      key_(std::move(key)),
      message_(std::move(message)) {}

// Empty parts are written as "-" so that the message keeps its four positions: no record and key
// "HP" gives "file: -: HP: message".
std::string DataError::Format(std::string_view file, std::string_view record, std::string_view key,
                              std::string_view message) {
    std::string out;
    out.reserve(file.size() + record.size() + key.size() + message.size() + 8);
    out.append(file.empty() ? "-" : file).append(": ");
    out.append(record.empty() ? "-" : record).append(": ");
    out.append(key.empty() ? "-" : key).append(": ");
    out.append(message);
    return out;
}

ReadPlace ReadPlace::Nested(std::string_view key) const {
    ReadPlace place = *this;
    place.path.append(key).append(".");
    return place;
}

ReadPlace ReadPlace::Element(std::string_view key, std::size_t index) const {
    ReadPlace place = *this;
    place.path.append(key).append("[").append(std::to_string(index)).append("].");
    return place;
}

void ReadPlace::Fail(std::string_view key, std::string_view message) const {
    std::string fullKey = path;
    // An empty key means the error is about the container itself, so the separator left by Nested
    // or Element is dropped: "StageRes." is reported as "StageRes".
    if (key.empty() && !fullKey.empty() && fullKey.back() == '.') fullKey.pop_back();
    fullKey.append(key);
    throw DataError(file, record, fullKey, std::string(message));
}

namespace JsonRead {
namespace {

const char* KindName(const json& value) {
    switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a text";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return "a number";
    default: return "an unreadable value";
    }
}

// The value under key, or nullptr when the key is missing.
const json* Find(const json& obj, std::string_view key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    // The pointer leads into obj, so it is good only while obj is alive and unmodified.
    return it == obj.end() ? nullptr : &*it;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    out.append(text).append("\"");
    return out;
}

// A number field's value as a double; nullopt for missing/null/"" (they read as 0).
std::optional<double> NumberValue(const json& obj, std::string_view key, const ReadPlace& at) {
    const json* value = Find(obj, key);
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_number()) return value->get<double>();
    if (value->is_string()) {
        const auto& text = value->get_ref<const std::string&>();
        // Blank strings and the text "null" count as an empty cell. This has to come before
        // ParseDecimal, whose nullopt for them would otherwise be reported as a bad number.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos || text == "null") return std::nullopt;
        if (auto parsed = ParseDecimal(text)) return parsed;
        at.Fail(key, "expected a number, found the text " + Quote(text));
    }
    at.Fail(key, std::string("expected a number, found ") + KindName(*value));
}

} // namespace

// Accepts the text only if all of it, apart from outer blanks and a leading plus, is one finite
// number: " +3.5 " gives 3.5, while "12px" gives nullopt. It never throws, leaving the caller to
// decide whether nullopt is an error.
std::optional<double> ParseDecimal(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) return std::nullopt;
    std::size_t end = text.find_last_not_of(" \t\r\n") + 1;
    text = text.substr(begin, end - begin);
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it cannot use, so ptr must have reached the
    // end; it also parses "inf" and "nan", which the isfinite test turns away.
    if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string Text(const json& obj, std::string_view key, const ReadPlace& at) {
    const json* value = Find(obj, key);
    if (!value) return {};
    // Null and a missing key stay distinguishable: null gives the word "null", a missing key the
    // empty string. Numbers keep their JSON spelling, so an id stored as 101 reads as "101".
    switch (value->type()) {
    case json::value_t::null: return "null";
    case json::value_t::string: return value->get<std::string>();
    case json::value_t::boolean: return value->get<bool>() ? "true" : "false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float: return value->dump();
    default: at.Fail(key, std::string("expected a text, found ") + KindName(*value));
    }
}

float Float(const json& obj, std::string_view key, const ReadPlace& at) {
    auto value = NumberValue(obj, key, at);
    if (!value) return 0.0f;
    // Tested while still a double, because casting a value beyond float's range is undefined
    // behaviour; 1e39 fails here.
    if (std::fabs(*value) > std::numeric_limits<float>::max()) at.Fail(key, "number out of range");
    return static_cast<float>(*value);
}

int Int(const json& obj, std::string_view key, const ReadPlace& at) {
    auto value = NumberValue(obj, key, at);
    if (!value) return 0;
    // The fraction goes before the range test, so 2147483647.9 still fits as 2147483647 and -1.7
    // becomes -1. The test must precede the cast, which is undefined for values outside int.
    double truncated = std::trunc(*value);
    if (truncated < std::numeric_limits<int>::min() || truncated > std::numeric_limits<int>::max()) {
        at.Fail(key, "integer out of range");
    }
    return static_cast<int>(truncated);
}

bool Bool(const json& obj, std::string_view key, const ReadPlace& at) {
    const json* value = Find(obj, key);
    if (!value || value->is_null()) return false;
    if (value->is_boolean()) return value->get<bool>();
    if (value->is_number()) return value->get<double>() != 0.0;
    if (value->is_string()) {
        std::string text = value->get<std::string>();
        // The inner cast is needed because tolower is undefined for negative char values, which
        // non-ASCII bytes can have.
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text == "true" || text == "1") return true;
        if (text == "false" || text == "0" || text.empty() || text == "null") return false;
        // The cell is fetched again so that the message shows its original spelling; text is
        // lower-cased by now.
        at.Fail(key, "expected true or false, found the text " + Quote(value->get<std::string>()));
    }
    at.Fail(key, std::string("expected true or false, found ") + KindName(*value));
}

std::optional<std::vector<std::string>> TextList(const json& obj, std::string_view key, const ReadPlace& at) {
    const json* value = Find(obj, key);
    // A value of the wrong kind is no error here, unlike in Objects. An empty array still gives a
    // list, one with no elements, so callers can tell it from nullopt.
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<std::string> list;
    list.reserve(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        const json& element = (*value)[i];
        if (element.is_object() || element.is_array()) {
            at.Fail(std::string(key) + "[" + std::to_string(i) + "]",
                    std::string("expected a text, found ") + KindName(element));
        }
        // Strings avoid dump(), which would add quotes and escapes; numbers and booleans use it,
        // so 7 becomes "7".
        list.push_back(element.is_null() ? "null" : element.is_string() ? element.get<std::string>() : element.dump());
    }
    return list;
}

ef::Vector2 Vector2(const json& obj, std::string_view key, const ReadPlace& at) {
    const json* node = Object(obj, key, at);
    if (!node) return {};
    // The nested place makes an error name the coordinate as key + ".x" or ".y"; a coordinate that
    // is missing reads as 0.
    ReadPlace inner = at.Nested(key);
    return {Float(*node, "x", inner), Float(*node, "y", inner)};
}

const json* Object(const json& obj, std::string_view key, const ReadPlace& at) {
    const json* value = Find(obj, key);
    if (!value || value->is_null()) return nullptr;
    if (!value->is_object()) at.Fail(key, std::string("expected an object, found ") + KindName(*value));
    return value;
}

void Objects(const json& obj, std::string_view key, const ReadPlace& at,
             const std::function<void(const json&, const ReadPlace&)>& each) {
    const json* value = Find(obj, key);
    if (!value || value->is_null()) return;
    if (!value->is_array()) at.Fail(key, std::string("expected an array of objects, found ") + KindName(*value));
    // Elements are checked and handed over one by one, so the callback has already run for the
    // earlier ones when a later one fails. A null element is an error too, although a null array
    // is not.
    for (std::size_t i = 0; i < value->size(); ++i) {
        const json& element = (*value)[i];
        if (!element.is_object()) {
            at.Fail(std::string(key) + "[" + std::to_string(i) + "]",
                    std::string("expected an object, found ") + KindName(element));
        }
        each(element, at.Element(key, i));
    }
}

// Does not throw on an odd id: an empty text, null, boolean or missing id falls back to the
// position, so index 3 gives "[3]".
std::string RecordLabel(const json& element, std::string_view idKey, std::size_t index) {
    if (const json* id = Find(element, idKey)) {
        if (id->is_string() && !id->get_ref<const std::string&>().empty()) return id->get<std::string>();
        if (id->is_number()) return id->dump();
    }
    return "[" + std::to_string(index) + "]";
}

} // namespace JsonRead
