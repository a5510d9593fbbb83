// The hero the field sees: the one whose run started last, until it goes. With no hero on the field
// the field's calls find no one instead of reaching a hero that is gone.
#include <gtest/gtest.h>

#include "stage/Exp.h"
#include "stage/FieldHero.h"
#include "stage/Gold.h"
#include "test_field_fixture.h"
#include "test_hero.h"

namespace {

class FieldHeroTest : public field_test::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        if (HasFatalFailure()) return;
        GiveHeroPickupCircle();
    }
    // Destroys the hero and lets the frame end, when destroyed objects go.
    static void Remove(Player* going) {
        ef::Destroy(going->gameObject());
        Run(1.f / 60);
    }
};

TEST_F(FieldHeroTest, TheFieldSeesTheHeroWhoseRunStartedLastUntilItGoes) {
    EXPECT_EQ(FieldHero::Current(), hero);
    Player* next = test_env::MakeTestHero("Player");
    EXPECT_EQ(FieldHero::Current(), next);
    Remove(hero);
    EXPECT_EQ(FieldHero::Current(), next) << "an older hero going leaves the newer one on the field";
    Remove(next);
    EXPECT_EQ(FieldHero::Current(), nullptr);
}

TEST_F(FieldHeroTest, WithTheHeroGoneGemsMagnetsAndCoinsFindNoOne) {
    Remove(hero);
    ASSERT_EQ(FieldHero::Current(), nullptr);
    Exp* gem = props->GetRandomPickExp("NORMAL");
    ASSERT_TRUE(gem);
    gem->transform()->set_position({0.5f, 0, 0});  // where the hero's pickup circle was
    Run(0.05f);
    EXPECT_FALSE(gem->isMoving);
    props->MagnetItemEvent();
    EXPECT_FALSE(gem->isMoving);

    Gold* gold = props->GetParts<Gold>("Gold_Small");
    ASSERT_TRUE(gold);
    gold->getGold = 10;
    const int before = StageController::Instance()->GetGold;
    gold->GetItemEvent();
    EXPECT_EQ(StageController::Instance()->GetGold, before);
}

} // namespace
