#pragma once
// The stage the player plays, or is about to play: chosen before a run scene loads (by the lobby,
// or by the start-up for the tutorial and --stage) and read by the run, the hero and the run's
// screens. Nothing is chosen at first; a choice holds until the next one.
#include <memory>
#include <string>

#include "data/StageInfo.h"

class CurrentStage {
public:
    // Chooses the tables' stage of this id (the record itself, as the table manager hands it out);
    // an id the tables lack returns false and changes nothing.
    static bool Set(const std::string& stageID);
    // The chosen stage's "StageID"; empty before a choice.
    static const std::string& ID();
    // The chosen stage's record; none before a choice.
    static const std::shared_ptr<StageInfo>& Info();

    // The player watched the advertisement that starts the run five levels ahead. Set by the lobby,
    // read by the hero, cleared on every entry to the lobby.
    static bool IsSawStartLevelAD();
    static void SetSawStartLevelAD(bool saw);

    // Forgets the choice and the advertisement (the tests' reset).
    static void Clear();
};
