// Monsters on the real Stage01 tables and templates: the spawn rules of the monster manager and the
// monster's own state machine (stiffness, freeze, holds, death).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/ObjectPoolManager.h"
#include "stage/CurrentStage.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "test_field_fixture.h"

namespace {

class MonsterTest : public field_test::MonsterFieldTest {};

} // namespace

TEST_F(MonsterTest, SpawnsOnTheRadiusSevenCircleByWeightOrBehindWhoeverStandsThere) {
    hero->transform()->set_position({3, -2, 0});
    Weight("Slime_Green", 30);
    Weight("Bat_Brown", 70);
    monsters->CreateEnemy(200);
    ASSERT_EQ(monsters->spawnEnemyList.size(), 200u);
    int slimes = 0, onCircle = 0;
    const std::vector<Enemy*>& spawned = monsters->spawnEnemyList;
    for (std::size_t i = 0; i < spawned.size(); ++i) {
        Enemy* e = spawned[i];
        const ef::Vector3 p = e->transform()->position();
        const float d = std::hypot(p.x - 3, p.y + 2);
        EXPECT_GE(d, 7.f - 1e-3f);
        onCircle += std::fabs(d - 7.f) < 1e-3f;
        // Two hundred do not fit on the circle: the rest wait behind, none on another.
        for (std::size_t j = i + 1; j < spawned.size(); ++j)
            EXPECT_GE(ef::Vector2::Distance(p, spawned[j]->transform()->position()),
                      CrowdSeparation::RadiusOf(*e) + CrowdSeparation::RadiusOf(*spawned[j]) - 1e-3f);
        if (e->gameObject()->name.rfind("Slime_Green", 0) == 0) ++slimes;
        EXPECT_EQ(e->MonsterRank, "NORMAL");
        EXPECT_GT(e->CurrentHp(), 0.f);
    }
    EXPECT_GT(slimes, 35);
    EXPECT_LT(slimes, 90);
    EXPECT_GT(onCircle, 25);
    EXPECT_LT(onCircle, 200);
    // All weights 0: nothing more spawns.
    Weight("Slime_Green", 0);
    Weight("Bat_Brown", 0);
    monsters->CreateEnemy(5);
    EXPECT_EQ(monsters->spawnEnemyList.size(), 200u);
}

TEST_F(MonsterTest, TheBossArrivesOnceInsideARingOfNinetyBlockers) {
    Weight("Slime_Green", 100);
    Weight("Boss_SlimeKing", 100);
    const float bossFileWeight = (*stage->monsterInfoList.Find("Boss_SlimeKing"))->Percent;
    int bosses = 0;
    for (int i = 0; i < 60; ++i) {
        monsters->CreateEnemy(1);
    }
    for (Enemy* e : monsters->spawnEnemyList) bosses += e->MonsterRank == "BOSS";
    EXPECT_EQ(bosses, 1);
    ASSERT_TRUE(monsters->BossMonster);
    EXPECT_EQ(StageController::Instance()->scenario.Weight("Boss_SlimeKing"), 0.f) << "the boss comes once in the run";
    EXPECT_EQ((*stage->monsterInfoList.Find("Boss_SlimeKing"))->Percent, bossFileWeight) << "the table stays as loaded";
    // The ring: 90 blockers 8 units around the midpoint of hero and boss.
    const ef::Vector3 h = hero->transform()->position(), b = monsters->BossMonster->transform()->position();
    const ef::Vector2 mid{(h.x + b.x) / 2, (h.y + b.y) / 2};
    int ring = 0;
    for (ef::GameObject* root : ef::World::Get().Roots()) {
        std::vector<ef::Transform*> all;
        root->GetComponentsInChildren<ef::Transform>(all);
        for (ef::Transform* t : all)
            if (t->gameObject()->name.rfind("BlockEnemy", 0) == 0 && t->gameObject()->activeInHierarchy()) {
                ++ring;
                EXPECT_NEAR((ef::Vector2(t->position()) - mid).magnitude(), 8.f, 1e-3f);
            }
    }
    EXPECT_EQ(ring, 90);
}

TEST_F(MonsterTest, KillAllSparesElitesAndALongerFreezeExtends) {
    Weight("Slime_Green", 100);
    monsters->CreateEnemy(3);
    Weight("Slime_Green", 0);
    Weight("Mushroom_Giant", 100);
    monsters->CreateEnemy(1);
    monsters->AllMonsterKill();
    int zero = 0, alive = 0;
    for (Enemy* e : monsters->spawnEnemyList) (e->isHpZero ? zero : alive)++;
    EXPECT_EQ(zero, 3);
    EXPECT_EQ(alive, 1);

    monsters->AllMonsterFreeze(1.0f);
    Run(0.7f);
    monsters->AllMonsterFreeze(5.0f);  // a longer freeze extends the running one
    Run(0.7f);
    EXPECT_TRUE(Enemy::IsFreeze);
    Run(4.5f);
    EXPECT_FALSE(Enemy::IsFreeze);
}

TEST_F(MonsterTest, StiffnessHoldsAndDeathReturnToThePool) {
    Weight("Slime_Green", 100);
    monsters->CreateEnemy(1);
    Enemy* slime = monsters->spawnEnemyList.front();
    const ef::Vector3 start = slime->transform()->position();
    Run(0.2f);
    const ef::Vector3 moved = slime->transform()->position();
    EXPECT_LT((ef::Vector2(moved) - ef::Vector2(hero->transform()->position())).magnitude(),
              (ef::Vector2(start) - ef::Vector2(hero->transform()->position())).magnitude()) << "it chases the hero";

    // Two hits 0.06 s apart: stiff until 0.1 s after the second.
    EXPECT_TRUE(slime->OnPlayerHit(0.5f, false));
    Run(0.06f);
    slime->OnPlayerHit(0.5f, false);
    Run(0.06f);
    EXPECT_TRUE(slime->isStiffed);
    Run(0.08f);
    EXPECT_FALSE(slime->isStiffed);

    // A web hold stops it and makes its contact harmless until released.
    slime->StartSlowDown();
    const ef::Vector3 held = slime->transform()->position();
    Run(0.3f);
    EXPECT_NEAR((ef::Vector2(slime->transform()->position()) - ef::Vector2(held)).magnitude(), 0.f, 0.05f);
    EXPECT_TRUE(slime->IsDebuffed());
    slime->EndSlowDown();
    EXPECT_FALSE(slime->IsDebuffed());

    // Death: the animation plays out, the monster leaves the living set, raises the notification
    // and goes back to its pool.
    int deaths = 0;
    int counter = 0;
    Enemy::OnDeadEnemy.Add(CallbackKey::Tagged(&counter, 1), [&] { ++deaths; });
    const std::size_t queuedBefore = monsters->monsterPool->QueuedCount("Slime_Green");
    slime->OnPlayerHit(10000, true);
    EXPECT_TRUE(slime->isHpZero);
    Run(1.0f);
    EXPECT_TRUE(monsters->spawnEnemyList.empty());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(monsters->monsterPool->QueuedCount("Slime_Green"), queuedBefore + 1);
    EXPECT_FALSE(slime->OnPlayerHit(1, false)) << "a finished death ignores hits";
    Enemy::OnDeadEnemy.RemoveAll(CallbackKey::Tagged(&counter, 1));
}

TEST_F(MonsterTest, PoolsHoldWhatTheStagesPeakSpawnRateBringsIn) {
    // Stage01 spawns up to 8 a second late in the run; a kind that is half of it then needs 120.
    auto stage = std::make_shared<StageInfo>();
    for (const char* id : {"A", "B"}) {
        auto entry = std::make_shared<MonsterListInfo>();
        entry->MonsterID = id;
        entry->Percent = 50; // the file's weights: a run starts without them
        stage->monsterInfoList.Add(id, entry);
    }
    ScenarioInfo early, late;
    early.SpawnMax = 3;
    early.Affact.resize(1);
    early.Affact[0].Type = "SpawnUP";
    early.Affact[0].MonsterID = "A";
    early.Affact[0].Percent = 100;
    late.SpawnMax = 9;
    late.Affact = {early.Affact[0], early.Affact[0]};
    late.Affact[1].MonsterID = "B";
    stage->ScenarioInfos = {early, late};
    RunScenario run;
    run.Start(stage, false);
    EXPECT_EQ(MonsterManager::PoolCopiesFor(run, "A"), 120);
    EXPECT_EQ(MonsterManager::PoolCopiesFor(run, "B"), 120);
    late.SpawnMax = 3;
    stage->ScenarioInfos = {early, late};
    EXPECT_EQ(MonsterManager::PoolCopiesFor(run, "A"), MonsterManager::POOL_COPIES) << "never fewer than the stock count";
    // The real stage's pools are built that large.
    for (const auto& [id, entry] : CurrentStage::Info()->monsterInfoList)
        EXPECT_GE(monsters->monsterPool->QueuedCount(id), static_cast<std::size_t>(MonsterManager::POOL_COPIES)) << id;
}

TEST_F(MonsterTest, ACrowdReservedAheadIsHeldAndRenewedWithoutANewCopy) {
    // A crowd of 400 slimes, the front rank dying all the time and the dead replaced at once, as
    // the crowd benchmark holds it: the pools made for that crowd make no copy while it lives.
    Weight("Slime_Green", 100);
    constexpr std::size_t kCrowd = 400;
    monsters->ReserveCrowd(kCrowd);
    const std::size_t made = monsters->monsterPool->CopiesMade();
    EXPECT_GE(monsters->monsterPool->QueuedCount("Slime_Green"), kCrowd);
    int deaths = 0;
    int counter = 0;
    Enemy::OnDeadEnemy.Add(CallbackKey::Tagged(&counter, 2), [&] { ++deaths; });
    for (int frame = 0; frame < 150; ++frame) {
        if (monsters->LivingCount() < kCrowd) monsters->CreateEnemy(static_cast<int>(kCrowd - monsters->LivingCount()));
        int killed = 0;
        for (Enemy* e : monsters->spawnEnemyList)
            if (!e->isHpZero && killed < 6) {
                e->KillEnemy();
                ++killed;
            }
        ef::Engine::Get().Frame(1.f / 60);
    }
    Enemy::OnDeadEnemy.RemoveAll(CallbackKey::Tagged(&counter, 2));
    EXPECT_GT(deaths, 300) << "the crowd was renewed";
    EXPECT_EQ(monsters->monsterPool->CopiesMade(), made);
    // The stage's later mixes are made for too: from 30 s a quarter of the spawns are bats.
    monsters->ReserveCrowd(2000);
    EXPECT_GE(monsters->monsterPool->QueuedCount("Bat_Brown"), 500u);
}

TEST_F(MonsterTest, ASpawnPointTakenByTheCrowdMovesOutAlongTheLineFromTheHero) {
    Weight("Slime_Green", 100);
    monsters->CreateEnemy(1);
    Enemy* standing = monsters->spawnEnemyList.front();
    standing->transform()->set_position({7, 0, 0});
    standing->StartSlowDown();  // held where it is
    Run(0.1f);  // the separation steps see it there
    const float r = CrowdSeparation::RadiusOf(*standing);
    const ef::Vector2 at(standing->transform()->position());
    struct Case {
        ef::Vector3 spot;
        bool moves;
    } cases[] = {
        // (Each answer is taken: the second monster put behind the standing one waits behind the first.)
        {{0, 7, 0}, false},           // elsewhere on the circle
        {{at.x, at.y, 0}, true},      // right on it
        {{at.x - r, at.y, 0}, true},  // overlapping it
    };
    for (const Case& c : cases) {
        const ef::Vector3 p = monsters->FreeSpawnPosition(c.spot, r);
        if (!c.moves) {
            EXPECT_EQ(ef::Vector2(p), ef::Vector2(c.spot)) << c.spot.x << "," << c.spot.y;
            continue;
        }
        EXPECT_NEAR(p.y, 0.f, 1e-4f) << "along the same line from the hero";
        EXPECT_GT(p.x, c.spot.x);
        EXPECT_GE(ef::Vector2::Distance(ef::Vector2(p), at), 2 * r - 1e-4f);
        EXPECT_LT(ef::Vector2::Distance(ef::Vector2(p), at), 8 * r) << "one of the first places with room";
    }
}

TEST_F(MonsterTest, AScenarioRingClosesRoundTheHeroAtOnceAndNeverBringsTheBoss) {
    hero->transform()->set_position({-4, 6, 0});
    StageController* controller = StageController::Instance();
    controller->currentStageInfo = stage;
    controller->scenario.Start(stage, false);
    ScenarioInfo wave;
    wave.ID = "Wave";
    ScenarioAffactInfo ring;
    ring.Type = "Ring";
    ring.MonsterID = "Bat_Brown";
    ring.Percent = 120;
    wave.Affact = {ring};
    controller->ApplyScenario(wave);
    ASSERT_EQ(monsters->spawnEnemyList.size(), 120u);
    // Evenly round the hero: every eighth of the circle holds its share; the ring's overflow waits behind.
    int octant[8] = {};
    for (Enemy* e : monsters->spawnEnemyList) {
        EXPECT_EQ(e->gameObject()->name.rfind("Bat_Brown", 0), 0u);
        const ef::Vector2 d = ef::Vector2(e->transform()->position()) - ef::Vector2{-4, 6};
        EXPECT_GE(d.magnitude(), MonsterManager::RING_RADIUS - 1e-3f);
        EXPECT_LT(d.magnitude(), MonsterManager::RING_RADIUS + 3.f);
        const float a = std::atan2(d.y, d.x) + ef::Mathf::PI;
        ++octant[std::min(7, static_cast<int>(a / (ef::Mathf::PI / 4)))];
    }
    for (int n : octant) EXPECT_NEAR(n, 15, 2);
    EXPECT_EQ(StageController::Instance()->summary.peakMonsters, 120u);

    ring.MonsterID = "Boss_SlimeKing";
    wave.Affact = {ring};
    controller->ApplyScenario(wave);
    EXPECT_EQ(monsters->spawnEnemyList.size(), 120u) << "the boss comes only through its own scenario";
    EXPECT_FALSE(monsters->BossMonster);
}
