// Floating-point std::from_chars and shortest std::to_chars for the web build, force-included by
// cmake/Web.cmake: emscripten's libc++ 13 has only the integer overloads. Same contracts as C++17's
// (from_chars: general format, no leading blanks or '+', the value untouched on failure; to_chars:
// the fewest digits that read back as the same value, fixed or scientific, whichever is shorter),
// built on musl's strtod and snprintf, which ignore the locale.
#pragma once
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace ef::webcompat {
template <class T>
std::from_chars_result FromCharsFloat(const char* first, const char* last, T& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, std::errc::invalid_argument};
    // strtod would read a hexadecimal number; the general format reads only its leading "0".
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = (*first == '-') ? T(-0.0) : T(0);
        return {p + 1, std::errc()};
    }
    char buffer[128];
    const std::size_t n = static_cast<std::size_t>(last - first);
    if (n >= sizeof buffer) return {first, std::errc::invalid_argument};
    std::memcpy(buffer, first, n);
    buffer[n] = '\0';
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(buffer, &end);
    if (end == buffer) return {first, std::errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - buffer), std::errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {first + (end - buffer), std::errc()};
}

// Shortest round-trip text of `value`: the fewest significant digits that read back exactly, then
// the fixed form unless the scientific one ("1e+10") is shorter.
template <class T>
std::to_chars_result ToCharsShortest(char* first, char* last, T value) {
    char sci[64];
    const int maxDigits = sizeof(T) == 4 ? 9 : 17;
    int digits = 1;
    for (; digits < maxDigits; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        if (static_cast<T>(std::strtod(sci, nullptr)) == value) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    std::string text = sci;
    if (value == value && value - value == 0) {   // finite: build the fixed form from the same digits
        const std::size_t e = text.find('e');
        const int exponent = std::atoi(text.c_str() + e + 1);
        std::string mantissa = text.substr(0, e), sign;
        if (mantissa[0] == '-') { sign = "-"; mantissa.erase(0, 1); }
        std::string ds;
        for (char c : mantissa) if (c != '.') ds += c;
        while (ds.size() > 1 && ds.back() == '0') ds.pop_back();
        std::string fixed;
        if (exponent < 0) fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + ds;
        else if (static_cast<std::size_t>(exponent) + 1 >= ds.size())
            fixed = ds + std::string(static_cast<std::size_t>(exponent) + 1 - ds.size(), '0');
        else fixed = ds.substr(0, static_cast<std::size_t>(exponent) + 1) + "." + ds.substr(static_cast<std::size_t>(exponent) + 1);
        std::string scientific = ds.substr(0, 1) + (ds.size() > 1 ? "." + ds.substr(1) : "");
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        scientific += exp;
        text = sign + (scientific.size() < fixed.size() ? scientific : fixed);
    }
    if (text.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}
} // namespace ef::webcompat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return ef::webcompat::FromCharsFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return ef::webcompat::FromCharsFloat(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return ef::webcompat::ToCharsShortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return ef::webcompat::ToCharsShortest(first, last, value);
}
} // namespace std
