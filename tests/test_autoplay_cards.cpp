// The autoplay bot's card rule on a level-up offer: a skill it has that the pick evolves, then a skill
// it has, then a new weapon, then a new passive; the first card wins a tie.
#include "test_hud_fixture.h"

#include "app/root/AutoPlay.h"

using hud_test::HudTest;

TEST_F(HudTest, TheBotPicksEvolutionsThenOwnSkillsThenNewWeapons) {
    const auto actives = Ids(false, 3);
    const auto passives = Ids(true, 2);
    auto ownedEvolving = Learned(actives[0]);
    ownedEvolving->isCanUpgrade = true;
    auto ownedActive = Learned(actives[1]);
    auto ownedPassive = std::static_pointer_cast<PassiveSkill>(Learned(passives[0]));
    hero->skillList = {ownedEvolving, ownedActive};
    hero->passiveSkillList = {ownedPassive};
    auto newActive = Learned(actives[2]);
    auto newPassive = Learned(passives[1]);

    struct Case {
        std::vector<std::shared_ptr<BaseSkill>> offer;
        int pick;
    };
    const Case cases[] = {
        {{newPassive, newActive, ownedEvolving}, 2},
        {{newActive, ownedActive, newPassive}, 1},
        {{ownedPassive, newActive}, 0},
        {{newPassive, newActive}, 1},
        {{newPassive}, 0},
        {{}, -1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(AutoPlay::ChooseCard(cases[i].offer, hero), cases[i].pick) << "case " << i;
    // Without a hero every card is new: the first weapon wins.
    EXPECT_EQ(AutoPlay::ChooseCard({newActive, ownedActive}, nullptr), 0);
}
