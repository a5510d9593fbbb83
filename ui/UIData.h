#pragma once
// Argument records handed to a screen when it opens. Every record derives from UIData; a screen
// casts to the record it expects and copes with none.
#include <memory>

#include "data/CharacterInfo.h"
#include "data/DataEnums.h"
#include "data/TutorialInfo.h"

class Player;

class UIData {
public:
    virtual ~UIData() = default;
};

// "InGamePopup": the run's hero.
class InGamePopupData : public UIData {
public:
    Player* createdPlayer = nullptr;
    InGamePopupData() = default;
    explicit InGamePopupData(Player* player) : createdPlayer(player) {}
};

// "InGameGetBoxPopup": the tier of the box picked up.
class InGameGetBoxData : public UIData {
public:
    BoxTier boxTier = BoxTier::None;
    InGameGetBoxData() = default;
    explicit InGameGetBoxData(BoxTier tier) : boxTier(tier) {}
};

// "InGameResult_Fail": whether this is the run's first death.
class InGameResultData : public UIData {
public:
    bool isFirstDie = false;
    InGameResultData() = default;
    explicit InGameResultData(bool firstDie) : isFirstDie(firstDie) {}
};

// "HeroesBuyPopup", "GetCharacterPopup": the hero record (the table manager's shared one).
class HeroesUIData : public UIData {
public:
    std::shared_ptr<const CharacterInfo> charInfo;
    explicit HeroesUIData(std::shared_ptr<const CharacterInfo> info) : charInfo(std::move(info)) {}
};

// "TutorialPopup": the tutorial to show and whether it pauses the game.
class TutorialPopupData : public UIData {
public:
    TutorialInfo tutorialInfo;
    bool isNeedPause = false;
    TutorialPopupData() = default;
    TutorialPopupData(TutorialInfo info, bool needPause) : tutorialInfo(std::move(info)), isNeedPause(needPause) {}
};
