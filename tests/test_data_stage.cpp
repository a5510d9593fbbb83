// A run's scenario state over a stage record: advancing, the start of a run, and the record left as loaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/TableManager.h"
#include "stage/RunScenario.h"
#include "engine/core/Log.h"
#include "test_data_fixture.h"

using data_test::DataFixture;
using data_test::Joined;

namespace {

// Each test gets its own fixture: SetUp loads the tables from a private copy of the data folder
// and takes the Stage01 record from them. The tests then step a RunScenario over that record, or
// query the record directly, so a change made by one test cannot reach the next.
class DataStage : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        std::vector<std::string> errors;
        // A fatal failure here makes gtest skip the test body, so no test runs with a null stage.
        ASSERT_TRUE(tables.Load(fixture.Root(), errors)) << Joined(errors);
        stage = tables.GetStageInfo("Stage01");
        ASSERT_NE(stage, nullptr);
    }

    // Declared first, hence destroyed last: the folder outlives the tables loaded from it.
    DataFixture fixture;
    TableManager tables;
    std::shared_ptr<StageInfo> stage;
};

TEST_F(DataStage, ARunsScenarioLevelStopsOnTheLastScenario) {
    ASSERT_EQ(stage->ScenarioInfos.size(), 3u);
    RunScenario run;
    run.Start(stage, false);
    EXPECT_EQ(run.CurrentScenario()->ID, "Wave1");
    // Three scenarios give levels 0 to 2. The third call finds no level 3, so the level stays 2
    // and only Ended changes; the fourth alters nothing.
    const int expectedLevel[] = {1, 2, 2, 2};
    const bool expectedEnded[] = {false, false, true, true}; // ended once the last one has been passed
    for (int call = 0; call < 4; ++call) {
        run.NextScenario();
        EXPECT_EQ(run.Level(), expectedLevel[call]) << "call " << call + 1;
        EXPECT_EQ(run.Ended(), expectedEnded[call]) << "call " << call + 1;
    }
    EXPECT_EQ(run.CurrentScenario()->ID, "Boss");
    EXPECT_EQ(run.CurrentScenario()->Affact[0].Type, "BossSpawn");
}

TEST_F(DataStage, ARunStartsAtTheFirstScenarioWithoutTheFilesWeightsAndLeavesTheStageAsLoaded) {
    // A reference into the record, not a copy, so the final check sees any write made by the runs.
    const MonsterListInfo& slimeEntry = **stage->monsterInfoList.Find("M_SLIME");
    EXPECT_FLOAT_EQ(slimeEntry.Percent, 5.0f); // from the file
    RunScenario run;
    run.Start(stage, false);
    EXPECT_TRUE(run.SetWeight("M_BOSS", 1));
    EXPECT_FALSE(run.SetWeight("M_NOT_HERE", 1)) << "only the stage's monsters have weights";
    run.NextScenario();
    run.NextScenario();
    EXPECT_FLOAT_EQ((*stage->monsterInfoList.Find("M_BOSS"))->Percent, 0.0f) << "the stage record keeps its weight";

    struct Case {
        bool stageWeights;
        float slime;
        const char* why;
    };
    for (const Case& c : {Case{false, 0.f, "a run: the scenarios set the weights"}, Case{true, 5.f, "the tutorial's run"}}) {
        SCOPED_TRACE(c.why);
        // The same run is restarted, still at level 2 with M_BOSS weighing 1, so the zeros below
        // prove that Start clears earlier state.
        run.Start(stage, c.stageWeights);
        EXPECT_EQ(run.Level(), 0);
        EXPECT_FALSE(run.Ended());
        EXPECT_FLOAT_EQ(run.Weight("M_SLIME"), c.slime);
        EXPECT_FLOAT_EQ(run.Weight("M_BOSS"), 0.0f);
    }
    EXPECT_FLOAT_EQ(slimeEntry.Percent, 5.0f);
}

TEST_F(DataStage, MonsterEntriesKeepFileOrder) {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : stage->monsterInfoList) ids.push_back(id);
    // Sorted by key, M_BAT would come first.
    EXPECT_EQ(ids, (std::vector<std::string>{"M_SLIME", "M_BAT", "M_BOSS"}));
}

TEST_F(DataStage, GoldBonusComesFromTheStatTable) {
    auto bonus = stage->GetStageGoldBonus(tables);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus, tables.GetSkillStatInfo(std::string("GOLD_UP_10")));
    EXPECT_FLOAT_EQ(bonus->Gold, 0.1f);
    // The ID is looked up on each call, so an unknown one yields null.
    stage->GoldStatsID = "NOPE";
    EXPECT_EQ(stage->GetStageGoldBonus(tables), nullptr);
}

} // namespace
