// The weighted picks behind every drop: the walk itself, gems by monster rank, items by box drop type
// (entries without a pool give their share away) and the treasure box tiers.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "app/ResManager.h"
#include "engine/core/Template.h"
#include "stage/DropBox.h"
#include "stage/Exp.h"
#include "stage/Prop.h"
#include "test_field_fixture.h"

namespace {

using field_test::FieldTest;
constexpr auto kNoSkip = [](int) { return false; };

TEST(FieldWeightedWalk, TakesTheFirstEntryThatReachesTheRemainingDraw) {
    struct Case { std::vector<float> weights; float random01; int expected; };
    const Case cases[] = {
        {{62, 33, 5}, 0.0f, 0},
        {{62, 33, 5}, 0.62f, 0},    // exactly on a boundary: the earlier entry
        {{62, 33, 5}, 0.63f, 1},
        {{62, 33, 5}, 0.96f, 2},
        {{6.2f, 3.3f, 0.5f}, 0.63f, 1},  // the same chances in other units
        {{0, 3}, 0.0f, 0},          // weight 0 only when the remaining draw is exactly 0
        {{0, 3}, 0.01f, 1},
        {{}, 0.5f, -1},              // nothing to choose
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickWeightedIndex(c.weights, c.random01, kNoSkip), c.expected) << "draw " << c.random01;
}

TEST(FieldWeightedWalk, ASkippedEntryGivesItsShareToTheNextOne) {
    const std::vector<float> w{50, 30, 20};
    auto skipFirst = [](int i) { return i == 0; };
    EXPECT_EQ(PickWeightedIndex(w, 0.1f, skipFirst), 1);  // would have been the first
    EXPECT_EQ(PickWeightedIndex(w, 0.7f, skipFirst), 1);
    EXPECT_EQ(PickWeightedIndex(w, 0.9f, skipFirst), 2);
    auto skipAll = [](int) { return true; };
    EXPECT_EQ(PickWeightedIndex(w, 0.5f, skipAll), -1);
}

TEST_F(FieldTest, GemsFollowTheirRanksWeightsAndJoinTheFieldSet) {
    std::map<std::string, int> normal, boss;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i) {
        Exp* gem = props->GetRandomPickExp("NORMAL");
        ASSERT_TRUE(gem);
        ++normal[gem->ObjectID];
        ASSERT_TRUE(props->spawningExpObjectList.count(gem));
        gem->ReturnObject();
        EXPECT_FALSE(props->spawningExpObjectList.count(gem));
    }
    for (int i = 0; i < 50; ++i) {
        Exp* gem = props->GetRandomPickExp("BOSS");
        ++boss[gem->ObjectID];
        gem->ReturnObject();
    }
    // Data/ExpDropInfo: NORMAL 88 / 11 / 1, BOSS always the boss gem.
    EXPECT_NEAR(normal["Exp_Small"] / double(kDraws), 0.88, 0.03);
    EXPECT_NEAR(normal["Exp_Medium"] / double(kDraws), 0.11, 0.03);
    EXPECT_EQ(boss["Exp_Boss"], 50);
    EXPECT_THROW(props->GetRandomPickExp("CHAMPION"), std::exception);
}

TEST_F(FieldTest, ItemDropsPassOverItemsWithoutAPool) {
    // A pool holder with only some of the "All" items: the others' shares go to the next pooled entry.
    ObjectPoolManager* partial = props->CreatePoolManager("PartialPool");
    for (const char* id : {"Potion", "Flash"})
        partial->AddPool(ResManager::Instance()->GetRawObjectWithType<ef::Template>(std::string("Prefab/Item/") + id), 2, id);
    props->propsPool = partial;
    std::map<std::string, int> seen;
    for (int i = 0; i < 400; ++i) {
        Prop* item = props->GetRandomItem(ItemDropType::All);
        ASSERT_TRUE(item);
        ++seen[GetRemoveCloneString(item->gameObject()->name)];
        partial->ReturnParts(item->gameObject());
    }
    EXPECT_EQ(seen.size(), 2u);
    // Gold_Small 34 falls through to Potion 24; Exp_Medium 14, Magnet 12, Freeze 9 fall to Flash 7.
    EXPECT_NEAR(seen["Potion"] / 400.0, 0.58, 0.07);
    EXPECT_NEAR(seen["Flash"] / 400.0, 0.42, 0.07);
}

TEST_F(FieldTest, AnItemDropThatIsAGemJoinsTheFieldSet) {
    for (int i = 0; i < 200; ++i) {
        Prop* item = props->GetRandomItem(ItemDropType::All);
        ASSERT_TRUE(item);
        if (Exp* gem = item->GetComponent<Exp>()) {
            EXPECT_TRUE(props->spawningExpObjectList.count(gem));
            return;
        }
    }
    FAIL() << "200 drops of the 'All' list brought no gem";
}

TEST_F(FieldTest, TreasureBoxTiersComeBronzeSilverGoldAtSixtyTwoThirtyThreeFive) {
    std::map<BoxTier, int> tiers;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        DropBox* box = props->GetRandomBox();
        ASSERT_TRUE(box);
        ++tiers[box->boxTier];
        props->ReturnProp(box->gameObject(), box->ObjectID);
    }
    EXPECT_NEAR(tiers[BoxTier::Bronze] / double(kDraws), 0.62, 0.03);
    EXPECT_NEAR(tiers[BoxTier::Silver] / double(kDraws), 0.33, 0.03);
    EXPECT_NEAR(tiers[BoxTier::Gold] / double(kDraws), 0.05, 0.015);
}

TEST_F(FieldTest, EveryPoolNamedByTheTablesIsBuilt) {
    for (const ItemResInfo& item : TableManager::Instance()->GetItemResInfoList())
        EXPECT_TRUE(props->propsPool->IsExistPool(item.ItemID)) << item.ItemID << " (" << item.PrefabPath << ")";
    EXPECT_EQ(props->propNameList.size(), 4u);  // Prefab/Deco/Meadow
    for (const std::string& deco : props->propNameList) EXPECT_TRUE(props->propsPool->IsExistPool(deco)) << deco;
}

} // namespace
