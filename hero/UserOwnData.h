#pragma once
// The player's own record: id, gold, name and the hero used in runs (the info document).
#include <cstdint>
#include <string>

struct UserOwnData {
    std::string QXID;               // generated id, sent with analytics reports
    std::int32_t Cash = 0;          // gold balance
    std::string NickName;           // generated name; no screen shows it
    std::string SelectedCharacter;  // hero id used in runs
    // Whether the first-start tutorial was played to its end. A save without the key is older than
    // the key and counts as finished; a new account starts with false.
    bool TutorialDone = true;
    // How many stages of the list are open; 0 (a save without the key) means the first three.
    std::int32_t OpenStageCount = 0;
};
