// The HUD page: skill rows that grow from the slot template, icons in order, cooldown overlays that
// follow the skill's cooldown (none for passives and skills without one), and labels driven by the
// run's events only while the page is open.
#include "test_hud_fixture.h"

#include "app/EventNames.h"
#include "stage/Enemy.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "ui/run/InGamePopup.h"
#include "ui/run/InGamePopupSkillFrame.h"

using hud_test::HudTest;

namespace {

InGamePopup* OpenHud(Player* hero) {
    return dynamic_cast<InGamePopup*>(UIManager::Instance()->ShowPage("InGamePopup", std::make_shared<InGamePopupData>(hero)));
}

bool Shows(const InGamePopupSkillFrame* slot) { return slot->gameObject()->activeSelf(); }
bool ShowsCooldown(const InGamePopupSkillFrame* slot) {
    return slot->skillCoolTimeAmount_img && slot->skillCoolTimeAmount_img->gameObject()->activeSelf();
}

} // namespace

TEST_F(HudTest, RowsGrowFromTheTemplateAndShowEverySkillInItsPlace) {
    const auto actives = Ids(false, 8);
    const auto passives = Ids(true, 3);
    for (const auto& id : actives) hero->skillList.push_back(Learned(id));
    for (const auto& id : passives) hero->passiveSkillList.push_back(std::static_pointer_cast<PassiveSkill>(Learned(id)));

    InGamePopup* hud = OpenHud(hero);
    ASSERT_NE(hud, nullptr);
    const std::size_t presentActive = 6; // slots authored in the page
    ASSERT_GT(actives.size(), presentActive);
    ASSERT_EQ(hud->activeSkillList.size(), actives.size());
    for (std::size_t i = 0; i < actives.size(); ++i) {
        const InGamePopupSkillFrame* slot = hud->activeSkillList[i];
        SCOPED_TRACE(actives[i]);
        EXPECT_TRUE(Shows(slot));
        EXPECT_EQ(slot->currentBaseSkill, hero->skillList[i]);
        EXPECT_EQ(slot->skillType, SkillType::Active);
        EXPECT_EQ(slot->skill_img->spriteName(), Icon(actives[i]));
        EXPECT_EQ(slot->gameObject()->transform()->parent(), hud->activeSkillListParent->transform());
        EXPECT_TRUE(ShowsCooldown(slot));
    }
    // A passive slot shows the passive of its position, without a cooldown overlay; the rest hide.
    for (std::size_t i = 0; i < hud->passiveSkillList.size(); ++i) {
        const InGamePopupSkillFrame* slot = hud->passiveSkillList[i];
        if (i < passives.size()) {
            EXPECT_TRUE(Shows(slot));
            EXPECT_EQ(slot->skillType, SkillType::Passive);
            EXPECT_EQ(slot->skill_img->spriteName(), Icon(passives[i]));
            EXPECT_FALSE(ShowsCooldown(slot));
        } else {
            EXPECT_FALSE(Shows(slot));
            EXPECT_EQ(slot->currentBaseSkill, nullptr);
        }
    }

    // A skill that made way for its evolution leaves no ghost slot behind.
    hero->skillList.erase(hero->skillList.begin() + 2);
    EventManager::Instance()->InvokeEvent(EventNames::After_SkillLevelUp_Event);
    EXPECT_EQ(hud->activeSkillList[2]->currentBaseSkill, hero->skillList[2]);
    EXPECT_FALSE(Shows(hud->activeSkillList.back()));
}

TEST_F(HudTest, TheCooldownOverlayFollowsTheSkillEveryFrame) {
    const auto ids = Ids(false, 2);
    auto timed = Learned(ids[0]);
    auto untimed = Learned(ids[1]);
    untimed->isNonCoolTime = true;
    hero->skillList = {timed, untimed};
    InGamePopup* hud = OpenHud(hero);
    ASSERT_NE(hud, nullptr);
    const InGamePopupSkillFrame* slot = hud->activeSkillList[0];
    EXPECT_FALSE(ShowsCooldown(hud->activeSkillList[1]));
    ASSERT_TRUE(ShowsCooldown(slot));

    // Paused, so only the test moves the skill's clock; the slot reads it each frame.
    ef::Time::set_timeScale(0);
    const float cool = timed->CalculateCoolTime();
    ASSERT_GT(cool, 0);
    for (float share : {0.75f, 0.3f, 0.0f}) {
        timed->runTime = cool * share;
        Frame();
        EXPECT_NEAR(slot->skillCoolTimeAmount_img->fillAmount, share, 1e-4f);
    }
}

TEST_F(HudTest, LabelsFollowTheRunOnlyWhileThePageIsOpen) {
    const char* events[] = {EventNames::INGAME_GETGOLD_EVENT, EventNames::After_SkillLevelUp_Event, EventNames::CLICK_GO_INGAME,
                            EventNames::BOSS_ARRIVAL_EVENT, EventNames::CHANGE_PLAYER_CAMERAMODE, EventNames::ENTER_INGAME_AFTER};
    std::vector<std::size_t> before;
    for (const char* name : events) before.push_back(EventManager::Instance()->ListenerCount(name));
    const std::size_t deathsBefore = Enemy::OnDeadEnemy.Count();

    InGamePopup* hud = OpenHud(hero);
    ASSERT_NE(hud, nullptr);
    stage->GetGold = 37;
    EventManager::Instance()->InvokeEvent(EventNames::INGAME_GETGOLD_EVENT);
    EXPECT_EQ(hud->getGold_label->text(), "37");
    stage->EnemyDeadCount = 12;
    Enemy::OnDeadEnemy.Invoke(); // the stage controller counts it first
    EXPECT_EQ(hud->enemyKillCount_label->text(), std::to_string(stage->EnemyDeadCount));
    EXPECT_NE(hud->enemyKillCount_label->text(), "0");
    EventManager::Instance()->InvokeEvent(EventNames::BOSS_ARRIVAL_EVENT);
    EXPECT_FALSE(hud->playerHpUi->activeSelf());
    EventManager::Instance()->InvokeEvent(EventNames::CHANGE_PLAYER_CAMERAMODE);
    EXPECT_TRUE(hud->playerHpUi->activeSelf());

    // Closed and gone: nothing on the bus or the death notification still points at it.
    ui->ClosePage();
    Frame();
    for (std::size_t i = 0; i < std::size(events); ++i)
        EXPECT_EQ(EventManager::Instance()->ListenerCount(events[i]), before[i]) << events[i];
    EXPECT_EQ(Enemy::OnDeadEnemy.Count(), deathsBefore);
}
