// The skill model: figures, the critical roll, the cooldown clock, level steps and launches.
#include <cmath>

#include "engine/core/GameObject.h"
#include "hero/Player.h"
#include "skills/PassiveSkill.h"
#include "stage/StageController.h"
#include "test_skill_fixture.h"

namespace {
using skill_test::SkillTest;

// Checks the skill model from its arithmetic upwards: stat figures and the critical roll, then
// Init, the cooldown clock and stat rows, and at last level steps, evolution and launches. The
// arithmetic tests set fields on a bare BaseSkill, so the expected numbers can be worked out by
// hand. The later tests use table data and the manager, because levels need stat rows and launches
// need effectors. Launches are timed, so those tests advance game time with Run and count
// effectors through the manager's SkillCount.
class SkillModelTest : public SkillTest {};

// Each row ties a table field to its bonus field and to the function that combines them. They are
// pointers to members, so one loop can check five formulas and a function that reads the wrong
// field shows up under its name.
struct FigureCase {
    const char* name;
    float BasicInfo::*base;
    float BaseSkill::*bonus;
    float (BaseSkill::*figure)() const;
};

TEST_F(SkillModelTest, EveryFigureIsBasePlusBaseTimesBonus) {
    const FigureCase cases[] = {
        {"cool time", &BasicInfo::CoolTime, &BaseSkill::CoolTime, &BaseSkill::CalculateCoolTime},
        {"range", &BasicInfo::Scale, &BaseSkill::SkillRange, &BaseSkill::CalculateSkillRangeFigure},
        {"bullet speed", &BasicInfo::Speed, &BaseSkill::BulletSpeed, &BaseSkill::CalculateBulletSpeedFigure},
        {"holding", &BasicInfo::Holding, &BaseSkill::HoldingTime, &BaseSkill::CalculateHoldingTime},
        {"rotation", &BasicInfo::Rotaion, &BaseSkill::RotationSpeed, &BaseSkill::CalculateRotationSpeedFigure},
    };
    for (const auto& c : cases) {
        // A new skill for each row keeps the values set by the other rows out of the result.
        BaseSkill s;
        s.basicInfo.*c.base = 2.0f;
        // 2 + 2 * -0.25 = 1.5, and with the bonus 0.1 below it is 2 + 2 * 0.1 = 2.2. A negative
        // bonus is how a cooldown gets shorter.
        s.*c.bonus = -0.25f;
        EXPECT_FLOAT_EQ((s.*c.figure)(), 1.5f) << c.name;
        s.*c.bonus = 0.1f;
        EXPECT_FLOAT_EQ((s.*c.figure)(), 2.2f) << c.name;
    }
    BaseSkill s;
    s.basicInfo.Damage = 10;
    s.Damage = 0.3f;
    s.CriticalChance = 0; // never
    EXPECT_FLOAT_EQ(s.CalculateAttackFigure(), 13.0f);
    s.CriticalChance = 1; // always
    // 10 + 10 * 0.3 = 13, and a critical hit multiplies that by 1.5, giving 19.5.
    EXPECT_FLOAT_EQ(s.CalculateAttackFigure(), 19.5f);
    EXPECT_TRUE(s.IsCritical());
}

TEST_F(SkillModelTest, CriticalRollCompares100TimesTheChanceWithADrawOf1To99) {
    const float chances[] = {0.0f, 0.01f, 0.3f, 0.5f, 0.99f};
    for (float chance : chances) {
        int crits = 0;
        for (std::uint64_t seed = 1; seed <= 400; ++seed) {
            // The generator is seeded twice with the same value: once to learn the draw, once more
            // so that Critical() meets the same draw. This holds as long as Critical() takes
            // Range(1, 100) as its first draw.
            ef::Random::InitState(seed);
            const int draw = ef::Random::Range(1, 100);
            ASSERT_GE(draw, 1);
            ASSERT_LE(draw, 99);
            ef::Random::InitState(seed);
            BaseSkill s;
            s.CriticalChance = chance;
            const bool crit = s.Critical();
            // With a chance of 0.5 the draws 1 to 50 are critical and 51 to 99 are not, since
            // equality counts as a hit.
            EXPECT_EQ(crit, chance * 100 >= draw) << "chance " << chance << " draw " << draw;
            EXPECT_EQ(s.IsCritical(), crit);
            crits += crit;
        }
        if (chance == 0.0f) {
            EXPECT_EQ(crits, 0);
        }
        // 99 is at least as large as the highest draw, so a chance of 0.99 already hits each time.
        if (chance >= 0.99f) {
            EXPECT_EQ(crits, 400);
        }
    }
    // Each call rolls anew and overwrites the flag.
    BaseSkill s;
    s.CriticalChance = 0.5f;
    int changes = 0;
    bool last = s.Critical();
    for (int i = 0; i < 50; ++i) {
        s.CalculateAttackFigure();
        // The flag is read after each attack figure. If it were rolled once and kept, the number
        // of changes would stay 0.
        changes += s.bCritical != last;
        last = s.bCritical;
    }
    EXPECT_GT(changes, 5);
}

TEST_F(SkillModelTest, InitKeepsEarlierBonusesButResetsCountsAndClock) {
    auto info = Info("SKILL_DAGGER01");
    auto skill = SkillManager::Instance()->CreateSkill(info, false, -1);
    EXPECT_FALSE(skill->IsEquipSkill);
    EXPECT_EQ(skill->level, -1);
    // The fields get values that differ from what Init sets, so it is visible which ones it keeps
    // and which it overwrites.
    skill->Damage = 0.2f;
    skill->CoolTime = -0.5f;
    skill->CriticalChance = 0.1f;
    skill->Count = 7;
    skill->PenetRate = 4;
    skill->Init(*info);
    EXPECT_EQ(skill->level, 0);
    EXPECT_TRUE(skill->IsEquipSkill);
    EXPECT_FLOAT_EQ(skill->Damage, 0.2f);
    EXPECT_FLOAT_EQ(skill->CriticalChance, 0.1f);
    EXPECT_EQ(skill->Count, info->basicInfo.Count);
    EXPECT_EQ(skill->BaseCount, info->basicInfo.Count);
    EXPECT_EQ(skill->PenetRate, 1);
    EXPECT_EQ(skill->PrefabName, info->basicInfo.PrefabName);
    EXPECT_EQ(skill->SkillPrefabPath(), "Prefab/Skill/" + info->basicInfo.PrefabName);
    // The clock starts at the full cooldown, worked out with the kept bonus: base + base * -0.5 is
    // half of the base.
    EXPECT_FLOAT_EQ(skill->runTime, info->basicInfo.CoolTime * 0.5f);
    EXPECT_FLOAT_EQ(skill->CoolTimeAmount(), 1.0f);
    // CoolTimeAmount is the share still to wait. It starts at 1 and falls to 0.5 when half of the
    // time has passed.
    skill->AddTime(skill->runTime / 2);
    EXPECT_NEAR(skill->CoolTimeAmount(), 0.5f, 1e-5f);
    // A barrier stops the clock where it stands.
    skill->isShieldEquip = true;
    const float before = skill->runTime;
    skill->AddTime(5);
    EXPECT_FLOAT_EQ(skill->runTime, before);
    skill->isShieldEquip = false;
    // Taking the barrier away does not finish the cooldown; the time that was left still has to
    // run down.
    EXPECT_FALSE(skill->IsAffactable());
    // The step is 0.01 longer than the time left, and the clock must end at 0 and not at -0.01.
    skill->AddTime(before + 0.01f);
    EXPECT_TRUE(skill->IsAffactable());
    EXPECT_FLOAT_EQ(skill->runTime, 0);
}

TEST_F(SkillModelTest, ApplyAndUnApplyAreInverseAndPassivesAddOnlySkillFields) {
    SkillStatInfo r;
    r.Damage = 0.1f; r.CoolTime = -0.1f; r.Count = 2; r.PenetRate = 1; r.SkillRange = 0.2f;
    r.EvasionRate = 0.5f; r.Hp = 0.3f; r.LV = 1; r.BulletSpeed = 0.25f;
    BaseSkill s;
    // No Init has run on this skill, so its counts start from 0 and the sums equal the row's own
    // values.
    s.ApplyStat(r);
    EXPECT_FLOAT_EQ(s.Damage, 0.1f);
    EXPECT_EQ(s.Count, 2);
    EXPECT_EQ(s.PenetRate, 1);
    EXPECT_EQ(s.LV, 1);
    EXPECT_FLOAT_EQ(s.EvasionRate, 0); // carried, never applied
    // Taking back the same row must cancel it exactly, or bonuses would pile up when a row is
    // applied and removed repeatedly.
    s.UnApplyStat(r);
    EXPECT_FLOAT_EQ(s.Damage, 0);
    EXPECT_EQ(s.Count, 0);
    EXPECT_FLOAT_EQ(s.BulletSpeed, 0);

    PassiveSkill p;
    p.Damage = 0.1f; p.Hp = 0.5f; p.Count = 3; p.PenetRate = 2; p.EMoveSpeed = -1; p.CoolTime = -0.2f;
    BaseSkill t;
    // The source is a PassiveSkill here and not a stat row. Count and PenetRate, which a row does
    // add, must stay untouched along with Hp and EMoveSpeed.
    t.ApplyStat(p);
    EXPECT_FLOAT_EQ(t.Damage, 0.1f);
    EXPECT_FLOAT_EQ(t.CoolTime, -0.2f);
    EXPECT_FLOAT_EQ(t.Hp, 0);
    EXPECT_EQ(t.Count, 0);
    EXPECT_EQ(t.PenetRate, 0);
    EXPECT_FLOAT_EQ(t.EMoveSpeed, 0);
}

TEST_F(SkillModelTest, ActiveSkillTakesEntriesUpToTMinus3AndIsReadyToEvolveAtTMinus2) {
    auto info = Info("SKILL_DAGGER01");
    const int T = info->Trait_Change_Level;
    // A skill at level 0 enters the loop below only if 1 < T - 1, so a smaller T would leave the
    // level steps untested.
    ASSERT_GE(T, 3);
    auto skill = Learned("SKILL_DAGGER01");
    float expectedDamage = 0;
    // Penetration starts at 1 because that is what Init sets; the rows add to it.
    int expectedPenet = 1;
    // The hero raises it while level + 1 < T - 1.
    while (skill->level + 1 < T - 1) {
        EXPECT_FALSE(skill->isCanUpgrade);
        // The row is read before UpdateSkill because it is the one the next step applies, found in
        // AffectList at the index of the current level. With T = 5 the loop runs at levels 0, 1
        // and 2, applies entries 0 to 2 and ends at level 3, which is T - 2.
        auto stat = skill->CurrentSkillStatInfo();
        ASSERT_TRUE(stat) << "level " << skill->level;
        EXPECT_EQ(stat->ID, (*info->AffectList)[static_cast<std::size_t>(skill->level)]);
        expectedDamage += stat->Damage;
        expectedPenet += stat->PenetRate;
        skill->UpdateSkill();
    }
    EXPECT_EQ(skill->level, T - 2);
    EXPECT_TRUE(skill->isCanUpgrade);
    // CurrentLevel counts from 1 while level counts from 0, hence the difference of one.
    EXPECT_EQ(skill->CurrentLevel(), T - 1);
    EXPECT_FLOAT_EQ(skill->Damage, expectedDamage);
    EXPECT_EQ(skill->PenetRate, expectedPenet);
}

TEST_F(SkillModelTest, HeroEvolvesASkillOnThePickAfterItsLastLevel) {
    SkillManager* m = Manager();
    Player* hero = ef::World::Get().CreateGameObject("Hero")->AddComponent<Player>();
    StageController* stage = StageController::Instance();
    stage->player = hero;
    auto dagger = m->GetSkill("SKILL_DAGGER01");
    ASSERT_TRUE(hero->AcquireSkill(dagger));
    auto info = Info("SKILL_DAGGER01");
    const int T = info->Trait_Change_Level;
    // Learning gives level 0, so T - 2 picks reach level T - 2. With T = 5 these are three picks,
    // and the fourth one evolves the skill.
    for (int pick = 0; pick < T - 2; ++pick) hero->UpdateSkill(dagger);
    EXPECT_EQ(dagger->level, T - 2);
    EXPECT_TRUE(dagger->isCanUpgrade);
    // The skill must still be on offer at its last level, or the evolving pick could not be drawn.
    EXPECT_TRUE(m->IsExistSkill(dagger));
    // This pick takes the skill from both the hero and the offers, and puts its evolved forms on
    // the stage's evolution list, unlearned and in the order of Trait_List.
    hero->UpdateSkill(dagger); // the evolving pick
    EXPECT_TRUE(hero->skillList.empty());
    EXPECT_FALSE(m->IsExistSkill(dagger));
    std::vector<std::string> offered;
    for (const auto& s : stage->evolutionList) {
        offered.push_back(s->SkillID);
        EXPECT_FALSE(s->IsEquipSkill);
        EXPECT_EQ(s->level, -1);
    }
    EXPECT_EQ(offered, *info->Trait_List);
    // Picking an evolution learns it; one that evolves again joins the offers.
    auto evolved = stage->evolutionList.front();
    hero->UpdateSkill(evolved);
    ASSERT_EQ(hero->skillList.size(), 1u);
    EXPECT_EQ(hero->skillList.front(), evolved);
    EXPECT_EQ(evolved->level, 0);
    EXPECT_EQ(m->IsExistSkill(evolved), evolved->TraitChangeLevel() > 0);
    // The time scale is global, so it is set back to normal speed for the tests that follow.
    ef::Time::set_timeScale(1);
}

TEST_F(SkillModelTest, PassiveSkillLeavesTheOffersAtTMinus1) {
    SkillManager* m = Manager();
    auto passive = m->GetSkill("SKILL_DAMAGEUP");
    ASSERT_TRUE(passive);
    ASSERT_TRUE(std::dynamic_pointer_cast<PassiveSkill>(passive));
    const int T = Info("SKILL_DAMAGEUP")->Trait_Change_Level;
    const float first = passive->Damage; // the first level's bonus, from BASIC_INFO
    // A passive takes T - 1 steps, one more than an active skill. With T = 5 it is on offer at
    // levels 0 to 3 and gone at level 4.
    for (int i = 0; i < T - 1; ++i) {
        EXPECT_TRUE(m->IsExistSkill(passive)) << "level " << passive->level;
        passive->UpdateSkill();
    }
    EXPECT_EQ(passive->level, T - 1);
    EXPECT_TRUE(passive->isCanUpgrade);
    EXPECT_FALSE(m->IsExistSkill(passive));
    const float total = passive->Damage;
    EXPECT_GT(total, first);
    // An update at the last level must change neither the level nor the bonus.
    passive->UpdateSkill(); // nothing more
    EXPECT_EQ(passive->level, T - 1);
    EXPECT_FLOAT_EQ(passive->Damage, total);
}

TEST_F(SkillModelTest, LaunchPutsOutCountEffectorsOneTenthOfASecondApart) {
    SkillManager* m = Manager();
    auto skill = m->GetSkill("SKILL_DAGGER01");
    ASSERT_TRUE(skill);
    skill->SetCount(5);
    skill->OnAction();
    // The flag is set before any game time has passed, while later launches are still pending.
    EXPECT_TRUE(skill->isCreated);
    // One effector is out at the first check and one more at each check after it. The repeated 5
    // shows that no sixth launch follows.
    const std::uint64_t expected[] = {1, 2, 3, 4, 5, 5};
    Run(0.05f); // checks fall half-way between two launches: 0.05, 0.15, ...
    for (std::uint64_t e : expected) {
        EXPECT_EQ(m->SkillCount, e);
        Run(0.1f);
    }
}

TEST_F(SkillModelTest, LaunchRules) {
    struct Case {
        const char* name;
        int count;
        bool shield, nonCool, created, fireball4;
        std::uint64_t effectors;
        bool createdAfter;
    };
    // The last row starts with a count of 4. One effector goes out at once, then the barrage is
    // switched off before time runs, so the three pending launches do nothing and 1 remains.
    const Case cases[] = {
        {"shield skill launches one", 3, true, false, false, false, 1, true},
        {"count 0 launches nothing", 0, false, false, false, false, 0, false},
        {"permanent effector, once only", 3, false, true, true, false, 0, true},
        {"barrage off: pending launches skipped", 4, false, false, false, true, 1, true},
    };
    for (const auto& c : cases) {
        // A new manager for each row restarts SkillCount at 0, so the number checked belongs to
        // this row alone.
        SkillManager* m = Manager();
        auto skill = m->GetSkill("SKILL_DAGGER01");
        ASSERT_TRUE(skill);
        skill->SetCount(c.count);
        skill->isShieldSkill = c.shield;
        skill->isNonCoolTime = c.nonCool;
        skill->isCreated = c.created;
        skill->isFireball4Skill = c.fireball4;
        skill->isFireball4SkillEnable = c.fireball4;
        skill->OnAction();
        if (c.fireball4) skill->isFireball4SkillEnable = false; // barrage ends while timers are pending
        // Four launches a tenth of a second apart end after 0.3 seconds, so by 0.6 seconds a
        // surplus launch would have been counted.
        Run(0.6f);
        EXPECT_EQ(m->SkillCount, c.effectors) << c.name;
        EXPECT_EQ(skill->isCreated, c.createdAfter) << c.name;
    }
    // A barrier refuses launches outright.
    SkillManager* m = Manager();
    auto skill = m->GetSkill("SKILL_DAGGER01");
    skill->isShieldEquip = true;
    skill->OnAction();
    Run(0.3f);
    EXPECT_EQ(m->SkillCount, 0u);
}

} // namespace
