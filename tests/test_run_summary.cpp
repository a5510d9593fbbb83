// The run summary over the real Stage01 tables, templates and hero: how fast monsters that lean on the
// hero bite (each at its own pace, the hit protection spacing them out), the damage by source, the
// peak crowd, the boss's time, and what the state dump makes of them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/CurrentScene.h"
#include "app/root/RunStateDump.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "test_field_fixture.h"

namespace {

class RunSummaryTest : public field_test::MonsterFieldTest {
protected:
    void SetUp() override {
        MonsterFieldTest::SetUp();
        if (HasFatalFailure()) return;
        // The hero as a run builds it: the real template with its body, no starting skills.
        auto tmpl = ef::Resources::Load<ef::Template>("Prefab/Player/Hero_Aren");
        ASSERT_TRUE(tmpl);
        auto info = std::make_shared<CharacterInfo>();
        info->Char_ID = "9997";
        info->Char_HP = 1000;
        info->Char_Speed = 2;
        hero->gameObject()->SetActive(false);
        hero = tmpl->Instantiate()->GetComponent<Player>();
        ASSERT_TRUE(hero);
        StageController* controller = StageController::Instance();
        controller->player = hero;
        controller->currentStageInfo = stage;
        controller->summary = RunSummary{};
        hero->Init(info, false);
        hero->CurrHP = hero->maxHP;
        monsters->player = hero;
        monsters->playerTf = hero->transform();
    }
    Enemy* SpawnOne(const std::string& id) {
        SpawnOnly(id);
        const std::size_t before = monsters->spawnEnemyList.size();
        monsters->CreateEnemy(1);
        return monsters->spawnEnemyList.size() > before ? monsters->spawnEnemyList.back() : nullptr;
    }
    const RunSummary& Summary() const { return StageController::Instance()->summary; }
};

} // namespace

TEST_F(RunSummaryTest, MonstersLeaningOnTheHeroBiteOnceASecondEachAndCountBySource) {
    struct Case { const char* what; const char* kind; int count; bool boss; };
    const Case cases[] = {
        {"one slime", "Slime_Green", 1, false},
        {"four slimes", "Slime_Green", 4, false},
        {"the boss", "Boss_SlimeKing", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        float perBite = 0;
        for (int i = 0; i < c.count; ++i) {
            Enemy* e = SpawnOne(c.kind);
            ASSERT_TRUE(e);
            // Right next to the hero, so they touch at once and keep touching as they chase.
            const float a = static_cast<float>(i) * 1.57f;
            e->transform()->set_position({0.3f * std::cos(a), 0.3f * std::sin(a), 0});
            e->biteInterval = 1.0f;
            perBite = e->damage;
        }
        ASSERT_GT(perBite, 0.f);
        const float before = hero->CurrentHp();
        Run(2.5f);
        // Bites at about 0, 1 and 2 s from each of them: three each, however long they lean.
        const float lost = before - hero->CurrentHp();
        EXPECT_NEAR(lost, 3.f * c.count * perBite, 0.01f);
        EXPECT_NEAR(c.boss ? Summary().damageBoss : Summary().damageMonsters, lost, 0.01f);
        EXPECT_FLOAT_EQ(c.boss ? Summary().damageMonsters : Summary().damageBoss, 0.f);
        EXPECT_FLOAT_EQ(Summary().damageTraps, 0.f);
    }
}

TEST_F(RunSummaryTest, TheDumpCarriesThePeakCrowdTheDamageTheBossTimeAndTheEvolutions) {
    CurrentScene::Set(SceneType::Ingame);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(SpawnOne("Slime_Green"));
    for (int i = 0; i < 2; ++i) monsters->spawnEnemyList[static_cast<std::size_t>(i)]->KillEnemy();
    Run(3.f);
    ASSERT_EQ(monsters->LivingCount(), 3u);
    EXPECT_TRUE(hero->OnMonsterHit(7.f)); // a trap

    StageController* controller = StageController::Instance();
    nlohmann::json run = BuildRunStateDump();
    EXPECT_EQ(run["peakMonsters"], 5);
    EXPECT_NEAR(run["damageTaken"]["traps"].get<float>(), 7.f, 1e-4);
    EXPECT_TRUE(run["bossSeconds"].is_null()) << "no boss yet";
    EXPECT_EQ(run["evolutions"], 0);

    // The boss arrives on second 10 and falls on second 52.
    for (int s = 1; s <= 10; ++s) StageController::Instance()->clock.OnChangedTime.Invoke(s);
    Enemy* boss = SpawnOne("Boss_SlimeKing");
    ASSERT_TRUE(boss);
    for (int s = 11; s <= 30; ++s) StageController::Instance()->clock.OnChangedTime.Invoke(s);
    EXPECT_EQ(BuildRunStateDump()["bossSeconds"], 20) << "the fight so far";
    for (int s = 31; s <= 52; ++s) StageController::Instance()->clock.OnChangedTime.Invoke(s);
    boss->KillEnemy();
    for (int i = 0; i < 240 && !boss->isDie; ++i) ef::Engine::Get().Frame(1.f / 60);
    ASSERT_TRUE(boss->isDie);
    for (int s = 53; s <= 70; ++s) StageController::Instance()->clock.OnChangedTime.Invoke(s);
    run = BuildRunStateDump();
    EXPECT_EQ(run["bossSeconds"], 42);
    EXPECT_EQ(run["monstersByMinute"].size(), 1u);
    EXPECT_EQ(controller->summary.AnalyticsPairs(controller->ElapsedTime)[4],
              (std::pair<std::string, std::string>("BossSeconds", "42")));
    CurrentScene::Set(SceneType::Lobby);
}
