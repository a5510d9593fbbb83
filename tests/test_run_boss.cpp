// The stage bosses over the real tables, templates and HUD page: their size, their own attack (a
// warning glow, then a summons or a charge) and the health bar with their name while they live.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/ResManager.h"
#include "data/StringConstants.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "stage/BossAttack.h"
#include "stage/CrowdSeparation.h"
#include "stage/Enemy.h"
#include "test_field_fixture.h"
#include "ui/UIData.h"
#include "ui/UIManager.h"
#include "ui/run/BossHealthBar.h"

namespace {

class BossTest : public field_test::StageRunFieldTest {};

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
    boss->CurrentHp(boss->MaxHp() * 0.25f);
    Run(0.05f);
    EXPECT_NEAR(bar.fill->fillAmount, 0.25f, 1e-3);

    boss->KillEnemy();
    Run(0.05f);
    EXPECT_FALSE(bar.Shown()) << "gone with the boss";
}
