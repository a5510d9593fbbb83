// The run's rules over the real Stage01 tables and monster templates: what a monster's rank drops, the
// enemy-health trait and the scenario's monster changes (and their reset), the spawn count's bounds,
// a pooled monster's fresh start, the freeze, the play time, and a monster that outlives the hero.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "hero/PlayerController.h"
#include "stage/DropBox.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "test_field_fixture.h"

namespace {

class RunRulesTest : public field_test::StageRunFieldTest {
protected:
    // One monster of the kind, spawned as every second spawns them.
    Enemy* SpawnOne(const std::string& id) {
        Enemy* enemy = Spawn(id);
        EXPECT_NE(enemy, nullptr) << id;
        return enemy;
    }
    // Kills the monster and plays frames until its death has run.
    void Kill(Enemy* e) {
        e->KillEnemy();
        for (int i = 0; i < 180 && !e->isDie; ++i) ef::Engine::Get().Frame(1.f / 60);
        ASSERT_TRUE(e->isDie);
    }
    int ActiveBoxes() const {
        int n = 0;
        for (DropBox* box : ef::World::Get().FindObjectsOfType<DropBox>())
            if (box->gameObject()->activeInHierarchy()) ++n;
        return n;
    }
    static ScenarioAffactInfo Effect(const char* type, const char* monster, float percent) {
        ScenarioAffactInfo a;
        a.Type = type;
        a.MonsterID = monster;
        a.Percent = percent;
        return a;
    }
};

TEST_F(RunRulesTest, AnEliteDropsABoxANormalMonsterDoesNot) {
    struct Case {
        const char* id;
        int boxes;
    };
    const Case cases[] = {{"Slime_Green", 0}, {"Mushroom_Giant", 1}};
    for (const Case& c : cases) {
        SetUp();
        Enemy* e = SpawnOne(c.id);
        ASSERT_TRUE(e);
        e->transform()->set_position({2, 1, 0});
        Kill(e);
        EXPECT_EQ(ActiveBoxes(), c.boxes) << c.id;
        TearDown();
    }
}

TEST_F(RunRulesTest, MonstersTakeTheEnemyHealthTraitAndTheScenariosChangesForTheRunOnly) {
    SkillStatInfo trait;
    trait.EHP = 0.5f;
    hero->ApplyStat(trait);
    auto record = TableManager::Instance()->GetMonsterInfo("Slime_Green");
    ASSERT_TRUE(record);
    const float hp = record->HP, speed = record->Speed, damage = record->Damage;
    ASSERT_NE(hp, 50);
    ASSERT_NE(speed, 2.5f);
    ASSERT_NE(damage, 7);

    Enemy* plain = SpawnOne("Slime_Green");
    ASSERT_TRUE(plain);
    EXPECT_FLOAT_EQ(plain->maxHP, hp * 1.5f) << "the enemy-health trait";

    ScenarioInfo scenario;
    scenario.ID = "Harder";
    scenario.Affact = {Effect("HP", "Slime_Green", 50), Effect("SPEED", "Slime_Green", 2.5f),
                       Effect("DAMAGE", "Slime_Green", 7)};
    StageController::Instance()->ApplyScenario(scenario);
    Enemy* hard = SpawnOne("Slime_Green");
    ASSERT_TRUE(hard);
    EXPECT_FLOAT_EQ(hard->maxHP, 50 * 1.5f);
    EXPECT_FLOAT_EQ(hard->moveSpeed, 2.5f);
    EXPECT_FLOAT_EQ(hard->damage, 7);
    // The table stays as loaded: the changes are the run's.
    EXPECT_FLOAT_EQ(record->HP, hp);
    EXPECT_FLOAT_EQ(record->Speed, speed);
    EXPECT_FLOAT_EQ(record->Damage, damage);

    // The next run starts from the table's figures.
    StageController::Instance()->Init(false, PlayerController::Instance()->CurrentUserOwnData.SelectedCharacter);
    EXPECT_TRUE(StageController::Instance()->monsterChanges.Empty());
    StageController::Instance()->player = hero;
    Enemy* again = SpawnOne("Slime_Green");
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->maxHP, hp * 1.5f);
    EXPECT_FLOAT_EQ(again->moveSpeed, speed);
    EXPECT_FLOAT_EQ(again->damage, damage);
}

TEST_F(RunRulesTest, EachSecondSpawnsFromTheMinimumUpToButNotIncludingTheMaximum) {
    SpawnOnly("Slime_Green");
    StageController::Instance()->CurrentApplyScenario.SpawnMin = 2;
    StageController::Instance()->CurrentApplyScenario.SpawnMax = 5;
    std::set<std::size_t> counts;
    for (int second = 0; second < 60; ++second) {
        const std::size_t before = monsters->spawnEnemyList.size();
        monsters->SpawnEnemy();
        counts.insert(monsters->spawnEnemyList.size() - before);
    }
    EXPECT_EQ(counts, (std::set<std::size_t>{2, 3, 4}));
}

TEST_F(RunRulesTest, APooledMonsterStartsAgainWithoutItsOldDebuffs) {
    Enemy* e = SpawnOne("Slime_Green");
    ASSERT_TRUE(e);
    e->StartSlowDown(); // held by a web
    ASSERT_TRUE(e->IsDebuffed());
    Kill(e);
    Enemy* reused = nullptr;
    // The pool is sized for the stage's peak, so the same copy may come back only after many others.
    for (int i = 0; i < 5000 && reused != e; ++i) reused = SpawnOne("Slime_Green");
    ASSERT_EQ(reused, e) << "the pool hands the same monster out again";
    EXPECT_FALSE(reused->IsDebuffed());
    EXPECT_EQ(reused->CurrentDebuffType(), DebuffType::None);
    EXPECT_GT(reused->applyMoveSpeed, 0) << "it walks again";
    // And its touch hurts again.
    const float before = hero->CurrentHp();
    hero->OnMonsterHit(reused, 0);
    EXPECT_LT(hero->CurrentHp(), before);
}

TEST_F(RunRulesTest, ASecondFreezeExtendsTheFreeze) {
    monsters->AllMonsterFreeze(1);
    Run(0.5f);
    monsters->AllMonsterFreeze(4); // a longer freeze taken during a short one
    Run(3.0f);
    EXPECT_TRUE(Enemy::IsFreeze) << "3.5 s after the first pickup";
    Run(1.2f);
    EXPECT_FALSE(Enemy::IsFreeze);
    // A shorter freeze does not cut a longer one short.
    monsters->AllMonsterFreeze(4);
    Run(0.5f);
    monsters->AllMonsterFreeze(1);
    Run(2.0f);
    EXPECT_TRUE(Enemy::IsFreeze);
    Run(1.8f);
    EXPECT_FALSE(Enemy::IsFreeze);
}

TEST_F(RunRulesTest, PlayTimeIsTheRunClock) {
    StageController* stage = StageController::Instance();
    stage->currentStageInfo = nullptr; // the clock alone, no scenarios
    for (int i = 0; i < 61 * 50 + 25; ++i) stage->clock.MainUpdate(1.f / 50); // 61.5 s
    EXPECT_EQ(stage->clock.Time_Second(), 61);
    EXPECT_EQ(StageController::Instance()->ElapsedTime, 61);
}

TEST_F(RunRulesTest, AMonsterOutlivingTheHeroStandsStill) {
    Enemy* e = SpawnOne("Slime_Green");
    ASSERT_TRUE(e);
    e->transform()->set_position({3, 0, 0});
    ef::Destroy(hero->gameObject());
    StageController::Instance()->player = nullptr;
    Run(0.5f); // the hero is gone at the end of the first frame; the monster's steps must not reach it
    EXPECT_FALSE(Enemy::target);
    EXPECT_NEAR(e->transform()->position().x, 3, 1e-4f);
}

} // namespace
