// The stage controller's rules: when scenarios apply on the run clock, what applying one does to the
// spawn weights and gimmicks, and the kill bonus.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/EventManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "stage/Enemy.h"
#include "stage/StageController.h"

namespace {

// The percent is the weight for a spawn effect and for a gimmick alike. Spawn effects leave the
// gimmick id empty, and gimmick effects leave the monster empty.
ScenarioAffactInfo Effect(std::string type, std::string monster, float percent, std::string gimmick = {}) {
    ScenarioAffactInfo a;
    a.Type = std::move(type);
    a.MonsterID = std::move(monster);
    a.GimmickID = std::move(gimmick);
    a.Percent = percent;
    return a;
}

// The params value is the scenario's time in seconds. The spawn maximum is exclusive, so 1 and 2
// mean one monster a second.
ScenarioInfo Scenario(std::string id, int params, std::vector<ScenarioAffactInfo> effects) {
    ScenarioInfo s;
    s.ID = std::move(id);
    s.Params = params;
    s.SpawnMin = 1;
    s.SpawnMax = 2;
    s.Affact = std::move(effects);
    return s;
}

// The controller runs here on a small handmade stage, without scenes or tables, and time passes
// only when a test announces seconds. The fixture and the controller share one StageInfo, so a
// test can fill ScenarioInfos after SetUp has started the scenario, as long as it does so before
// the first second.
class StageControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        ef::Time::Reset();
        EventManager::Instance()->Init();
        stage = std::make_shared<StageInfo>();
        stage->StageID = "Test";
        // These three ids are the monsters whose weights the tests raise and read back. Each
        // starts with no scenario applied to it.
        for (const char* id : {"Slime", "Bat", "Wolf"}) {
            auto entry = std::make_shared<MonsterListInfo>();
            entry->MonsterID = id;
            entry->PrefabName = id;
            stage->monsterInfoList.Add(id, entry);
        }
        controller = StageController::Instance();
        controller->currentStageInfo = stage;
        controller->scenario.Start(stage, false);
    }
    void TearDown() override { ef::World::Get().Clear(); }

    float Weight(const std::string& id) const { return controller->scenario.Weight(id); }
    // The run clock announces seconds 1..to; the controller follows it through its subscription.
    void RunClockTo(int to) {
        // Each second is announced once and in order: RunClockTo(30) followed by RunClockTo(31)
        // announces only 31 the second time. A target already reached does nothing. If a listener
        // throws, the clock member keeps its old value.
        for (int s = clock + 1; s <= to; ++s) controller->clock.OnChangedTime.Invoke(s);
        clock = to;
    }

    std::shared_ptr<StageInfo> stage;
    StageController* controller = nullptr;
    int clock = 0;
};

TEST_F(StageControllerTest, ScenariosApplyOnTheSecondAfterTheirTimeAndStopAfterTheLast) {
    stage->ScenarioInfos = {
        Scenario("Start", 0, {Effect("SpawnUP", "Slime", 100)}),
        Scenario("Bats", 30, {Effect("SpawnUP", "Bat", 60)}),
        Scenario("Wolves", 60, {Effect("SpawnUP", "Wolf", 40)}),
    };
    struct Case { int second; const char* applied; float slime, bat, wolf; };
    // Rows must go up in time, because the clock cannot run back within a test. The pairs 30/31
    // and 60/61 pin both sides of each change: a scenario with time 30 is still waiting when
    // second 30 is announced.
    const Case cases[] = {
        {1, "Start", 100, 0, 0},   // the first scenario comes on second 1 whatever its time
        {30, "Start", 100, 0, 0},
        {31, "Bats", 0, 60, 0},    // the previous scenario's weights are cleared
        {60, "Bats", 0, 60, 0},
        {61, "Wolves", 0, 0, 40},
        {200, "Wolves", 0, 0, 40}, // nothing changes once the list has ended
    };
    for (const Case& c : cases) {
        RunClockTo(c.second);
        SCOPED_TRACE("second " + std::to_string(c.second));
        EXPECT_EQ(controller->CurrentApplyScenario.ID, c.applied);
        EXPECT_FLOAT_EQ(Weight("Slime"), c.slime);
        EXPECT_FLOAT_EQ(Weight("Bat"), c.bat);
        EXPECT_FLOAT_EQ(Weight("Wolf"), c.wolf);
    }
    EXPECT_TRUE(controller->scenario.Ended());
}

// Applying a scenario clears the old weights even when it brings no spawn effect of its own, so
// Slime falls from 100 to 0.
TEST_F(StageControllerTest, AScenarioWithoutSpawnsSilencesTheFieldAndGimmicksGoOutInOneEvent) {
    stage->ScenarioInfos = {
        Scenario("Start", 0, {Effect("SpawnUP", "Slime", 100)}),
        Scenario("Calm", 10, {Effect("Gimmick", "", 70, "FieldBox_Wood"), Effect("Gimmick", "", 30, "FieldBox_Gold")}),
    };
    std::vector<std::vector<RandomCreateObject<std::string>>> raised;
    EventManager::Instance()->AddEvent(EventNames::GIMMICK_SPAWN_EVENT,
        EventAction::Bind(CallbackKey::Tagged(this, 1), [&](const EventParam* p) {
            const auto* list = GetEventValue<std::vector<RandomCreateObject<std::string>>>(p, EventNames::KEY_Gimmick);
            // A failed assertion here leaves only the callback; the size check after the clock has
            // run is what then fails the test.
            ASSERT_NE(list, nullptr);
            // The list is copied so that it can be checked after the event is over.
            raised.push_back(*list);
        }));
    // Second 1 applies Start and second 11 applies Calm, whose time is 10. A single recorded event
    // also shows that Start, having no gimmicks, raised none.
    RunClockTo(11);
    EXPECT_FLOAT_EQ(Weight("Slime"), 0);
    ASSERT_EQ(raised.size(), 1u);
    ASSERT_EQ(raised[0].size(), 2u);
    EXPECT_EQ(raised[0][0].target, "FieldBox_Wood");
    EXPECT_FLOAT_EQ(raised[0][0].weight, 70);
    EXPECT_EQ(raised[0][1].target, "FieldBox_Gold");
}

// Effects are applied one by one in list order, and nothing is rolled back: Slime keeps the 50 it
// got before the unknown type threw. The exception passes through the clock's event to whoever
// announced the second.
TEST_F(StageControllerTest, AnUnknownEffectStopsTheScenarioWithAnError) {
    stage->ScenarioInfos = {Scenario("Broken", 0, {Effect("SpawnUP", "Slime", 50), Effect("Teleport", "", 1),
                                                   Effect("SpawnUP", "Bat", 50)})};
    EXPECT_THROW(RunClockTo(1), std::runtime_error);
    EXPECT_FLOAT_EQ(Weight("Slime"), 50);
    EXPECT_FLOAT_EQ(Weight("Bat"), 0); // effects after the bad one are not applied
}

// SetUp leaves ScenarioInfos empty, and the controller treats that as an error instead of running
// a stage that spawns nothing.
TEST_F(StageControllerTest, AStageWithoutScenariosFailsOnTheFirstSecond) {
    EXPECT_THROW(RunClockTo(1), std::runtime_error);
}

// Kills add up over the whole run, so 35 kills pay at 10, 20 and 30 and give 3 gold.
TEST_F(StageControllerTest, EveryTenthKillPaysOneGold) {
    int goldEvents = 0;
    EventManager::Instance()->AddEvent(EventNames::INGAME_GETGOLD_EVENT,
        EventAction::Bind(CallbackKey::Tagged(this, 2), [&](const EventParam*) { ++goldEvents; }));
    struct Case { int kills; int gold; };
    const Case cases[] = {{9, 0}, {10, 1}, {19, 1}, {20, 2}, {35, 3}};
    int killed = 0;
    for (const Case& c : cases) {
        // The counter carries on between rows, so the row for 10 adds a single kill to the 9
        // before it.
        for (; killed < c.kills; ++killed) Enemy::OnDeadEnemy.Invoke();
        EXPECT_EQ(controller->EnemyDeadCount, c.kills);
        EXPECT_EQ(controller->GetGold, c.gold) << "after " << c.kills << " kills";
        // Gold and events must match, so each payment raises one event and the kills between
        // payments, such as 11 to 19, raise none.
        EXPECT_EQ(goldEvents, c.gold);
    }
}

} // namespace
