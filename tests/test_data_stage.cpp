// A stage's run-time scenario state: advancing and the reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "test_data_fixture.h"

using data_test::DataFixture;
using data_test::Joined;

namespace {

class DataStage : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        std::vector<std::string> errors;
        ASSERT_TRUE(tables.Load(fixture.Root(), errors)) << Joined(errors);
        stage = tables.GetStageInfo("Stage01");
        ASSERT_NE(stage, nullptr);
    }

    DataFixture fixture;
    TableManager tables;
    std::shared_ptr<StageInfo> stage;
};

TEST_F(DataStage, ScenarioLevelStopsOnTheLastScenario) {
    ASSERT_EQ(stage->ScenarioInfos.size(), 3u);
    EXPECT_EQ(stage->CurrentScenario()->ID, "Wave1");
    const int expectedLevel[] = {1, 2, 2, 2};
    const bool expectedEnded[] = {false, false, true, true}; // ended once the last one has been passed
    for (int call = 0; call < 4; ++call) {
        stage->NextScenario();
        EXPECT_EQ(stage->CurrentScenarioLevel, expectedLevel[call]) << "call " << call + 1;
        EXPECT_EQ(stage->IsScenarioEnded, expectedEnded[call]) << "call " << call + 1;
    }
    EXPECT_EQ(stage->CurrentScenario()->ID, "Boss");
    EXPECT_EQ(stage->CurrentScenario()->Affact[0].Type, "BossSpawn");
}

TEST_F(DataStage, ResetZeroesEverySpawnWeight) {
    MonsterListInfo& slimeEntry = **stage->monsterInfoList.Find("M_SLIME");
    EXPECT_FLOAT_EQ(slimeEntry.Percent, 5.0f); // from the file
    (*stage->monsterInfoList.Find("M_BOSS"))->UpdatePercnet(1);
    stage->NextScenario();
    stage->NextScenario();
    stage->ResetScenario(); // level, flag and weights
    for (const auto& [id, entry] : stage->monsterInfoList) EXPECT_FLOAT_EQ(entry->Percent, 0.0f) << id;
    EXPECT_EQ(stage->CurrentScenarioLevel, 0);
    EXPECT_FALSE(stage->IsScenarioEnded);
}

TEST_F(DataStage, MonsterEntriesKeepFileOrder) {
    std::vector<std::string> ids;
    for (const auto& [id, entry] : stage->monsterInfoList) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::string>{"M_SLIME", "M_BAT", "M_BOSS"}));
}

TEST_F(DataStage, GoldBonusComesFromTheStatTable) {
    auto bonus = stage->GetStageGoldBonus(tables);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus, tables.GetSkillStatInfo(std::string("GOLD_UP_10")));
    EXPECT_FLOAT_EQ(bonus->Gold, 0.1f);
    stage->GoldStatsID = "NOPE";
    EXPECT_EQ(stage->GetStageGoldBonus(tables), nullptr);
}

} // namespace
