#pragma once
// Every device preference key the game reads or writes (besides one flag per tutorial id of
// "Data/Tutorial" and one level per ability id of "Data/Ability").
namespace PrefKeys {

inline constexpr const char* Tutorial = "Tutorial";            // int, 0: non-zero = first-run tutorial done
inline constexpr const char* Language = "Language";            // int, 42 = not chosen
inline constexpr const char* Music_State = "Music_State";      // bool, true
inline constexpr const char* Sound_State = "Sound_State";      // bool, true
inline constexpr const char* VibrationMode = "VibrationMode";  // bool, true
inline constexpr const char* Music_Volume = "Music_Volume";    // int 0..100, 100: the player's music volume
inline constexpr const char* Sound_Volume = "Sound_Volume";    // int 0..100, 100: the player's sound volume
inline constexpr const char* ReduceFlashes = "ReduceFlashes";  // bool, false: hit flashes, the flash item and shakes held back
inline constexpr const char* BestScore = "BestScore";          // text, "None" hides it
inline constexpr const char* AuthKey = "AuthKey";              // text, empty

inline constexpr int LANGUAGE_NOT_CHOSEN = 42;
inline constexpr const char* BEST_SCORE_NONE = "None";

} // namespace PrefKeys
