// The popups that end or interrupt a run: what the result popups credit (and the double gold an
// advertisement adds), the one continue of the first death, the treasure box and the boss banner.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "data/StringConstants.h"
#include "stage/CurrentStage.h"
#include "ui/TextIds.h"
#include "engine/input/Input.h"
#include "engine/ui/UILabel.h"
#include "skills/SkillManager.h"
#include "hero/Player.h"
#include "stage/Enemy.h"
#include "stage/StageController.h"
#include "test_screens_fixture.h"
#include "ui/run/InGameBossPopup.h"
#include "ui/run/InGameGetBoxPopup.h"
#include "ui/run/InGameResultClear.h"
#include "ui/run/InGameResultFail.h"
#include "ui/run/LevelUpSkillFrame.h"
#include "test_hero.h"

namespace {

using screens_test::ScreensTest;

// Puts a stage with known run gold and kills in place, opens the popups that end or interrupt a
// run, and checks gold, time scale, events and which popups remain. Some tests show a popup
// directly, others reach it through a hero's or monster's death. Opening a result popup already
// credits gold, so the amounts are checked before any button is clicked and again after the ad.
// The fixture's ad helpers must go in order: ads are started, a button asks for one, then it is
// finished as watched or closed early.
class ResultScreensTest : public ScreensTest {
protected:
    // Tests that restart the fixture in the middle come through here again, so the stage pointer
    // is fetched anew and the gold and kills return to 120 and 37. The base part runs first, as
    // the rest works on what it sets up.
    void SetUp() override {
        ScreensTest::SetUp();
        ASSERT_TRUE(CurrentStage::Set("Stage01"));
        stage_ = StageController::Instance();
        stage_->GetGold = 120;
        stage_->EnemyDeadCount = 37;
    }
    // A missing object or label gives a text naming the path instead of a null access, so a failed
    // comparison shows which widget was not found.
    std::string Text(const std::string& path) {
        ef::GameObject* go = Find(path);
        auto* label = go ? go->GetComponent<ef::UILabel>() : nullptr;
        return label ? label->text() : "<no label at " + path + ">";
    }
    StageController* stage_ = nullptr;
};

TEST_F(ResultScreensTest, ClearCreditsRunGoldAndBonusAndTheAdDoublesTheRunGold) {
    // Stage01 pays 500 on clearing; the run collected 120.
    struct Case {
        const char* name;
        bool adReady, watched;
        int32_t credited;
        const char* shown;
    };
    // Opening pays 120 + 500 = 620. A watched ad adds the run's 120 once more but not the bonus,
    // so 620 + 120 = 740; a declined or absent ad leaves 620.
    for (const Case& c : {Case{"watched", true, true, 740, "240"}, Case{"declined", true, false, 620, "120"},
                          Case{"no ad ready", false, false, 620, "120"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.adReady) StartAds();
        UIManager::Instance()->ShowPopup("InGameResult_Clear");
        // The ad button has not been clicked yet, so this amount is the same in all three cases.
        EXPECT_EQ(player_->OwnGold(), startGold_ + 620) << "run gold and clear bonus, saved at once";
        EXPECT_EQ(Text("InGameResult_Clear/Gold/Txt_Value"), "120");
        EXPECT_EQ(Text("InGameResult_Clear/Kills/Txt_Value"), "37");
        EXPECT_EQ(ef::Time::timeScale(), 0);
        Shot("clear");

        Click("InGameResult_Clear/BtnGold");
        if (c.adReady) FinishAd(c.watched);
        EXPECT_EQ(player_->OwnGold(), startGold_ + c.credited);
        if (!c.adReady) {
            // Nothing happens without an ad: the popup waits for the way home.
            EXPECT_TRUE(UIManager::Instance()->IsExistPopup("InGameResult_Clear"));
            Click("InGameResult_Clear/BtnHome");
        } else {
            auto* popup = dynamic_cast<InGameResultClear*>(UIManager::Instance()->GetPage("InGameResult_Clear"));
            EXPECT_EQ(popup, nullptr) << "the popup closes after the ad, watched or not";
        }
        // Both ways out, the end of the ad and the home button, must send this event exactly once.
        EXPECT_EQ(events_, std::vector<std::string>{"CLICK_GO_LOBBY"});
        EXPECT_EQ(ef::Time::timeScale(), 1);
        // A fresh player controller reads what was saved.
        PlayerController::Instance()->LoadInfoData();
        EXPECT_EQ(PlayerController::Instance()->OwnGold(), startGold_ + c.credited);
    }
}

TEST_F(ResultScreensTest, TheFirstDeathOffersOneContinueALaterOneOnlyTheWayHome) {
    StartAds();
    // The flag in the data marks the death as one that may still be continued: true shows the
    // continue button, false further down hides its group.
    UIManager::Instance()->Show("InGameResult_Fail", std::make_shared<InGameResultData>(true), true, true);
    EXPECT_TRUE(Shown("InGameResult_Fail/BtnContinue"));
    EXPECT_FALSE(Shown("InGameResult_Fail/HomeGroup"));
    EXPECT_EQ(player_->OwnGold(), startGold_ + 120) << "the run's gold so far";
    Shot("fail_first");

    // Closing the ad early keeps the popup; watching it resumes the run where it was.
    Click("InGameResult_Fail/BtnContinue");
    FinishAd(false);
    ASSERT_TRUE(UIManager::Instance()->IsExistPopup("InGameResult_Fail"));
    EXPECT_EQ(ef::Time::timeScale(), 0);
    Run(1.0f); // the next ad loads
    Click("InGameResult_Fail/BtnContinue");
    FinishAd(true);
    EXPECT_FALSE(UIManager::Instance()->IsExistPopup("InGameResult_Fail"));
    EXPECT_EQ(ef::Time::timeScale(), 1);
    EXPECT_TRUE(events_.empty()) << "a continue stays in the run";

    // The stage's gold is the run's total, not what came since the last popup. 120 of it was paid
    // at the first death, so this opening adds 80 and the player ends 200 above the start.
    stage_->GetGold = 200;
    UIManager::Instance()->Show("InGameResult_Fail", std::make_shared<InGameResultData>(false), true, true);
    EXPECT_FALSE(Shown("InGameResult_Fail/ContinueGroup"));
    EXPECT_TRUE(Shown("InGameResult_Fail/BtnHome"));
    EXPECT_EQ(player_->OwnGold(), startGold_ + 200) << "the run's gold is paid once: the later death adds what came after the continue";
    Shot("fail_later");
    Click("InGameResult_Fail/BtnHome");
    EXPECT_EQ(events_, std::vector<std::string>{"CLICK_GO_LOBBY"});
    EXPECT_EQ(ef::Time::timeScale(), 1);
    PlayerController::Instance()->LoadInfoData();
    EXPECT_EQ(PlayerController::Instance()->OwnGold(), startGold_ + 200) << "as saved";
}

TEST_F(ResultScreensTest, ARunsGoldIsCreditedOnceWhateverItsDeathsContinuesAndClear) {
    // Gold collected by each result popup's opening, and what the player holds afterwards.
    struct Popup {
        const char* name;
        int32_t runGold;
        int32_t gained; // player gold over the start, after the popup opened
    };
    StartAds();
    // The second column is the run's total at each opening, the third what the player then holds
    // above the start. The first death pays 121, the second with an unchanged total pays nothing,
    // the third pays 150 - 121 = 29, and the clear pays 190 - 150 = 40 plus the bonus of 500,
    // giving 690.
    for (const Popup& p : {Popup{"first death", 121, 121}, Popup{"second death", 121, 121}, Popup{"third death", 150, 150},
                           Popup{"clear", 190, 190 + 500}}) {
        SCOPED_TRACE(p.name);
        stage_->GetGold = p.runGold;
        const bool clear = std::string(p.name) == "clear";
        // The fail popup gets true at every death here, so that each one can be continued and the
        // same run goes on to the next row.
        UIManager::Instance()->Show(clear ? "InGameResult_Clear" : "InGameResult_Fail",
                                    std::make_shared<InGameResultData>(true), true, true);
        EXPECT_EQ(player_->OwnGold(), startGold_ + p.gained);
        // The clear popup is the last row and has no continue to click.
        if (clear) break;
        Run(1.0f); // the ad loads
        Click("InGameResult_Fail/BtnContinue");
        FinishAd(true);
        ASSERT_FALSE(UIManager::Instance()->IsExistPopup("InGameResult_Fail"));
    }

    // A new run starts its own account.
    TearDown();
    SetUp();
    // If the 190 already paid in the run before still counted, these 40 would not be credited in
    // full.
    stage_->GetGold = 40;
    UIManager::Instance()->Show("InGameResult_Fail", std::make_shared<InGameResultData>(false), true, true);
    EXPECT_EQ(player_->OwnGold(), startGold_ + 40);
}

TEST_F(ResultScreensTest, TheHerosFirstDeathOffersTheContinueAndALaterOneTheWayHome) {
    StartAds();
    // The stage has to know its hero and that no death has happened yet, because the popup is not
    // shown by the test here but follows from the hero's health.
    stage_->isFirstDie = true;
    Player* hero = test_env::MakeTestHero();
    stage_->player = hero;

    // The popup must be there as soon as the health is set, with no frame in between. This hit
    // goes below zero, while the later one lands exactly on zero; both count as death.
    hero->CurrentHp(-5); // the last hit
    ASSERT_TRUE(UIManager::Instance()->IsExistPopup("InGameResult_Fail"));
    EXPECT_TRUE(Shown("InGameResult_Fail/BtnContinue"));
    Click("InGameResult_Fail/BtnContinue");
    FinishAd(true);
    ASSERT_FALSE(UIManager::Instance()->IsExistPopup("InGameResult_Fail"));
    EXPECT_FLOAT_EQ(hero->CurrentHp(), hero->maxHP) << "the continue brings the hero back";
    EXPECT_TRUE(hero->isInvincibility);

    Run(3.5f); // the protection is over
    hero->CurrentHp(0);
    ASSERT_TRUE(UIManager::Instance()->IsExistPopup("InGameResult_Fail"));
    EXPECT_FALSE(Shown("InGameResult_Fail/ContinueGroup")) << "one continue per run";
    EXPECT_TRUE(Shown("InGameResult_Fail/BtnHome"));
    Click("InGameResult_Fail/BtnHome");
    EXPECT_EQ(events_, std::vector<std::string>{"CLICK_GO_LOBBY"});
}

TEST_F(ResultScreensTest, TheBossesDeathClearsTheStage) {
    struct Case {
        const char* rank;
        bool clears;
    };
    // The elite is the counter-example: the same death with another rank must leave the run going.
    for (const Case c : {Case{"ELITE", false}, Case{"BOSS", true}}) {
        SetUp();
        Enemy* monster = ef::World::Get().CreateGameObject("Monster")->AddComponent<Enemy>();
        monster->MonsterRank = c.rank;
        monster->EnemyDie();
        EXPECT_EQ(UIManager::Instance()->IsExistPopup("InGameResult_Clear"), c.clears) << c.rank;
        TearDown();
    }
}

// The cards in the box carry skills, so the skill manager is initialised on top of the stage
// setup, before a test opens a box.
class BoxScreenTest : public ResultScreensTest {
protected:
    void SetUp() override {
        ResultScreensTest::SetUp();
        SkillManager::Instance()->Init(false);
    }
    InGameGetBoxPopup* Open(BoxTier tier) {
        return dynamic_cast<InGameGetBoxPopup*>(
            UIManager::Instance()->Show("InGameGetBoxPopup", std::make_shared<InGameGetBoxData>(tier), true, true));
    }
    // Counts the frames that hold a skill; a frame without one adds nothing, so the result is the
    // number of cards dealt rather than the number of frames.
    static int Dealt(const InGameGetBoxPopup& box) {
        int n = 0;
        for (LevelUpSkillFrame* card : box.getSkillFrames) n += card->BaseSkillProperty() != nullptr;
        return n;
    }
    // The skills in frame order, with null for an empty frame. These are plain pointers that own
    // nothing and serve just to compare two hands by identity and position.
    static std::vector<BaseSkill*> Hand(const InGameGetBoxPopup& box) {
        std::vector<BaseSkill*> hand;
        for (LevelUpSkillFrame* card : box.getSkillFrames) hand.push_back(card->BaseSkillProperty().get());
        return hand;
    }
    // The tags read the other way round from what is on screen: "Open" is the shut box waiting for
    // a tap, "Close" the opened box showing its cards.
    static bool InState(const InGameGetBoxPopup& box, const char* tag) { return box.anim->GetCurrentAnimatorStateInfo().IsTag(tag); }
};

TEST_F(BoxScreenTest, TiersDealTheirCardsAndATierOfNoneClosesAtOnce) {
    struct Case { BoxTier tier; int cards; };
    for (const Case& c : {Case{BoxTier::Bronze, 1}, Case{BoxTier::Silver, 2}, Case{BoxTier::Gold, 3}}) {
        SCOPED_TRACE(InGameGetBoxPopup::GetSkillCount(c.tier));
        InGameGetBoxPopup* box = Open(c.tier);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Dealt(*box), c.cards);
        EXPECT_EQ(ef::Time::timeScale(), 0);
        // Clearing the stack stands in for a player's tap and must also let time run again, or the
        // next tier would start with the run still paused.
        UIManager::Instance()->ClearPopupStack();
        EXPECT_EQ(ef::Time::timeScale(), 1);
        Step();
    }
    // The returned pointer is not used, since the popup closes itself within the call; the popup
    // manager and the time scale tell the outcome.
    Open(BoxTier::None);
    EXPECT_FALSE(UIManager::Instance()->IsExistPopup("InGameGetBoxPopup"));
    EXPECT_EQ(ef::Time::timeScale(), 1) << "an invalid box must not leave the run paused";
}

TEST_F(BoxScreenTest, AWatchedUpgradeDealsOneCardMoreAndTheBoxOpensOnlyAfterTheAd) {
    StartAds();
    InGameGetBoxPopup* box = Open(BoxTier::Silver);
    ASSERT_NE(box, nullptr);
    // Time scale is 0 while the box is up, so its animation has to advance without game time to
    // reach the waiting state.
    Run(0.8f);
    ASSERT_TRUE(InState(*box, "Open"));
    Shot("box_wait");
    const std::vector<BaseSkill*> before = Hand(*box);

    Click("InGameGetBoxPopup/BtnUpgrade");
    ASSERT_TRUE(box->isPlayAD);
    // The handler is called directly, so the guard against opening during the ad has to sit in the
    // popup itself and not in what can be clicked.
    box->OnClickOpen(); // a tap on the box while the ad shows
    Run(0.5f);
    EXPECT_TRUE(InState(*box, "Open")) << "the box stays shut during the ad";
    FinishAd(true);
    EXPECT_EQ(Dealt(*box), 3);
    EXPECT_NE(Hand(*box), before) << "a fresh hand";
    // Gold would deal three cards as well, so this tells the extra card, 2 + 1, apart from a rise
    // in tier.
    EXPECT_EQ(box->currentBoxTier, BoxTier::Silver);

    Run(0.8f);
    Click("InGameGetBoxPopup/Img");
    Run(1.0f);
    ASSERT_TRUE(InState(*box, "Close")) << "opened, showing the cards";
    Shot("box_open");
    EXPECT_TRUE(UIManager::Instance()->IsExistPopup("InGameGetBoxPopup"));
    Click("InGameGetBoxPopup/Card2"); // any tap takes the cards
    EXPECT_FALSE(UIManager::Instance()->IsExistPopup("InGameGetBoxPopup"));
    EXPECT_EQ(ef::Time::timeScale(), 1);
}

TEST_F(ResultScreensTest, TheBossBannerWarnsThenClosesItselfWithoutPausing) {
    int ended = 0;
    // The callback holds a reference to the local counter, so it must be removed under the same
    // key before the test returns; otherwise a later call would write to a variable that is gone.
    StageController::Instance()->OnEndedBoss.Add(CallbackKey::Tagged(this, 1), [&ended] { ++ended; });
    UIManager::Instance()->Show("InGameBossPopup", nullptr, true, true);
    EXPECT_EQ(Text("InGameBossPopup/Txt_Boss"), StringConstants::GetString(TextIds::BOSS_ARRIVAL));
    EXPECT_EQ(ef::Time::timeScale(), 1);
    Run(1.5f);
    Shot("boss");
    EXPECT_TRUE(UIManager::Instance()->IsExistPopup("InGameBossPopup")) << "long enough to be seen";
    // Together with the run before, this makes 4.5 seconds. The two checks bound the banner's
    // life, still up at 1.5 and gone by 4.5, without fixing its exact length.
    Run(3.0f);
    EXPECT_FALSE(UIManager::Instance()->IsExistPopup("InGameBossPopup"));
    EXPECT_EQ(events_, std::vector<std::string>{"BOSS_ARRIVAL_END_EVENT"});
    EXPECT_EQ(ended, 1);
    StageController::Instance()->OnEndedBoss.RemoveAll(CallbackKey::Tagged(this, 1));
}

} // namespace
