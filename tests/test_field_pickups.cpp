// Pickups on the field: a gem's hop and homing flight, the magnet, gold with the hero's bonus, the
// treasure and field boxes, and scenario gimmicks.
#include <gtest/gtest.h>

#include <vector>

#include "app/EventNames.h"
#include "engine/core/Random.h"
#include "stage/Box.h"
#include "stage/DropBox.h"
#include "stage/EatEffect.h"
#include "stage/Exp.h"
#include "stage/GimmickProp.h"
#include "stage/Gold.h"
#include "test_field_fixture.h"

namespace {

using field_test::FieldTest;

// The conversion to Vector2 leaves z out, so distances here are measured across the field in x and
// y only.
float Dist(ef::Vector3 a, ef::Vector3 b) { return ef::Vector2::Distance(a, b); }

// GetExp both starts the flight and returns the gem's worth, and it answers 0 until the flight is
// over. The flight has two legs of about `duration` seconds each, the hop and then the homing, and
// the test stops between them to check the state at the turn.
TEST_F(FieldTest, AGemHopsAwayThenFliesIntoTheHeroAndIsCollectedOnce) {
    // The bar is made far longer than the gem's worth, since a level gained here would empty the
    // bar and spoil the comparison with `before`.
    hero->maxExp = 1000;
    Exp* gem = props->GetParts<Exp>("Exp_Medium");
    ASSERT_TRUE(gem);
    // A gem taken straight from the pool is entered in the set of gems on the field by hand, so
    // that the check near the end can see the collection remove it.
    props->spawningExpObjectList.insert(gem);
    gem->transform()->set_position({2, 0, 0});
    const float before = hero->CurrentExp();

    EXPECT_FLOAT_EQ(gem->GetExp(hero), 4);
    EXPECT_FLOAT_EQ(gem->GetExp(hero), 0);  // already flying: ignored
    Run(gem->duration + 0.02f);
    // The hop ends `distance` further from the hero.
    EXPECT_NEAR(Dist(gem->transform()->position(), hero->transform()->position()), 2 + gem->distance, 0.05f);
    EXPECT_TRUE(gem->isMoving);
    // Experience is credited on arrival, not when GetExp returns its 4 at the start of the flight.
    EXPECT_FLOAT_EQ(hero->CurrentExp(), before);

    Run(gem->duration + 0.1f);
    EXPECT_FALSE(gem->gameObject()->activeSelf());
    EXPECT_FALSE(gem->isMoving);
    EXPECT_FLOAT_EQ(hero->CurrentExp(), before + hero->CalculateGetExp(4));
    EXPECT_FALSE(props->spawningExpObjectList.count(gem));
    EXPECT_FLOAT_EQ(gem->GetExp(hero), 4) << "a collected gem is ready for its next drop";
}

TEST_F(FieldTest, TheMagnetPullsEveryGemOnTheFieldAndOnlyThose) {
    // Forty gems arrive in this test, so the bar is long enough that none of them brings a level.
    hero->maxExp = 100000;
    std::vector<Exp*> gems;
    for (int i = 0; i < 40; ++i) {
        Exp* gem = props->GetRandomPickExp("NORMAL");
        ASSERT_TRUE(gem);
        // The gems stand from x = 3 to x = 6.9 at y = 2. The nearest is therefore sqrt(9 + 4),
        // about 3.61, from the hero, which is the lower bound checked after the first moments of
        // the hop.
        gem->transform()->set_position({3 + 0.1f * static_cast<float>(i), 2, 0});
        gems.push_back(gem);
    }
    // The event sets the gems flying and empties the set at once, before any frame runs.
    props->MagnetItemEvent();
    EXPECT_TRUE(props->spawningExpObjectList.empty());
    for (Exp* gem : gems) EXPECT_TRUE(gem->isMoving);

    // This gem is dropped after the event and enters the now empty set by itself. It must stay
    // where it is for the whole run, which shows that the pull is a single action and does not
    // linger.
    Exp* late = props->GetRandomPickExp("NORMAL");
    late->transform()->set_position({-3, 0, 0});
    Run(0.05f);
    for (Exp* gem : gems)  // each starts with a hop away from the hero
        EXPECT_GT(Dist(gem->transform()->position(), {}), ef::Vector2::Distance({3, 2}, {}) - 0.01f);
    Run(1.0f);
    for (Exp* gem : gems) EXPECT_FALSE(gem->gameObject()->activeSelf());
    EXPECT_FALSE(late->isMoving);
    EXPECT_TRUE(late->gameObject()->activeSelf());
    EXPECT_EQ(props->spawningExpObjectList.size(), 1u);
}

TEST_F(FieldTest, GoldAddsItsWorthWithTheHerosBonusCutToAnInteger) {
    int goldEvents = 0;
    struct Counter : ef::Behaviour {
        int* n = nullptr;
        void OnGold(const EventParam*) { ++*n; }
    };
    auto* counter = ef::World::Get().CreateGameObject("Counter")->AddComponent<Counter>();
    // OnGold writes through this pointer, so it has to be set before the event can be raised.
    counter->n = &goldEvents;
    EventManager::Instance()->AddEvent(EventNames::INGAME_GETGOLD_EVENT, counter, &Counter::OnGold);

    Gold* gold = props->GetParts<Gold>("Gold_Small");
    ASSERT_TRUE(gold);
    gold->getGold = 10;
    // With the bonus the gold is worth 10 * 1.25 = 12.5, and the fraction is dropped, hence the 12
    // below. A value that divided evenly would not show the cut.
    hero->ability.Gold = 0.25f;
    gold->transform()->set_position({1, 1, 0});
    // Here GetGold is the run's total, while on the gold piece it is the method that starts the
    // flight. Comparing the difference keeps the test free of the starting total.
    const int before = StageController::Instance()->GetGold;
    gold->GetGold(hero);
    gold->GetGold(hero);  // a second touch during the flight changes nothing
    Run(1.0f);
    EXPECT_EQ(StageController::Instance()->GetGold - before, 12);
    EXPECT_EQ(goldEvents, 1);
    EXPECT_FALSE(gold->gameObject()->activeSelf());
}

TEST_F(FieldTest, TheMagnetItemGoesBackToItsPoolExactlyOnce) {
    Prop* magnet = props->GetParts<Prop>("Magnet");
    ASSERT_TRUE(magnet);
    // Counted after the magnet has left the pool, so one return gives exactly one more. A second
    // return of the same object would give two more and could later hand it out twice.
    const std::size_t queued = Queued("Magnet");
    magnet->transform()->set_position({1, 0, 0});
    magnet->FollowPlayer(hero);
    Run(1.0f);
    EXPECT_FALSE(magnet->gameObject()->activeSelf());
    EXPECT_FALSE(magnet->gameObject()->destroyRequested());
    EXPECT_EQ(Queued("Magnet"), queued + 1);
}

TEST_F(FieldTest, ATreasureBoxGoesBackToItsPoolWhenTouched) {
    DropBox* box = props->GetParts<DropBox>("Box_Gold");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->boxTier, BoxTier::Gold);
    const std::size_t queued = Queued("Box_Gold");
    // The box is put away within this call; no frame has to pass before the checks.
    box->TriggerEvent();
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_EQ(Queued("Box_Gold"), queued + 1);
    EXPECT_FALSE(box->isOpen) << "a box put away is ready to be opened again";
}

TEST_F(FieldTest, AFieldBoxBreaksOnTheFirstHitAndDropsOneItemOfItsType) {
    Box* box = props->GetParts<Box>("FieldBox_Gold");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->itemDropType, ItemDropType::Gold);
    box->transform()->set_position({4, -2, 0});
    // Either size of gold may drop, so both queues are counted before the hit and the two
    // decreases are added: one small piece gives 1 + 0, one large piece 0 + 1.
    const std::size_t small = Queued("Gold_Small"), large = Queued("Gold_Large");

    // The result tells whether the hit counted. Half a point is enough to break the box, and the
    // far larger second hit is refused, so that a broken box cannot drop twice.
    EXPECT_TRUE(box->OnPlayerHit(0.5f, false));
    EXPECT_FALSE(box->OnPlayerHit(100, true));
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_EQ((small - Queued("Gold_Small")) + (large - Queued("Gold_Large")), 1u);

    std::vector<Gold*> golds;
    // Passing false leaves out the inactive copies waiting in the pool, so just the dropped piece
    // is found.
    props->propsPool->GetComponentsInChildren<Gold>(golds, false);
    ASSERT_EQ(golds.size(), 1u);
    EXPECT_NEAR(Dist(golds[0]->transform()->position(), {4, -2, 0}), 0, 1e-4f);

    Box* again = props->GetParts<Box>("FieldBox_Gold");
    EXPECT_FALSE(again->isBreak);
}

TEST_F(FieldTest, ScenarioGimmicksAppearNearTheHero) {
    // The upper bound is exclusive: 1 and 3 give one or two boxes an event, as the checks in the
    // loop expect.
    StageController::Instance()->CurrentApplyScenario.SpawnMin = 1;
    StageController::Instance()->CurrentApplyScenario.SpawnMax = 3;
    // The hero is moved well away from the origin, so that boxes placed around the origin would
    // fail the distance check.
    hero->transform()->set_position({10, -4, 0});
    // Ten rounds of at most two boxes take no more than 20 copies. The queue therefore never runs
    // dry, and its decrease equals the number spawned.
    for (int round = 0; round < 10; ++round) {  // within the 30 copies made ahead
        const EventParam param{{EventNames::KEY_Gimmick,
                                std::vector<RandomCreateObject<std::string>>{{"FieldBox_Wood", 1}}}};
        const std::size_t before = Queued("FieldBox_Wood");
        EventManager::Instance()->InvokeEvent(EventNames::GIMMICK_SPAWN_EVENT, &param);
        const std::size_t spawned = before - Queued("FieldBox_Wood");
        EXPECT_GE(spawned, 1u);
        EXPECT_LE(spawned, 2u);
    }
    std::vector<GimmickProp*> gimmicks;
    props->propsPool->GetComponentsInChildren<GimmickProp>(gimmicks, false);
    ASSERT_FALSE(gimmicks.empty());
    for (GimmickProp* g : gimmicks) {
        const float d = Dist(g->transform()->position(), {10, -4, 0});
        EXPECT_GE(d, 4.5f - 1e-3f);
        EXPECT_LE(d, 5.f + 1e-3f);
        EXPECT_TRUE(g->GetComponent<Box>()) << "the gimmick is the breakable box";
    }
}

} // namespace
