// The gems on the field live outside the physics world: the hero's pickup circle takes them by
// distance, and a crowded field merges its far gems without losing any experience.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/physics/Collider2D.h"
#include "stage/Exp.h"
#include "stage/PickupField.h"
#include "test_field_fixture.h"

namespace {

class PickupFieldTest : public field_test::FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        if (HasFatalFailure()) return;
        GiveHeroPickupCircle();
        hero->maxExp = 1e9f;
    }
    Exp* Drop(ef::Vector2 at, const char* rank = "NORMAL") {
        Exp* gem = props->GetRandomPickExp(rank);
        if (gem) gem->transform()->set_position({at.x, at.y, 0});
        return gem;
    }
};

TEST_F(PickupFieldTest, TheHerosPickupCircleTakesTheGemsItReaches) {
    Exp* inside = Drop({1.1f, 0});   // its circle meets the hero's
    Exp* outside = Drop({0, -1.3f});
    ASSERT_TRUE(inside && outside);
    EXPECT_FALSE(inside->GetComponent<ef::Collider2D>()) << "a gem has no collider of its own";
    Run(0.04f);  // two physics steps
    EXPECT_TRUE(inside->isMoving);
    EXPECT_FALSE(outside->isMoving);
    const float before = hero->CurrentExp();
    Run(1.f);
    EXPECT_FALSE(inside->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(hero->CurrentExp(), before + hero->CalculateGetExp(inside->baseExp));
    // The hero walks up to the other one.
    hero->transform()->set_position({0, -0.5f, 0});
    Run(0.04f);  // two physics steps
    EXPECT_TRUE(outside->isMoving);
}

TEST_F(PickupFieldTest, ACrowdedFieldMergesItsFarGemsAndLosesNoExperience) {
    ef::Random::InitState(5);
    std::vector<Exp*> nearGems;
    for (int i = 0; i < 20; ++i)
        nearGems.push_back(Drop({2.f + 0.2f * static_cast<float>(i % 10), -2.f - 0.3f * static_cast<float>(i / 10)}));
    for (int i = 0; i < 480; ++i) {
        const float a = ef::Random::Range(0.f, 6.2831853f), r = ef::Random::Range(10.f, 30.f);
        Drop({r * std::cos(a), r * std::sin(a)}, i % 40 == 0 ? "ELITE" : "NORMAL");
    }
    ExpFieldSet& field = props->spawningExpObjectList;
    ASSERT_EQ(field.size(), 500u);
    const double total = field.TotalExp();

    const int removed = props->pickupField().MergeFar(*props, {0, 0});
    EXPECT_GT(removed, 100);
    EXPECT_EQ(field.size(), 500u - static_cast<std::size_t>(removed));
    EXPECT_DOUBLE_EQ(field.TotalExp(), total);
    for (Exp* gem : nearGems) {
        EXPECT_TRUE(field.count(gem)) << "gems near the hero stay as they are";
        EXPECT_FLOAT_EQ(gem->exp, gem->baseExp);
    }
    // One gem per square far out; rich squares show a larger kind of gem.
    std::map<std::pair<int, int>, int> squares;
    int larger = 0;
    for (Exp* gem : field) {
        const ef::Vector3 p = gem->transform()->position();
        if (std::hypot(p.x, p.y) < PickupField::MERGE_DISTANCE) continue;
        ++squares[{static_cast<int>(std::floor(p.x / PickupField::MERGE_CELL)), static_cast<int>(std::floor(p.y / PickupField::MERGE_CELL))}];
        larger += gem->ObjectID != "Exp_Small";
        EXPECT_GE(gem->exp, gem->baseExp);
    }
    for (const auto& [square, n] : squares) EXPECT_EQ(n, 1);
    EXPECT_GT(larger, 10);
    // Below the threshold nothing more merges.
    EXPECT_EQ(props->pickupField().MergeFar(*props, {0, 0}), 0);

    // Every bit of it reaches the hero.
    const float before = hero->CurrentExp();
    props->MagnetItemEvent();
    Run(1.5f);
    EXPECT_FLOAT_EQ(hero->CurrentExp() - before, static_cast<float>(total));
    // A merged gem is an ordinary one again when it drops next.
    for (int i = 0; i < 50; ++i) {
        Exp* again = props->GetRandomPickExp("NORMAL");
        ASSERT_TRUE(again);
        EXPECT_FLOAT_EQ(again->exp, again->baseExp);
    }
}

TEST_F(PickupFieldTest, AScreenCarpetedWithGemsMergesToAFewAndKeepsTheNearOnesAndTheExperience) {
    // A swarm killed all around the hero: 400 gems inside the view, a handful right next to the hero.
    ef::Random::InitState(9);
    std::vector<Exp*> nearGems;
    for (int i = 0; i < 6; ++i) nearGems.push_back(Drop({1.4f + 0.08f * static_cast<float>(i), 0.5f}));
    for (int i = 0; i < 400; ++i) Drop({ef::Random::Range(-3.9f, 3.9f), ef::Random::Range(-6.9f, 6.9f)});
    ExpFieldSet& field = props->spawningExpObjectList;
    const ef::Vector2 half{3.94f, 7.f};
    ASSERT_GT(PickupField::CountInView(field, {0, 0}, half), 300u);
    const double total = field.TotalExp();
    const float before = hero->CurrentExp();

    // The physics steps do it by themselves, looking at what the camera shows.
    Run(0.6f);
    EXPECT_LE(PickupField::CountInView(field, {0, 0}, half), 150u);
    EXPECT_GT(PickupField::CountInView(field, {0, 0}, half), 30u) << "merged, not swept away";
    for (Exp* gem : nearGems) {
        EXPECT_TRUE(field.count(gem) || gem->isMoving) << "gems next to the hero are left as they are";
        EXPECT_FLOAT_EQ(gem->exp, gem->baseExp);
    }
    // Nothing lost: what the hero took and what the magnet pulls in add up to what fell.
    props->MagnetItemEvent();
    Run(1.5f);
    EXPECT_FLOAT_EQ(hero->CurrentExp() - before, static_cast<float>(total)) << "merged gems carry the whole sum";
}

} // namespace
