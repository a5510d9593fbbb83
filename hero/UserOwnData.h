#pragma once
// The player's own record: id, gold, name and the hero used in runs (the info document).
#include <cstdint>
#include <string>

struct UserOwnData {
    std::string QXID;               // generated id, sent with analytics reports
    std::int32_t Cash = 0;          // gold balance
    std::string NickName;           // generated name; no screen shows it
    std::string SelectedCharacter;  // hero id used in runs
};
