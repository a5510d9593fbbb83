#pragma once
// Music tracks the audio manager plays: the lobby's and one per stage. Stage files name the member.
#include <cstdint>

enum class Music : int32_t {
    LobbyBGM = 0,
    StageBGM_01 = 1,
    StageBGM_02 = 2,
    StageBGM_03 = 3,
    StageBGM_04 = 4,
    StageBGM_05 = 5,
};
