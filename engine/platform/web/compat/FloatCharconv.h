// Floating-point std::from_chars for the web build, force-included by cmake/Web.cmake: emscripten's
// libc++ 13 has only the integer overloads. Same contract as C++17's (general format, no leading
// blanks or '+', the value untouched on failure), built on musl's strtod, which ignores the locale.
#pragma once
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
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
} // namespace ef::webcompat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return ef::webcompat::FromCharsFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return ef::webcompat::FromCharsFloat(first, last, value);
}
} // namespace std
