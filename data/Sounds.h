#pragma once
// Sound effects and music tracks. The clip names the audio manager plays are the member names
// ("GetCoinSound" is assets/Sound/GetCoinSound.wav).
#include <array>
#include <cstdint>
#include <string_view>

#include "data/DataEnums.h" // Music and its member names

enum class Sounds : int32_t {
    AbilityDownSound = 0,
    AbilityUpSound = 1,
    ArrowRainSound = 2,
    DaggerEffectSound = 3,
    FireballSound = 4,
    GetBoxSound = 5,
    GetCoinSound = 6,
    GetExpSound = 7,
    GetHeroSound = 8,
    LevelUpScrollSound = 9,
    SnakeSound = 10,
    StoneCrashSound = 11,
    TouchSound = 12,
    WebSound = 13,
};

constexpr std::string_view SoundName(Sounds sound) {
    constexpr std::array<std::string_view, 14> names = {
        "AbilityDownSound", "AbilityUpSound", "ArrowRainSound",  "DaggerEffectSound", "FireballSound",
        "GetBoxSound",      "GetCoinSound",   "GetExpSound",     "GetHeroSound",      "LevelUpScrollSound",
        "SnakeSound",       "StoneCrashSound", "TouchSound",     "WebSound"};
    const auto i = static_cast<std::size_t>(sound);
    return i < names.size() ? names[i] : std::string_view{};
}

constexpr std::string_view MusicName(Music music) { return EnumName(music); }
