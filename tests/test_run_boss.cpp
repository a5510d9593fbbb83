// The stage bosses over the real tables, templates and HUD page: their size, their own attack (a
// warning glow, then a summons, a charge or rings of shots), the data check of that attack and the
// health bar with their name while they live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/ResManager.h"
#include "data/DataChecker.h"
#include "data/StringConstants.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "stage/BossAttack.h"
#include "stage/BossShot.h"
#include "stage/CrowdSeparation.h"
#include "stage/Enemy.h"
#include "test_data_fixture.h"
#include "test_field_fixture.h"
#include "ui/UIData.h"
#include "ui/UIManager.h"
#include "ui/lobby/LocalizeLabel.h"
#include "ui/run/BossHealthBar.h"

namespace {

class BossTest : public field_test::StageRunFieldTest {
protected:
    // Stage04's boss on its own template, standing `x` units right of the hero and walking slowly.
    Enemy* Lich(float x) {
        auto tmpl = ef::Resources::Load<ef::Template>("Prefab/Monster/Boss_Lich");
        if (!tmpl) return nullptr;
        Enemy* boss = tmpl->Instantiate()->GetComponent<Enemy>();
        if (!boss || !boss->bossAttack) return nullptr;
        boss->moveSpeed = boss->applyMoveSpeed = 0.2f;
        boss->Init();
        boss->transform()->set_position({x, 0, 0});
        return boss;
    }
    // The directions (radians, sorted) from `from` to every shot in flight.
    static std::vector<float> ShotAngles(const BossAttack& attack, ef::Vector2 from) {
        std::vector<float> angles;
        attack.ForEachLiveShot([&](const BossShot& shot) {
            const ef::Vector2 d = ef::Vector2(shot.transform()->position()) - from;
            angles.push_back(std::atan2(d.y, d.x));
        });
        std::sort(angles.begin(), angles.end());
        return angles;
    }
    // True when the sorted angles split the circle into equal arcs.
    static ::testing::AssertionResult EvenlySpaced(const std::vector<float>& angles) {
        if (angles.size() < 2) return ::testing::AssertionFailure() << angles.size() << " shots";
        const float arc = 2 * std::numbers::pi_v<float> / static_cast<float>(angles.size());
        for (std::size_t i = 0; i < angles.size(); ++i) {
            const float next = i + 1 < angles.size() ? angles[i + 1] : angles[0] + 2 * std::numbers::pi_v<float>;
            if (std::abs(next - angles[i] - arc) > 0.02f)
                return ::testing::AssertionFailure() << "arc " << i << " is " << next - angles[i] << ", not " << arc;
        }
        return ::testing::AssertionSuccess();
    }
    // Frames until a whole volley is in flight (false after `seconds`).
    static bool RunUntilVolley(const BossAttack& attack, float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) {
            if (attack.LiveShots() == attack.shotCount * attack.shotRings) return true;
            Run(1.f / 60);
        }
        return false;
    }
    static int ActiveShotObjects() {
        int n = 0;
        for (BossShot* shot : ef::World::Get().FindObjectsOfType<BossShot>(true))
            if (shot->gameObject()->activeInHierarchy()) ++n;
        return n;
    }
};

} // namespace

TEST_F(BossTest, TheSlimeKingIsThreeMonstersWideWarnsThenCallsARingOfSlimes) {
    Enemy* slime = Spawn("Slime_Green");
    Enemy* boss = Spawn("Boss_SlimeKing");
    ASSERT_TRUE(slime && boss && boss->bossAttack);
    EXPECT_GE(CrowdSeparation::RadiusOf(*boss), 3.f * CrowdSeparation::RadiusOf(*slime));
    slime->KillEnemy();
    BossAttack& attack = *boss->bossAttack;
    boss->CurrHP = boss->maxHP * 100; // it must outlive the test's own skills: there are none, but be sure

    // Until its period is up it only chases; then it stands and glows through the warning.
    Run(attack.period - 0.2f);
    EXPECT_EQ(attack.phase(), BossAttack::Phase::Wait);
    EXPECT_EQ(attack.attacks(), 0);
    Run(0.4f);
    EXPECT_EQ(attack.phase(), BossAttack::Phase::Windup);
    const ef::Vector3 held = boss->transform()->position();
    Run(attack.windup * 0.5f);
    EXPECT_LT((ef::Vector2(boss->transform()->position()) - ef::Vector2(held)).magnitude(), 0.05f) << "it stands to warn";

    // The summons: a ring of slimes round the boss, all at once.
    const std::size_t before = monsters->LivingCount();
    Run(attack.windup * 0.5f + 0.1f);
    EXPECT_EQ(attack.attacks(), 1);
    EXPECT_EQ(monsters->LivingCount(), before + static_cast<std::size_t>(attack.summonCount));
    int near = 0;
    for (Enemy* e : monsters->spawnEnemyList)
        if (e != boss && e->gameObject()->name.rfind("Slime_Green", 0) == 0 &&
            ef::Vector2::Distance(e->transform()->position(), boss->transform()->position()) < attack.summonRadius + 1.5f)
            ++near;
    EXPECT_GE(near, attack.summonCount - 2);
}

TEST_F(BossTest, TheFrostWyrmChargesAtWhereTheHeroStood) {
    // Stage03's boss, on its own template.
    auto tmpl = ef::Resources::Load<ef::Template>("Prefab/Monster/Boss_FrostWyrm");
    ASSERT_TRUE(tmpl);
    Enemy* boss = tmpl->Instantiate()->GetComponent<Enemy>();
    ASSERT_TRUE(boss && boss->bossAttack);
    boss->moveSpeed = boss->applyMoveSpeed = 0.5f;
    boss->Init();
    boss->transform()->set_position({6, 0, 0});
    BossAttack& attack = *boss->bossAttack;
    Run(attack.period + attack.windup + 0.05f);
    ASSERT_EQ(attack.phase(), BossAttack::Phase::Rush);
    const float x0 = boss->transform()->position().x;
    Run(0.3f);
    // Far faster than its walk of half a unit a second, straight at the hero.
    EXPECT_LT(boss->transform()->position().x, x0 - attack.chargeSpeed * 0.3f * 0.7f);
}

TEST_F(BossTest, TheHealthBarNamesTheBossAndFollowsItsHealthWhileItLives) {
    ResManager::Instance()->Init();
    UIManager::Instance()->Init();
    UIManager::Instance()->ShowPage(ScreenNames::IN_GAME_POPUP, std::make_shared<InGamePopupData>(hero));
    std::vector<BossHealthBar*> bars = ef::World::Get().FindObjectsOfType<BossHealthBar>();
    ASSERT_EQ(bars.size(), 1u);
    BossHealthBar& bar = *bars.front();
    Run(0.1f);
    EXPECT_FALSE(bar.Shown()) << "no boss yet";

    Enemy* boss = Spawn("Boss_SlimeKing");
    ASSERT_TRUE(boss);
    Run(0.1f);
    EXPECT_TRUE(bar.Shown());
    EXPECT_EQ(bar.nameLabel->text(), StringConstants::GetString(72030)); // "Slime King" in the current language
    EXPECT_FALSE(bar.nameLabel->text().empty());
    // The name sits on a plate at least as wide as its text, so nothing on the field shows through.
    ASSERT_TRUE(bar.nameBack);
    EXPECT_GE(bar.nameBack->width, bar.nameLabel->printedSize().x);
    EXPECT_LE(bar.nameBack->width, BossHealthBar::NAME_PLATE_MAX);
    boss->CurrentHp(boss->MaxHp() * 0.25f);
    Run(0.05f);
    EXPECT_NEAR(bar.fill->fillAmount, 0.25f, 1e-3);

    boss->KillEnemy();
    Run(0.05f);
    EXPECT_FALSE(bar.Shown()) << "gone with the boss";
}

TEST_F(BossTest, TheLichWarnsThenFiresTwoEvenRingsOfShots) {
    Enemy* boss = Lich(6);
    ASSERT_TRUE(boss);
    BossAttack& attack = *boss->bossAttack;
    ASSERT_EQ(attack.attack, BossAttack::SHOTS);
    ASSERT_GE(attack.shotRings, 2);
    const int n = attack.shotCount;

    // The warning comes first: it stands and glows, and nothing flies yet.
    Run(attack.period + 0.1f);
    ASSERT_EQ(attack.phase(), BossAttack::Phase::Windup);
    EXPECT_EQ(attack.LiveShots(), 0);
    const ef::Vector2 at = boss->transform()->position();
    Run(attack.windup - 0.2f);
    EXPECT_EQ(attack.LiveShots(), 0) << "no shot before the warning is over";

    // The first ring: N shots, evenly round the boss, none of them straight at the hero.
    Run(0.15f);
    EXPECT_EQ(attack.attacks(), 1);
    Run(0.1f); // out of the boss a little, so that their directions show
    ASSERT_EQ(attack.LiveShots(), n);
    std::vector<float> first = ShotAngles(attack, at);
    EXPECT_TRUE(EvenlySpaced(first));
    const float towardsHero = std::numbers::pi_v<float>; // the hero stands left of the boss
    for (float a : first) EXPECT_GT(std::abs(std::remainder(a - towardsHero, 2 * std::numbers::pi_v<float>)), 0.1f);
    EXPECT_LT((ef::Vector2(boss->transform()->position()) - at).magnitude(), 0.05f) << "it holds still to fire";

    // The second ring fills the first one's gaps: together 2N evenly spaced shots.
    Run(attack.shotGap);
    ASSERT_EQ(attack.LiveShots(), 2 * n);
    EXPECT_TRUE(EvenlySpaced(ShotAngles(attack, at)));
    EXPECT_EQ(ActiveShotObjects(), 2 * n);

    // They fly out and go out after their range.
    Run(attack.shotRange / attack.shotSpeed + 0.2f);
    EXPECT_EQ(attack.LiveShots(), 0);
    EXPECT_EQ(ActiveShotObjects(), 0);
}

TEST_F(BossTest, AShotHurtsTheHeroOnceAsTheBossesDamageAndRespectsItsProtection) {
    Enemy* boss = Lich(6);
    ASSERT_TRUE(boss);
    BossAttack& attack = *boss->bossAttack;
    const RunSummary& summary = StageController::Instance()->summary;
    const std::size_t madeAhead = attack.ShotsMade();
    EXPECT_EQ(madeAhead, static_cast<std::size_t>(attack.shotCount * attack.shotRings)) << "a volley made at the start";
    const float volleyTime = attack.windup + attack.shotGap * static_cast<float>(attack.shotRings - 1);
    const float flight = attack.shotRange / attack.shotSpeed + 0.2f;

    struct Case {
        const char* name;
        bool protectedHero;
    };
    for (const Case& c : {Case{"protected", true}, Case{"open", false}}) {
        SCOPED_TRACE(c.name);
        hero->CurrHP = hero->maxHP;
        const float damageBefore = summary.damageBoss;
        const float monstersBefore = summary.damageMonsters, trapsBefore = summary.damageTraps;
        if (c.protectedHero) hero->SetInvincibility(attack.period + volleyTime + flight);
        ASSERT_TRUE(RunUntilVolley(attack, attack.period + volleyTime + 0.1f));
        const int volley = attack.LiveShots();
        // The shot aimed at the hero goes out on the touch, protected or not; the others fly on.
        const float reach = attack.shotSpeed > 0 ? 6.f / attack.shotSpeed + 0.5f : 0.f;
        float waited = 0;
        while (attack.LiveShots() == volley && waited < reach) {
            Run(1.f / 60);
            waited += 1.f / 60;
        }
        EXPECT_EQ(attack.LiveShots(), volley - 1);
        Run(0.3f); // through the hero's body and past it: still the one hit
        Run(flight);
        EXPECT_EQ(attack.LiveShots(), 0);
        if (c.protectedHero) {
            EXPECT_EQ(hero->CurrHP, hero->maxHP);
            EXPECT_EQ(summary.damageBoss, damageBefore);
        } else {
            // The one shot aimed at the hero lands once, at the damage a monster's hit of that size does.
            const float d = hero->CalculateDamageReceived(attack.shotDamage);
            EXPECT_NEAR(hero->maxHP - hero->CurrHP, d, 1e-3);
            EXPECT_NEAR(summary.damageBoss - damageBefore, d, 1e-3);
        }
        EXPECT_EQ(summary.damageMonsters, monstersBefore);
        EXPECT_EQ(summary.damageTraps, trapsBefore);
        hero->SetInvincibility(0);
        Run(0.05f);
    }
    EXPECT_EQ(attack.attacks(), 2);
    EXPECT_EQ(attack.ShotsMade(), madeAhead) << "the second volley reuses the first one's shots";
}

TEST_F(BossTest, ABossLeavingTheFieldTakesItsShotsWithIt) {
    Enemy* boss = Lich(6);
    ASSERT_TRUE(boss);
    BossAttack& attack = *boss->bossAttack;
    Run(attack.period + attack.windup + 0.05f);
    ASSERT_GT(attack.LiveShots(), 0);
    boss->gameObject()->SetActive(false);
    EXPECT_EQ(attack.LiveShots(), 0);
    EXPECT_EQ(ActiveShotObjects(), 0);
    const float hp = hero->CurrHP;
    Run(attack.shotRange / attack.shotSpeed + 0.5f);
    EXPECT_EQ(hero->CurrHP, hp) << "no shot of a gone boss hurts";

    // Back in a fresh fight, it reuses the same shots.
    const std::size_t made = attack.ShotsMade();
    boss->gameObject()->SetActive(true);
    boss->Init();
    Run(attack.period + attack.windup + 0.05f);
    EXPECT_EQ(attack.LiveShots(), attack.shotCount);
    EXPECT_EQ(attack.ShotsMade(), made);
}

TEST(BossAttackData, TheDataCheckRefusesARingOfShotsItCannotPlay) {
    // A good ring on the fixture's boss passes; each broken figure names the template file and the key.
    const nlohmann::json good = {{"type", "BossAttack"}, {"attack", "Shots"},  {"shotCount", 12},
                                 {"shotRings", 2},       {"shotSpeed", 3},     {"shotRange", 9},
                                 {"shotDamage", 10},     {"shotTemplate", "Prefab/Item/HitEffect"}};
    struct Case {
        const char* name;
        const char* key;
        nlohmann::json value;
        std::string problem;  // empty: passes
    };
    const std::vector<Case> cases = {
        {"good", "shotCount", 12, ""},
        {"no shots", "shotCount", 0, "must be a whole number from 1 to 48 (found 0)"},
        {"too many shots", "shotCount", 49, "must be a whole number from 1 to 48 (found 49)"},
        {"no speed", "shotSpeed", 0, "must be above 0 (found 0)"},
        {"backwards", "shotSpeed", -2.5, "must be above 0 (found -2.5)"},
        {"speed as text", "shotSpeed", "fast", "expected a number, found \"fast\""},
        {"no range", "shotRange", 0, "must be above 0 (found 0)"},
        {"four rings", "shotRings", 4, "must be a whole number from 1 to 3 (found 4)"},
        {"unknown kind", "attack", "Laser", "\"Laser\" is no boss attack (Charge, Summon, Shots)"},
        {"missing shot", "shotTemplate", "Prefab/Effect/NoSuchShot", "template \"Prefab/Effect/NoSuchShot\" not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_test::DataFixture fixture;
        fixture.Edit("Prefab/Monster/Boss", [&](nlohmann::json& t) {
            nlohmann::json attack = good;
            attack[c.key] = c.value;
            t["components"].push_back(attack);
        });
        std::ostringstream out;
        const int status = RunDataCheck(fixture.Root(), true, out);
        if (c.problem.empty()) {
            EXPECT_EQ(status, 0) << out.str();
            continue;
        }
        EXPECT_EQ(status, 1);
        const std::string line = "error: Prefab/Monster/Boss.json: M_BOSS: BossAttack." + std::string(c.key) + ": " + c.problem;
        EXPECT_NE(out.str().find(line), std::string::npos) << out.str();
    }
}

TEST_F(BossTest, EveryBossNameFitsTheBarOnOneLineInEveryLanguage) {
    ResManager::Instance()->Init();
    UIManager::Instance()->Init();
    UIManager::Instance()->ShowPage(ScreenNames::IN_GAME_POPUP, std::make_shared<InGamePopupData>(hero));
    std::vector<BossHealthBar*> bars = ef::World::Get().FindObjectsOfType<BossHealthBar>(true);
    ASSERT_EQ(bars.size(), 1u);
    ef::UILabel& label = *bars.front()->nameLabel;

    std::vector<int> names;
    for (const char* id : {"Boss_SlimeKing", "Boss_BoneLord", "Boss_FrostWyrm", "Boss_Lich", "Boss_EmberDragon"}) {
        auto tmpl = ef::Resources::Load<ef::Template>(std::string("Prefab/Monster/") + id);
        ASSERT_TRUE(tmpl) << id;
        ef::GameObject* go = tmpl->Instantiate();
        const BossAttack* attack = go->GetComponent<BossAttack>();
        ASSERT_TRUE(attack) << id;
        names.push_back(attack->nameText);
        ef::Destroy(go);
    }
    for (int language : {StringConstants::LANGUAGE_ENGLISH, StringConstants::LANGUAGE_KOREAN, StringConstants::LANGUAGE_THAI}) {
        StringConstants::StringTableInit(language);
        for (int text : names) {
            SCOPED_TRACE("language " + std::to_string(language) + ", text " + std::to_string(text));
            LocalizeLabel::Show(&label, text);
            EXPECT_FALSE(label.text().empty());
            EXPECT_TRUE(label.textFits()) << label.text();
            EXPECT_EQ(label.lineCount(), 1) << label.text();
            EXPECT_GE(label.finalFontSize(), label.fontSize * 4 / 5) << label.text() << " shrinks to be read";
        }
    }
    StringConstants::StringTableInit(StringConstants::LANGUAGE_ENGLISH);
}
