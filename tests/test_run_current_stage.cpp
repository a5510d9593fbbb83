// The stage the run plays: nothing until one is chosen, and a choice the tables cannot answer keeps
// the one before (a lobby request for a stage that is not there must not leave the run stageless).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/TableManager.h"
#include "engine/core/Paths.h"
#include "stage/CurrentStage.h"

TEST(CurrentStageTest, AnswersNothingUntilAStageIsChosenAndKeepsItAgainstUnknownIds) {
    std::vector<std::string> errors;
    ASSERT_TRUE(TableManager::Instance()->Load(ef::Paths::AssetsDir(), errors)) << errors.front();

    EXPECT_EQ(CurrentStage::ID(), "");
    EXPECT_EQ(CurrentStage::Info(), nullptr);
    EXPECT_FALSE(CurrentStage::IsSawStartLevelAD());
    EXPECT_FALSE(CurrentStage::Set("NoSuchStage"));
    EXPECT_EQ(CurrentStage::ID(), "");
    EXPECT_EQ(CurrentStage::Info(), nullptr);

    ASSERT_TRUE(CurrentStage::Set("Stage02"));
    EXPECT_EQ(CurrentStage::ID(), "Stage02");
    // The tables' own record: the run's scenario changes land where the monster manager reads them.
    EXPECT_EQ(CurrentStage::Info(), TableManager::Instance()->GetStageInfo("Stage02"));

    for (const char* unknown : {"NoSuchStage", "", "stage02"}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(CurrentStage::Set(unknown));
        EXPECT_EQ(CurrentStage::ID(), "Stage02");
        EXPECT_EQ(CurrentStage::Info(), TableManager::Instance()->GetStageInfo("Stage02"));
    }
}
