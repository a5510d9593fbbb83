#pragma once
// The game's sound effects and music, over the engine's audio manager. APP opens the device when it
// starts, applies the player's switches and volumes, and closes the device when it goes. Clips are
// named as data/Sounds.h names the `Sounds` and `Music` values; without a device nothing sounds.
#include <string_view>

class GameAudio {
public:
    // Opens the device off the start-up path (a machine without audio plays silently).
    static void Open();
    // Closes what Open opened; nothing when it opened nothing.
    static void Close();
    // The settings screen's switches and volumes as the preferences hold them (on, 100 by default).
    static void LoadSoundInfo();

    // One sound effect.
    static void PlaySound(std::string_view clip);
    // The looped music track.
    static void PlayMusic(std::string_view track);
};
