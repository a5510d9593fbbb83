// What the hero's bonuses do in a run: every level of every hero-side passive card changes the hero as
// its card says (from the first level on), regeneration learned in the run heals, and the hero runs
// each skill on the skill's own clock (cooldown bonus, the barrier's pause).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider2D.h"
#include "skills/BaseSkill.h"
#include "skills/SkillManager.h"
#include "test_field_fixture.h"
#include "stage/CurrentStage.h"

namespace {

// A skill that only counts its launches; its clock is BaseSkill's.
class CountingSkill : public BaseSkill {
public:
    int launches = 0;
    void OnAction() override { ++launches; }
};

class BonusTest : public field_test::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        // The hero as a run builds it: the real template (with its pickup trigger), no starting skills.
        auto tmpl = ef::Resources::Load<ef::Template>("Prefab/Player/Hero_Aren");
        ASSERT_TRUE(tmpl);
        auto info = std::make_shared<CharacterInfo>();
        info->Char_ID = "9998";
        info->Char_HP = HERO_HP;
        info->Char_Speed = HERO_SPEED;
        hero = tmpl->Instantiate()->GetComponent<Player>();
        ASSERT_TRUE(hero);
        StageController::Instance()->player = hero;
        manager = SkillManager::Instance();
        manager->Init(false);
        hero->Init(info, false);
        hero->CurrHP = hero->maxHP;
        ASSERT_TRUE(hero->expCollider);
    }

    // The level-up choice hands the hero the offered object itself.
    void Pick(const std::string& id) {
        std::shared_ptr<BaseSkill> offered;
        for (const auto& s : manager->skillList)
            if (s && s->SkillID == id) offered = s;
        ASSERT_TRUE(offered) << id << " is not offered";
        hero->UpdateSkill(offered);
    }

    static constexpr float HERO_HP = 100;
    static constexpr float HERO_SPEED = 2;
    SkillManager* manager = nullptr;
};

TEST_F(BonusTest, EveryLevelOfAHeroCardChangesTheHeroAsTheCardSays) {
    struct Card {
        const char* id;
        float perLevel;
        std::function<float(Player&)> bonus; // the figure the player feels, as a fraction
    };
    const Card cards[] = {
        {"SKILL_MAXHPUP", 0.15f, [](Player& h) { return h.maxHP / HERO_HP - 1; }},
        {"SKILL_GOLDUP", 0.1f, [](Player& h) { return h.CalculateGold(100) / 100 - 1; }},
        {"SKILL_SEARCHRANGEUP", 0.5f, [](Player& h) { return h.expCollider->radius() - 1; }},
        {"SKILL_HPRECOVERYUP", 0.003f, [](Player& h) { return h.CalculateRecoveryHp() / h.maxHP; }},
        {"SKILL_MOVESPEEDUP", 0.08f, [](Player& h) { return h.CalculateMoveSpeed() / HERO_SPEED - 1; }},
        {"SKILL_EXPERIENCEUP", 0.1f, [](Player& h) { return h.CalculateGetExp(1000) / 1000.f - 1; }},
        {"SKILL_DAMAGERECEIVEDDOWN", -0.06f, [](Player& h) { return h.CalculateDamageReceived(100) / 100 - 1; }},
    };
    for (const Card& card : cards) {
        SetUp();
        ASSERT_NEAR(card.bonus(*hero), 0, 1e-5f) << card.id;
        for (int level = 1; level <= 5; ++level) {
            Pick(card.id);
            EXPECT_NEAR(card.bonus(*hero), card.perLevel * level, 1e-4f) << card.id << " level " << level;
        }
        TearDown();
    }
}

TEST_F(BonusTest, RegenerationLearnedInTheRunHealsEverySecond) {
    ASSERT_FLOAT_EQ(hero->ability.HpRecovery, 0) << "no regeneration trait bought";
    Pick("SKILL_HPRECOVERYUP");
    hero->CurrHP = 10;
    Run(3.5f);
    EXPECT_NEAR(hero->CurrentHp(), 10 + 3 * hero->maxHP * 0.003f, 1e-3f) << "three ticks";
    Pick("SKILL_HPRECOVERYUP");
    const float before = hero->CurrentHp();
    Run(2.0f);
    EXPECT_NEAR(hero->CurrentHp(), before + 2 * hero->maxHP * 0.006f, 1e-3f) << "ticks read the bonus live";
}

TEST_F(BonusTest, MaxHealthFollowsTraitsAndCardsAtOnce) {
    SkillStatInfo trait; // a bought max-health trait, as the run's start applies it
    trait.Hp = 0.2f;
    hero->ApplyStat(trait);
    EXPECT_FLOAT_EQ(hero->maxHP, HERO_HP * 1.2f);
    Pick("SKILL_MAXHPUP");
    EXPECT_FLOAT_EQ(hero->maxHP, HERO_HP * 1.35f);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), HERO_HP) << "health itself is not filled up";
}

TEST_F(BonusTest, CooldownCardsShortenEveryActiveSkillAlsoOnesLearnedLater) {
    Pick("SKILL_DAGGER01");
    std::shared_ptr<BaseSkill> dagger = hero->skillList.at(0);
    const float base = dagger->basicInfo.CoolTime;
    Pick("SKILL_COOLTIMEDOWN");
    Pick("SKILL_COOLTIMEDOWN");
    EXPECT_NEAR(dagger->CalculateCoolTime(), base * (1 - 0.12f), 1e-5f);
    Pick("SKILL_MACESLICE01");
    std::shared_ptr<BaseSkill> mace = hero->skillList.at(1);
    EXPECT_NEAR(mace->CalculateCoolTime(), mace->basicInfo.CoolTime * (1 - 0.12f), 1e-5f);
}

TEST_F(BonusTest, TheStartLevelAdvertisementGivesFiveLevelUpsOneChoiceEach) {
    CurrentStage::SetSawStartLevelAD(true);
    hero->EnterIngameAfterEvent(nullptr); // the run begins
    int levels = 1;
    for (int choice = 0; choice < 10 && hero->CurrentLevel() > levels; ++choice) {
        EXPECT_EQ(hero->CurrentLevel(), levels + 1) << "one level per choice";
        levels = hero->CurrentLevel();
        hero->CheckExp(); // the choice was made
    }
    EXPECT_EQ(hero->CurrentLevel(), 6);
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hero->maxHP);
    CurrentStage::SetSawStartLevelAD(false);
}

TEST_F(BonusTest, TheHeroRunsEachSkillOnTheSkillsOwnClock) {
    struct Case {
        const char* what;
        float coolBonus;
        bool shield;
        int launches; // in 100 steps of 0.03 s with a base cooldown of 1 s
    };
    const Case cases[] = {
        {"base cooldown", 0, false, 2},
        {"cooldown halved by its bonus", -0.5f, false, 5},
        {"a barrier holds the clock", 0, true, 0},
    };
    for (const Case& c : cases) {
        CountingSkill skill;
        skill.basicInfo.CoolTime = 1;
        skill.CoolTime = c.coolBonus;
        skill.isShieldEquip = c.shield;
        skill.ResetTime();
        hero->skillList.assign(1, skill.SharedSelf());
        for (int i = 0; i < 100; ++i) hero->CheckSkill(0.03f);
        EXPECT_EQ(skill.launches, c.launches) << c.what;
        hero->skillList.clear();
    }
}

TEST_F(BonusTest, AfterTheBarrierBreaksTheClockResumesWhereItStood) {
    CountingSkill skill;
    skill.basicInfo.CoolTime = 1;
    skill.runTime = 0.3f;
    skill.isShieldEquip = true;
    hero->skillList.assign(1, skill.SharedSelf());
    for (int i = 0; i < 50; ++i) hero->CheckSkill(0.03f);
    EXPECT_FLOAT_EQ(skill.runTime, 0.3f);
    skill.isShieldEquip = false;
    for (int i = 0; i < 10; ++i) hero->CheckSkill(0.03f);
    EXPECT_EQ(skill.launches, 0);
    hero->CheckSkill(0.03f);
    EXPECT_EQ(skill.launches, 1) << "0.33 s after the break";
    EXPECT_FLOAT_EQ(skill.runTime, 1) << "a full cooldown follows";
    hero->skillList.clear();
}

} // namespace
