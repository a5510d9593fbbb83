// The hero's experience and level-ups (with experience held back while the skill choice is open)
// and its contact damage (debuffs, the damage-taken bonus, the short hit protection).
#include <gtest/gtest.h>

#include <memory>

#include "app/UpdateManager.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "hero/Player.h"
#include "stage/Enemy.h"
#include "test_hero.h"

namespace {

// Checks the hero's experience and health rules on a test hero, mostly by setting its fields and
// calling one method at a time. Experience enters through GetExp, which levels up and sets the
// excess aside; the tests call CheckExp where the game would report that a choice was made. Damage
// enters through OnMonsterHit, whose protection runs out only as engine frames are played, so the
// timing tests run frames between hits. Hero and monsters live in the global world, which is
// cleared around each test, while the level table stays loaded.
class HeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        ef::Time::Reset();
        // A negative requirement for row 0 means that the table is not loaded yet, so it is loaded
        // once and then shared by the later tests.
        if (TableManager::Instance()->GetLevelInfoExp(0) < 0) TableManager::Instance()->Init();
        UpdateManager::Instance()->Init();
        hero = test_env::MakeTestHero();
        hero->CurrHP = hero->maxHP;
    }
    void TearDown() override { ef::World::Get().Clear(); }

    Enemy* MakeMonster(float damage) {
        Enemy* e = ef::World::Get().CreateGameObject("Monster")->AddComponent<Enemy>();
        e->damage = damage;
        return e;
    }
    // A hero of level n needs row n - 1, so reaching level 2 makes LevelExp(1) the next
    // requirement. Past the last row the result is negative.
    static float LevelExp(int level) { return TableManager::Instance()->GetLevelInfoExp(level); }

    Player* hero = nullptr;
};

TEST_F(HeroTest, ALevelUpKeepsTheExcessUntilTheChoiceIsMade) {
    hero->maxExp = 100;
    hero->currExp = 90;
    // 90 + 30 = 120 against a requirement of 100: the level rises once, the excess of 20 waits in
    // remainExp and the bar restarts at 0.
    hero->GetExp(30);
    EXPECT_EQ(hero->CurrentLevel(), 2);
    EXPECT_FLOAT_EQ(hero->remainExp, 20);
    EXPECT_FLOAT_EQ(hero->currExp, 0);
    EXPECT_FLOAT_EQ(hero->maxExp, LevelExp(1));

    // The choice screen is open: gems are held back, not counted.
    hero->isLevelUp = true;
    hero->GetExp(3);
    EXPECT_FLOAT_EQ(hero->levelupAfterRemainExp, 3);
    EXPECT_FLOAT_EQ(hero->currExp, 0);

    // The choice is made: held-back and excess experience arrive together and may level again.
    hero->isLevelUp = false;
    // The held-back 3 and the excess 20 make 23. One level is paid from it, and the rest goes back
    // to remainExp to wait for the next choice.
    hero->CheckExp();
    EXPECT_FLOAT_EQ(hero->levelupAfterRemainExp, 0);
    const float total = 3 + 20;
    ASSERT_LE(LevelExp(1), total) << "the test assumes an early level costs less than 23";
    EXPECT_EQ(hero->CurrentLevel(), 3);
    EXPECT_FLOAT_EQ(hero->remainExp, total - LevelExp(1));
    EXPECT_FLOAT_EQ(hero->currExp, 0);
}

TEST_F(HeroTest, AnEvolutionChoiceStillOpenKeepsTheExperienceWaiting) {
    hero->maxExp = 100;
    hero->currExp = 50;
    hero->remainExp = 5;
    hero->levelupAfterRemainExp = 7;
    hero->isLevelUp = true; // the evolution choices follow on the same screen
    // While the flag is set nothing may be spent: the excess 5 joins the held-back 7, making 12,
    // and the level stays.
    hero->CheckExp();
    EXPECT_FLOAT_EQ(hero->levelupAfterRemainExp, 12);
    EXPECT_EQ(hero->CurrentLevel(), 1);
}

TEST_F(HeroTest, ExperienceBonusIsTruncatedAndTheLastLevelRowRepeats) {
    hero->ability.Experience = 0.5f;
    EXPECT_EQ(hero->CalculateGetExp(3), 4); // 4.5 cut to 4
    hero->ability.Experience = 0;
    EXPECT_EQ(hero->CalculateGetExp(3), 3);

    // Finds the last row of the table, the one before the first negative answer.
    int last = 0;
    while (LevelExp(last + 1) >= 0) ++last;
    hero->currentLevel = last;
    hero->maxExp = LevelExp(last);
    // A gain of exactly the requirement is enough for a level.
    hero->GetExp(hero->maxExp);
    EXPECT_EQ(hero->currentLevel, last + 1);
    EXPECT_FLOAT_EQ(hero->maxExp, LevelExp(last)); // past the table the last requirement stays
}

TEST_F(HeroTest, ContactDamageFollowsTheMonstersDebuff) {
    // The loss is 10 * (1 - weaken) * (1 + received), for example 10 * 0.7 * 0.8 = 5.6. In the
    // table a debuff other than Week_Atk makes the monster's touch harmless.
    struct Case { const char* what; bool debuffed; DebuffType type; float weaken; float received; float lost; };
    const Case cases[] = {
        {"plain", false, DebuffType::None, 0, 0, 10},
        {"plain, armoured", false, DebuffType::None, 0, -0.2f, 8},
        {"weakened", true, DebuffType::Week_Atk, 0.3f, 0, 7},
        {"weakened, armoured", true, DebuffType::Week_Atk, 0.3f, -0.2f, 5.6f},
        {"held in a web", true, DebuffType::SlowDown, 0, 0, 0},
        {"held", true, DebuffType::None, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's contact started the protection, which would swallow this one since
        // no frame runs in between.
        hero->isInvincibilityTimerOn = false;
        hero->CurrHP = 100;
        hero->ability.DamageReceived = c.received;
        Enemy* monster = MakeMonster(10);
        monster->isDebuffed = c.debuffed;
        monster->debuffType = c.type;
        monster->WeekFigure_Atk = c.weaken;
        // This overload returns false even when health is lost, unlike the trap overload, which
        // returns true for a hit that counts.
        EXPECT_FALSE(hero->OnMonsterHit(monster, 0));
        EXPECT_NEAR(hero->CurrentHp(), 100 - c.lost, 1e-4);
        EXPECT_TRUE(hero->isInvincibilityTimerOn); // every contact starts the hit protection
    }
}

TEST_F(HeroTest, HitProtectionSwallowsContactsForATenthOfASecond) {
    Enemy* monster = MakeMonster(10);
    hero->OnMonsterHit(monster, 0);
    hero->OnMonsterHit(monster, 0);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 90); // two contacts at once cost health once
    EXPECT_FALSE(hero->OnMonsterHit(5)); // traps respect it too

    for (int i = 0; i < 4; ++i) ef::Engine::Get().Frame(1.f / 60); // 0.067 s
    hero->OnMonsterHit(monster, 0);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 90);

    // Eight frames, 0.133 s after the first hit. The contact swallowed half way must not restart
    // the protection, or it would still hold here.
    for (int i = 0; i < 4; ++i) ef::Engine::Get().Frame(1.f / 60); // past 0.1 s
    EXPECT_TRUE(hero->OnMonsterHit(5));
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 85);
}

TEST_F(HeroTest, HealthIsClampedToTheMaximum) {
    hero->CurrentHp(hero->maxHP + 50);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hero->maxHP);
    hero->CurrentHp(40);
    hero->Healing(25);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), 65);
}

TEST_F(HeroTest, ResurrectionFillsHealthAndProtectsForThreeSeconds) {
    hero->CurrHP = 1;
    hero->Resurrect();
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hero->maxHP);
    Enemy* monster = MakeMonster(10);
    for (int i = 0; i < 170; ++i) ef::Engine::Get().Frame(1.f / 60); // 2.83 s
    hero->OnMonsterHit(monster, 0);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hero->maxHP);
    EXPECT_TRUE(hero->isInvincibility);
    // 190 frames in all, 3.17 s. These 20 alone also outlast the 0.1 s hit protection, so the next
    // contact must cost health.
    for (int i = 0; i < 20; ++i) ef::Engine::Get().Frame(1.f / 60); // past 3 s
    EXPECT_FALSE(hero->isInvincibility);
    hero->OnMonsterHit(monster, 0);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hero->maxHP - 10);
}

} // namespace
