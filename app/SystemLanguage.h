#pragma once
// The device's language in the platform's system-language numbering (10 English, 22 Japanese,
// 23 Korean, 36 Thai, ..., 42 unknown).
#include <string_view>

int GetSystemLanguageCode();
// The code of an ISO 639-1 language ("en", "ko", ...; a region suffix is ignored); 42 when unknown.
int SystemLanguageCodeOf(std::string_view language, std::string_view country = {});
