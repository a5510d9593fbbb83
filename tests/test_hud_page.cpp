// The HUD page: skill rows that grow from the slot template, icons in order, cooldown overlays that
// follow the skill's cooldown (none for passives and skills without one), and labels driven by the
// run's events only while the page is open.
#include "test_hud_fixture.h"

#include <algorithm>
#include <utility>

#include "app/EventNames.h"
#include "engine/audio/AudioManager.h"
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
// A slot's left and right edges in page units (the page spans -360 to 360 across).
std::pair<float, float> Span(const InGamePopup* hud, const InGamePopupSkillFrame* slot) {
    const auto* frame = slot->gameObject()->GetComponent<ef::UISprite>();
    ef::Vector3 corners[4];
    frame->GetWorldCorners(corners);
    const float unit = hud->transform()->lossyScale().x;
    const float origin = hud->transform()->position().x;
    float lo = 1e9f, hi = -1e9f;
    for (const ef::Vector3& c : corners) {
        lo = std::min(lo, (c.x - origin) / unit);
        hi = std::max(hi, (c.x - origin) / unit);
    }
    return {lo, hi};
}

// The shown slots of a row sit side by side in the hero's order: none covers another, all on one line.
void ExpectOneLineInOrder(const InGamePopup* hud, const std::vector<InGamePopupSkillFrame*>& row, std::size_t count) {
    float previousRight = -1e9f;
    float y = 0;
    for (std::size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        ASSERT_TRUE(Shows(row[i]));
        const auto [left, right] = Span(hud, row[i]);
        EXPECT_GE(left, previousRight - 0.5f);
        EXPECT_GE(left, -360.f);
        EXPECT_LE(right, 360.f);
        previousRight = right;
        const float slotY = row[i]->gameObject()->transform()->position().y;
        if (i == 0) y = slotY;
        EXPECT_FLOAT_EQ(slotY, y);
    }
}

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

TEST_F(HudTest, ASkillLearnedDuringTheRunShowsInItsOwnPlaceAtOnce) {
    const auto actives = Ids(false, 8);
    const auto passives = Ids(true, 4);
    hero->skillList.push_back(Learned(actives[0]));
    InGamePopup* hud = OpenHud(hero);
    ASSERT_NE(hud, nullptr);
    // Learned one by one, as level-ups do; each row is checked right after the event, before any
    // later frame could tidy it up.
    for (std::size_t n = 2; n <= actives.size(); ++n) {
        hero->skillList.push_back(Learned(actives[n - 1]));
        if (n - 2 < passives.size())
            hero->passiveSkillList.push_back(std::static_pointer_cast<PassiveSkill>(Learned(passives[n - 2])));
        EventManager::Instance()->InvokeEvent(EventNames::After_SkillLevelUp_Event);
        SCOPED_TRACE(std::to_string(n) + " skills");
        ExpectOneLineInOrder(hud, hud->activeSkillList, n);
        ExpectOneLineInOrder(hud, hud->passiveSkillList, hero->passiveSkillList.size());
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(hud->activeSkillList[i]->currentBaseSkill, hero->skillList[i]);
    }
}

TEST_F(HudTest, EveryRowStaysOneLineAcrossTheScreenAtAnyCount) {
    const auto actives = Ids(false, 12);
    const auto passives = Ids(true, 13);
    for (const auto& id : actives) hero->skillList.push_back(Learned(id));
    for (const auto& id : passives) hero->passiveSkillList.push_back(std::static_pointer_cast<PassiveSkill>(Learned(id)));
    InGamePopup* hud = OpenHud(hero);
    ASSERT_NE(hud, nullptr);
    Frame();
    ExpectOneLineInOrder(hud, hud->activeSkillList, actives.size());
    ExpectOneLineInOrder(hud, hud->passiveSkillList, passives.size());
    // The passive row stays below the active row, and both keep to the top of the screen.
    const float activeY = hud->activeSkillList[0]->gameObject()->transform()->position().y;
    const float passiveY = hud->passiveSkillList[0]->gameObject()->transform()->position().y;
    EXPECT_LT(passiveY, activeY);

    // Back to a few skills (a new run on the same page), the slots regain their full size.
    hero->skillList.resize(2);
    hero->passiveSkillList.resize(1);
    EventManager::Instance()->InvokeEvent(EventNames::After_SkillLevelUp_Event);
    EXPECT_FLOAT_EQ(hud->activeSkillList[0]->gameObject()->transform()->localScale().x, 1.f);
    ExpectOneLineInOrder(hud, hud->activeSkillList, 2);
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
    EXPECT_EQ(ef::AudioManager::Get().CurrentMusic(), InGamePopup::BOSS_MUSIC) << "the boss theme takes over";
    EventManager::Instance()->InvokeEvent(EventNames::CHANGE_PLAYER_CAMERAMODE);
    EXPECT_TRUE(hud->playerHpUi->activeSelf());

    // Closed and gone: nothing on the bus or the death notification still points at it.
    ui->ClosePage();
    Frame();
    for (std::size_t i = 0; i < std::size(events); ++i)
        EXPECT_EQ(EventManager::Instance()->ListenerCount(events[i]), before[i]) << events[i];
    EXPECT_EQ(Enemy::OnDeadEnemy.Count(), deathsBefore);
}
