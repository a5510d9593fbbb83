// The heroes and traits screens through the path a tap takes: buying a hero with enough and with too
// little gold (and what the confirmation shows for each answer of the purchase), choosing it,
// raising, lowering and resetting traits with their refunds, and the tutorial chapters that refuse
// buttons until they are complete.
#include <gtest/gtest.h>

#include "app/QXPrefs.h"
#include "data/StringConstants.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "test_screens_fixture.h"
#include "ui/lobby/HeroesPopup.h"
#include "ui/lobby/TraitsFrame.h"
#include "ui/lobby/TraitsPopup.h"
#include "ui/tutorial/TutorialChapters.h"
#include "ui/tutorial/TutorialPopup.h"

namespace {

using screens_test::ScreensTest;

// Works the heroes and traits screens by their buttons and compares three views of the result:
// what labels and sprites show, what the player controller holds, and what is left after the saves
// are read again. A test opens a screen with OpenHeroes or OpenTraits, presses things by path with
// Click or by position with Tap, and reads back with Text, Sprite, Shown and Level. Unfinished
// tutorial chapters change which buttons answer, so tests of ordinary use call CompleteChapters
// before they open a screen.
class HeroScreensTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        StringConstants::StringTableInit(10); // English
    }
    // Sets the done flags of five chapters straight in the preferences, without playing them. It
    // has to run before the screen opens: a heroes screen opened without it starts on the tutorial
    // hero and brings up a chapter.
    static void CompleteChapters() {
        for (const char* id : {TutorialChapters::HEROES_FIRSTIN, TutorialChapters::HEROES_BUY, TutorialChapters::HEROES_GET,
                               TutorialChapters::HEROES_EQUIP, TutorialChapters::ABILITY})
            QXPrefs::SetBool(id, true);
    }
    // A missing object or label gives a marker text with the path in it, so a wrong path shows up
    // in the failed comparison and not as a null access.
    std::string Text(const std::string& path) {
        ef::GameObject* go = Find(path);
        auto* label = go ? go->GetComponent<ef::UILabel>() : nullptr;
        return label ? label->text() : "<no label at " + path + ">";
    }
    std::string Sprite(const std::string& path) {
        ef::GameObject* go = Find(path);
        auto* sprite = go ? go->GetComponent<ef::UISprite>() : nullptr;
        return sprite ? sprite->spriteName() : "<no sprite at " + path + ">";
    }
    // Presses a position and not a named object, so whatever lies at that point gets the tap. Only
    // the script's text is asserted here; what the tap did is for the caller to check.
    void Tap(float x, float y) {
        std::string error;
        ASSERT_TRUE(ef::UIScript::StartText("tap " + std::to_string(x) + " " + std::to_string(y), "test", error)) << error;
        for (int i = 0; i < 10 && ef::UIScript::running(); ++i) Step();
        Step();
    }
    // The cast gives null when Show returns nothing or another kind of page, so callers assert on
    // the result. The half second of frames lets the screen settle before the first click.
    HeroesPopup* OpenHeroes() {
        auto* popup = dynamic_cast<HeroesPopup*>(UIManager::Instance()->Show("HeroesPopup", nullptr, true, false));
        Run(0.5f);
        return popup;
    }
    TraitsPopup* OpenTraits() {
        auto* popup = dynamic_cast<TraitsPopup*>(UIManager::Instance()->Show("TraitsPopup", nullptr, true, false));
        Run(0.5f);
        return popup;
    }
    bool Open(const char* name) const { return UIManager::Instance()->IsExistPopup(name); }
    int Level(const char* ability) { return player_->GetUserAbilityData(ability)->Level; }
    // A new controller's view of what was saved.
    void Reload() {
        // The three loads go together, because the checks after a reload cover gold, owned and
        // chosen heroes, and trait levels.
        player_->LoadInfoData();
        player_->LoadHeroData();
        player_->LoadAbility();
    }
};

TEST_F(HeroScreensTest, BuyingAHeroWithEnoughGoldSavesItAndChoosingItMovesTheMarker) {
    CompleteChapters();
    // The later figures rest on this start: 500 less the price of 300 leaves 200.
    ASSERT_EQ(startGold_, 500);
    HeroesPopup* heroes = OpenHeroes();
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(heroes->childHeroesFrames.size(), 10u) << "every released hero has a frame";
    EXPECT_EQ(heroes->SelectedCharacterID(), "1001") << "opens on the chosen hero";
    EXPECT_TRUE(Shown("HeroesPopup/BtnUsed"));
    // The hero is not owned yet, so the portrait is the _lock sprite; after the purchase the same
    // path must show the plain one.
    EXPECT_EQ(Sprite("HeroesPopup/Hero_1009/Portrait"), "Portrait/portrait_rook_lock");
    Shot("heroes");

    Click("HeroesPopup/Hero_1009");
    EXPECT_EQ(heroes->SelectedCharacterID(), "1009");
    EXPECT_EQ(Text("HeroesPopup/Card/Txt_Name"), "Rook");
    EXPECT_EQ(Text("HeroesPopup/Hp/Txt_Value"), "130");
    EXPECT_EQ(Text("HeroesPopup/Speed/Txt_Value"), "1.8");
    EXPECT_EQ(Text("HeroesPopup/BtnLock/Txt_Cost"), "300");
    EXPECT_TRUE(Shown("HeroesPopup/BtnLock"));
    EXPECT_FALSE(Shown("HeroesPopup/BtnUse"));

    Click("HeroesPopup/BtnLock");
    ASSERT_TRUE(Open("HeroesBuyPopup"));
    EXPECT_EQ(Text("HeroesBuyPopup/Txt_Price"), "300");
    Run(0.4f);
    Shot("heroes_buy");
    Click("HeroesBuyPopup/BtnBuy");
    EXPECT_FALSE(Open("HeroesBuyPopup"));
    EXPECT_TRUE(Open("GetCharacterPopup")) << "the new hero is presented";
    // One figure must be on and another off, since a popup showing all its figures would pass the
    // first check alone.
    EXPECT_TRUE(Shown("GetCharacterPopup/Hero_Rook"));
    EXPECT_FALSE(Shown("GetCharacterPopup/Hero_Aren"));
    EXPECT_EQ(player_->OwnGold(), 200);
    EXPECT_TRUE(player_->IsOwnCharacter("1009"));
    EXPECT_EQ(player_->SelectedCharacterID(), "1001") << "buying does not choose";
    // The heroes screen lies under the presentation and must already be redrawn, with the new gold
    // and the unlocked portrait.
    EXPECT_EQ(Text("HeroesPopup/GoldPill/Txt_Gold"), "200");
    EXPECT_EQ(Sprite("HeroesPopup/Hero_1009/Portrait"), "Portrait/portrait_rook");
    Run(0.5f);
    Shot("heroes_get");
    Click("GetCharacterPopup/BtnClose");
    EXPECT_FALSE(Open("GetCharacterPopup"));
    EXPECT_TRUE(Shown("HeroesPopup/BtnUse"));

    Click("HeroesPopup/BtnUse");
    EXPECT_EQ(player_->SelectedCharacterID(), "1009");
    EXPECT_TRUE(Shown("HeroesPopup/BtnUsed"));
    // The marker has to move and not be added: on for the new hero, off for the former one.
    EXPECT_TRUE(Shown("HeroesPopup/Hero_1009/Used"));
    EXPECT_FALSE(Shown("HeroesPopup/Hero_1001/Used"));

    // The values in memory have passed by now; reading the saves again shows that the purchase and
    // the choice were stored.
    Reload();
    EXPECT_EQ(player_->OwnGold(), 200);
    EXPECT_TRUE(player_->IsOwnCharacter("1009"));
    EXPECT_EQ(player_->SelectedCharacterID(), "1009");
    Click("HeroesPopup/BtnBack");
    EXPECT_FALSE(Open("HeroesPopup"));
}

// With 500 gold against a price of 1500 the lock button opens the notice in place of the
// confirmation, so the refusal comes before any purchase is offered.
TEST_F(HeroScreensTest, TooLittleGoldShowsTheNoticeAndBuysNothing) {
    CompleteChapters();
    HeroesPopup* heroes = OpenHeroes();
    ASSERT_NE(heroes, nullptr);
    Click("HeroesPopup/Hero_1002"); // 1500 gold
    Click("HeroesPopup/BtnLock");
    EXPECT_TRUE(Open("EnoughGoldPopup"));
    EXPECT_FALSE(Open("HeroesBuyPopup"));
    EXPECT_EQ(Text("EnoughGoldPopup/Txt"), "Not enough gold!");
    Run(0.3f);
    Shot("enough_gold");
    // No click closes the notice; the frames run here must be enough for it to leave.
    Run(2.0f);
    EXPECT_FALSE(Open("EnoughGoldPopup")) << "the notice goes by itself";
}

// Runs the three outcomes of a purchase from a table. Only the first changes anything: 500 - 300 =
// 200 gold and one more hero. The other two must leave both the gold and the hero list as they
// were.
TEST_F(HeroScreensTest, TheConfirmationShowsWhatThePurchaseCameTo) {
    struct Case {
        const char* hero;
        const char* why;
        int goldLeft;
        bool owned;
        bool newHeroShown;
        bool noticeShown;
    };
    const Case cases[] = {
        {"1009", "bought (300 gold)", 200, true, true, false},
        {"1002", "too little gold (1500)", 500, false, false, true},
        {"1001", "owned already", 500, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case needs a fresh player, or the 300 gold spent in the first would leave the next
        // ones starting from 200.
        SetUp();
        CompleteChapters();
        ASSERT_EQ(startGold_, 500);
        ASSERT_NE(OpenHeroes(), nullptr);
        // Counted before the purchase, so the later check is on growth: one for a hero bought,
        // none for a refused or repeated purchase.
        const std::size_t heroesBefore = player_->userCharacterDataList.size();
        // The confirmation opened straight away, as a stale heroes screen could open it.
        UIManager::Instance()->Show("HeroesBuyPopup", std::make_shared<HeroesUIData>(TableManager::Instance()->GetCharacterInfo(c.hero)), true, true);
        Run(0.5f);
        Click("HeroesBuyPopup/BtnBuy");
        EXPECT_FALSE(Open("HeroesBuyPopup"));
        EXPECT_EQ(Open("GetCharacterPopup"), c.newHeroShown);
        EXPECT_EQ(Open("EnoughGoldPopup"), c.noticeShown);
        EXPECT_EQ(player_->IsOwnCharacter(c.hero), c.owned);
        EXPECT_EQ(player_->userCharacterDataList.size(), heroesBefore + (c.newHeroShown ? 1 : 0));
        EXPECT_EQ(player_->OwnGold(), c.goldLeft);
        Reload();
        EXPECT_EQ(player_->OwnGold(), c.goldLeft) << "as saved";
        EXPECT_EQ(player_->IsOwnCharacter(c.hero), c.owned) << "as saved";
        TearDown();
    }
}

TEST_F(HeroScreensTest, TraitsRiseForTheirPriceAndLowerAndResetRefundEveryCoin) {
    CompleteChapters();
    TraitsPopup* traits = OpenTraits();
    ASSERT_NE(traits, nullptr);
    ASSERT_EQ(traits->traitsFrames.size(), 10u);
    // Attack: 100, 200, 350, ...
    EXPECT_EQ(traits->selectedTraitFrame->AbilityID(), "ATTACK_UP");
    EXPECT_EQ(Text("TraitsPopup/Trait01/Txt_Level"), "Lv. 0") << "not learnt yet";
    EXPECT_EQ(Text("TraitsPopup/BtnUp/Txt_Cost"), "100");
    Shot("traits");

    // One press and the state expected after it. The cost is the price of the level after the
    // current one, so it falls back when the level does.
    struct Press {
        const char* button;
        int level;
        int32_t gold;
        const char* cost;
    };
    // From 500 gold the first level costs 100 and leaves 400, the second costs 200 and leaves 200.
    // Lowering pays that 200 back, so gold is 400 again at level 1.
    for (const Press& p : {Press{"TraitsPopup/BtnUp", 1, 400, "200"}, Press{"TraitsPopup/BtnUp", 2, 200, "350"},
                           Press{"TraitsPopup/BtnDown", 1, 400, "200"}}) {
        SCOPED_TRACE(p.button);
        Click(p.button);
        EXPECT_EQ(Level("ATTACK_UP"), p.level);
        EXPECT_EQ(player_->OwnGold(), p.gold);
        EXPECT_EQ(Text("TraitsPopup/GoldPill/Txt_Gold"), std::to_string(p.gold));
        EXPECT_EQ(Text("TraitsPopup/BtnUp/Txt_Cost"), p.cost);
        EXPECT_EQ(Text("TraitsPopup/Card/Txt_Level"), std::to_string(p.level));
    }
    EXPECT_EQ(Text("TraitsPopup/Trait01/Txt_Level"), "Lv. 1");

    // Another trait, then one level too dear.
    Click("TraitsPopup/Trait02");
    EXPECT_EQ(traits->selectedTraitFrame->AbilityID(), "HP_UP");
    Click("TraitsPopup/BtnUp");
    const int32_t afterHp = player_->OwnGold();
    EXPECT_EQ(Level("HP_UP"), 1);
    EXPECT_LT(afterHp, 400);
    player_->MakeGold(-afterHp); // nothing left
    Click("TraitsPopup/BtnUp");
    EXPECT_TRUE(Open("EnoughGoldPopup"));
    EXPECT_EQ(Level("HP_UP"), 1);
    // Gives the gold notice time to go before the next click.
    Run(2.0f);

    Click("TraitsPopup/BtnReset");
    EXPECT_EQ(Level("ATTACK_UP"), 0);
    EXPECT_EQ(Level("HP_UP"), 0);
    // Gold was at 0 before the reset, so this is the refund alone. If the HP level cost p, afterHp
    // was 400 - p, and 500 - (400 - p) = 100 + p: the price of the attack level still held plus
    // that of the HP level.
    EXPECT_EQ(player_->OwnGold(), startGold_ - afterHp) << "every coin paid comes back";
    EXPECT_TRUE(Shown("TraitsPopup/ResetNotice"));
    EXPECT_EQ(Text("TraitsPopup/ResetNotice/Txt"), "All traits have been reset and your gold refunded.");
    Run(0.3f);
    Shot("traits_reset");
    Reload();
    EXPECT_EQ(player_->OwnGold(), startGold_ - afterHp);
    EXPECT_EQ(player_->TotalAbilityLevel, 0);
    Run(3.0f);
    EXPECT_FALSE(Shown("TraitsPopup/ResetNotice"));
    Click("TraitsPopup/BtnOk");
    EXPECT_FALSE(Open("TraitsPopup"));
}

// The chapter still counts as unfinished here, and with tutorial mode off its popup stays away, so
// what is tested is the refusal by the screen's own buttons.
TEST_F(HeroScreensTest, BeforeItsChapterIsCompleteTheTraitsScreenRefusesAllButRaising) {
    TutorialChapters::SetTutorialMode(false); // the chapter does not open by itself here
    TraitsPopup* traits = OpenTraits();
    ASSERT_NE(traits, nullptr);
    EXPECT_FALSE(Open("TutorialPopup"));
    Click("TraitsPopup/BtnUp");
    EXPECT_EQ(Level("ATTACK_UP"), 1) << "raising works during the tutorial";
    // Each of these clicks would leave a trace if it were accepted: a lower level, another
    // selected trait or a closed screen. The checks after them look for all three.
    Click("TraitsPopup/BtnDown");
    Click("TraitsPopup/BtnReset");
    Click("TraitsPopup/Trait03");
    Click("TraitsPopup/BtnOk");
    Click("TraitsPopup/BtnExit");
    EXPECT_EQ(Level("ATTACK_UP"), 1);
    EXPECT_EQ(traits->selectedTraitFrame->AbilityID(), "ATTACK_UP");
    EXPECT_TRUE(Open("TraitsPopup"));
}

TEST_F(HeroScreensTest, TheFirstHeroesChapterRefusesTapsBesideItsButtonAndBuysTheTutorialHero) {
    HeroesPopup* heroes = OpenHeroes();
    ASSERT_NE(heroes, nullptr);
    EXPECT_EQ(heroes->SelectedCharacterID(), "1009") << "the chapter is about the tutorial hero";
    // The chapter does not open in the same frame as the screen, so up to 30 frames, one second,
    // are allowed for it.
    for (int i = 0; i < 30 && !Open("TutorialPopup"); ++i) Step();
    ASSERT_TRUE(Open("TutorialPopup")) << "the chapter opens once the screen is (nearly) open";
    auto* tutorial = dynamic_cast<TutorialPopup*>(UIManager::Instance()->GetPage("TutorialPopup"));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->currentTutorialInfo.TutorialID, "Heroes_FirstIn");
    Tap(360, 900);
    Tap(360, 900);
    ASSERT_EQ(tutorial->textIndex, 2) << "text steps move on with a tap anywhere";
    Shot("chapter_heroes_buy_step");
    // The button step refuses a tap beside its highlighted button, even on another hero's frame.
    Tap(120, 800);
    Tap(600, 120);
    // An unchanged step, no purchase popup and the same selected hero together show that the taps
    // neither moved the chapter on nor reached the screen beneath it.
    EXPECT_EQ(tutorial->textIndex, 2);
    EXPECT_FALSE(Open("HeroesBuyPopup"));
    EXPECT_EQ(heroes->SelectedCharacterID(), "1009");
    Click("TutorialPopup/MaskButton");
    EXPECT_TRUE(Open("HeroesBuyPopup")) << "its button opens the purchase of the tutorial hero";
    // The one click does two things: it passes through to the purchase and it completes the
    // chapter.
    EXPECT_TRUE(TableManager::Instance()->IsTutorialClear("Heroes_FirstIn"));
}

} // namespace
