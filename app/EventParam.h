#pragma once
// The payload of a bus event: a table of boxed values by text key. Events without a payload pass
// none (a null pointer), and every listener must accept that.
#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

using EventParam = std::unordered_map<std::string, std::any>;

// The value under `key` when it is there and of type T; none for a missing key or another type.
template <class T>
const T* GetEventValue(const EventParam* param, std::string_view key) {
    if (!param) return nullptr;
    auto it = param->find(std::string(key));
    if (it == param->end()) return nullptr;
    return std::any_cast<T>(&it->second);
}

// Text values may be boxed as std::string or as a C string literal.
inline std::optional<std::string> GetEventString(const EventParam* param, std::string_view key) {
    if (const auto* s = GetEventValue<std::string>(param, key)) return *s;
    if (const auto* c = GetEventValue<const char*>(param, key); c && *c) return std::string(*c);
    return std::nullopt;
}
