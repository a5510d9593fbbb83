// The bot's first visit to the lobby, through the real input path: it follows every heroes chapter,
// recruits and chooses the tutorial hero, takes the traits chapter, buys one trait level, then opens
// the stage selection and starts the first stage.
#include <gtest/gtest.h>

#include "app/QXPrefs.h"
#include "data/StringConstants.h"
#include "app/root/AutoPlayMenus.h"
#include "test_screens_fixture.h"
#include "stage/CurrentStage.h"
#include "ui/tutorial/TutorialChapters.h"

namespace {

using screens_test::ScreensTest;

// The bot's lobby steps run in the input phase, as the real bot's do, while a test wants them.
bool menusOn = false;

class AutoPlayMenusTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        StringConstants::StringTableInit(10);
        static bool hooked = false;
        if (!hooked) {
            hooked = true;
            ef::Engine::Get().AddHook(ef::Phase::Input, -100, [] {
                if (menusOn) AutoPlayMenus::InputStep();
            });
        }
        AutoPlayMenus::Reset();
        // What the application root does on the lobby's start button.
        EventManager::Instance()->AddEvent(EventNames::CLICK_GO_STAGESELECT, EventAction::Bind(CallbackKey::Tagged(this, 77), [](const EventParam*) {
            UIManager::Instance()->Show("StageSelectPopup", nullptr, true, false);
        }));
    }
    void TearDown() override {
        menusOn = false;
        ScreensTest::TearDown();
    }
    bool Started() const {
        for (const std::string& e : events_)
            if (e == "CLICK_GO_INGAME Stage01") return true;
        return false;
    }
};

TEST_F(AutoPlayMenusTest, TheFirstLobbyVisitPlaysEveryChapterBuysTheHeroAndATraitAndStartsStageOne) {
    ASSERT_NE(UIManager::Instance()->ShowPage("LobbyPage"), nullptr);
    menusOn = true;
    for (int frame = 0; frame < 30 * 90 && !Started(); ++frame) Step();
    menusOn = false;
    ASSERT_TRUE(Started()) << "top: " << (UIManager::Instance()->PopupNames().empty() ? "none" : UIManager::Instance()->PopupNames().back());
    for (const char* id : {TutorialChapters::HEROES_FIRSTIN, TutorialChapters::HEROES_BUY, TutorialChapters::HEROES_GET,
                           TutorialChapters::HEROES_EQUIP, TutorialChapters::ABILITY})
        EXPECT_TRUE(TableManager::Instance()->IsTutorialClear(id)) << id;
    EXPECT_TRUE(player_->IsOwnCharacter("1009"));
    EXPECT_EQ(player_->SelectedCharacterID(), "1009");
    EXPECT_EQ(player_->TotalAbilityLevel, 1);
    EXPECT_EQ(player_->GetUserAbilityData("ATTACK_UP")->Level, 1);
    EXPECT_EQ(player_->OwnGold(), startGold_ - 300 - 100);
    EXPECT_EQ(CurrentStage::ID(), "Stage01");
}

TEST_F(AutoPlayMenusTest, ALaterLobbyVisitGoesStraightToTheNextRun) {
    for (const char* id : {TutorialChapters::HEROES_FIRSTIN, TutorialChapters::HEROES_BUY, TutorialChapters::HEROES_GET,
                           TutorialChapters::HEROES_EQUIP, TutorialChapters::ABILITY})
        QXPrefs::SetBool(id, true);
    player_->MakeGold(-player_->OwnGold()); // nothing to spend
    ASSERT_NE(UIManager::Instance()->ShowPage("LobbyPage"), nullptr);
    EXPECT_EQ(AutoPlayMenus::NextPress(), "LobbyPage/Center/BtnStart");
    menusOn = true;
    for (int frame = 0; frame < 30 * 10 && !Started(); ++frame) Step();
    EXPECT_TRUE(Started());
    EXPECT_FALSE(player_->IsOwnCharacter("1009"));
}

} // namespace
