// The lobby screens: the stage selection's lock of all but the first three stages, starting a run
// plainly or five levels ahead after an advertisement, the carousel (which starts open stages only)
// and the gold label.
#include <gtest/gtest.h>

#include "data/StringConstants.h"
#include "engine/ui/UILabel.h"
#include "test_screens_fixture.h"
#include "stage/CurrentStage.h"
#include "ui/lobby/LobbyPage_V2.h"
#include "ui/lobby/StageSelectFrame.h"
#include "ui/lobby/StageSelectPopup.h"

namespace {

using screens_test::ScreensTest;

// Drives the stage selection popup and the lobby page by clicking widgets at their paths, then
// checks which buttons show, which events were sent and what state is left. The fixture's events_
// collects the events in order, so comparing the whole list also proves that nothing else was
// sent, and an empty list means no run started. Both screens are walked from the first stage to
// the fifth with the right button, since the lock is judged for the stage selected at that moment.
class LobbyScreensTest : public ScreensTest {
protected:
    // The text comes by value, so the caller's string stays as it was. The searched part must
    // occur in it: otherwise find gives npos and replace throws std::out_of_range, which fails the
    // test.
    static std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
        text.replace(text.find(what), what.size(), with);
        return text;
    }
    StageSelectPopup* OpenSelection() {
        return dynamic_cast<StageSelectPopup*>(UIManager::Instance()->Show("StageSelectPopup", nullptr, true, false));
    }
};

TEST_F(LobbyScreensTest, OnlyTheFirstThreeStagesOfferTheStartButtons) {
    StageSelectPopup* popup = OpenSelection();
    ASSERT_NE(popup, nullptr);
    // This has to stop the test on a mismatch, because the loop below indexes the list up to 4.
    ASSERT_EQ(popup->stageIdList.size(), 5u) << "the shipped stages without the tutorial";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(popup->SelectedStageIndex(), i);
        EXPECT_EQ(popup->SelectedStageInfoID, popup->stageIdList[static_cast<std::size_t>(i)]);
        EXPECT_EQ(Shown("StageSelectPopup/BtnStart"), i < 3);
        EXPECT_EQ(Shown("StageSelectPopup/BtnStartAd"), i < 3);
        EXPECT_EQ(Shown("StageSelectPopup/LockBtn"), i >= 3);
        EXPECT_EQ(Shown("StageSelectPopup/Lock"), i >= 3);
        // Clicking after the checks lets pass i look at stage i. The fifth click comes when the
        // last stage is already selected and must change nothing.
        Click("StageSelectPopup/BtnRight");
    }
    EXPECT_EQ(popup->SelectedStageIndex(), 4) << "the last stage stays selected";

    // It always opens on the first stage again.
    popup = OpenSelection();
    EXPECT_EQ(popup->SelectedStageInfoID, "Stage01");
    EXPECT_TRUE(Shown("StageSelectPopup/BtnStart"));
}

TEST_F(LobbyScreensTest, StartingARunAtOnceOrFiveLevelsAheadAfterAnAd) {
    struct Case {
        const char* name;
        const char* button;
        bool ads, watched;
        std::vector<std::string> events;
        bool flag;
    };
    // One click to the right leads from the first stage to the second, hence Stage02 in the event.
    const std::vector<std::string> started{"Entry_InGame_Event", "CLICK_GO_INGAME Stage02"};
    for (const Case& c : {Case{"plain start", "StageSelectPopup/BtnStart", false, false, started, false},
                          Case{"ad watched", "StageSelectPopup/BtnStartAd", true, true, started, true},
                          Case{"ad closed early", "StageSelectPopup/BtnStartAd", true, false, {}, false},
                          Case{"no ad ready", "StageSelectPopup/BtnStartAd", false, false, {}, false}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh screen, event list and ad state. The framework has already run
        // SetUp once and will run TearDown at the end, so tearing down first keeps the two paired.
        TearDown();
        SetUp();
        if (c.ads) StartAds();
        ASSERT_NE(OpenSelection(), nullptr);
        Click("StageSelectPopup/BtnRight");
        Click(c.button);
        if (std::string(c.button).ends_with("Ad")) {
            // An ad start closes the selection; with no video ready it stays, and its button says so.
            EXPECT_EQ(UIManager::Instance()->IsExistPopup("StageSelectPopup"), !c.ads);
            if (c.ads) FinishAd(c.watched);
        }
        EXPECT_EQ(events_, c.events);
        EXPECT_EQ(CurrentStage::IsSawStartLevelAD(), c.flag);
        if (!c.events.empty()) EXPECT_EQ(CurrentStage::ID(), "Stage02");
    }
}

TEST_F(LobbyScreensTest, TheCarouselStartsOnlyOpenStagesAndTheGoldLabelFollowsThePlayer) {
    auto* page = dynamic_cast<LobbyPage_V2*>(UIManager::Instance()->ShowPage("LobbyPage_V2"));
    ASSERT_NE(page, nullptr);
    StageSelectFrame* frame = page->stageSelectFrame;
    ASSERT_NE(frame, nullptr);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frame->CurrentIndex(), i);
        EXPECT_EQ(Shown("LobbyPage_V2/BtnStart"), i < 3);
        EXPECT_EQ(Shown("LobbyPage_V2/BtnStartAd"), i < 3);
        EXPECT_EQ(Shown("LobbyPage_V2/LockBtn"), i >= 3);
        Click("LobbyPage_V2/BtnRight");
    }
    Click("LobbyPage_V2/BtnRight");
    Run(1.0f);
    EXPECT_EQ(frame->CurrentIndex(), 4);
    // The frame moves 740 to the left for each stage, so index 4 rests at -2960. The second of
    // running before this lets the slide come to rest.
    EXPECT_FLOAT_EQ(frame->transform()->localPosition().x, -740.f * 4);
    // A locked stage says which clear opens it.
    auto* hint = Find("LobbyPage_V2/LockBtn/Back/Label")->GetComponent<ef::UILabel>();
    // The fifth stage is selected here, and its hint names the one before it, Stage04, with the
    // name put in place of {0}.
    EXPECT_EQ(hint->text(), ReplaceFirst(StringConstants::GetString(StageSelectPopup::LOCK_HINT_TEXT), "{0}",
                                         StringConstants::GetString(TableManager::Instance()->GetStageInfo("Stage04")->NameText)));
    Shot("lobby_v2_lock_hint");
    // A locked stage starts nowhere, not even through the handlers themselves.
    page->OnClickInGame();
    page->OnClickInGameWithAD();
    EXPECT_TRUE(events_.empty());
    // Two steps back from index 4 give index 2, the last open stage, which is why the event names
    // Stage03.
    for (int i = 0; i < 2; ++i) Click("LobbyPage_V2/BtnLeft");
    Click("LobbyPage_V2/BtnStart");
    EXPECT_EQ(events_, (std::vector<std::string>{"Entry_InGame_Event", "CLICK_GO_INGAME Stage03"}));

    auto* gold = Find("LobbyPage_V2/Txt_Gold")->GetComponent<ef::UILabel>();
    EXPECT_EQ(gold->text(), std::to_string(startGold_) + "G");
    // No frame runs between this call and the next check, so the label has to follow within the
    // call itself.
    player_->MakeGold(250);
    EXPECT_EQ(gold->text(), std::to_string(startGold_ + 250) + "G");
}

} // namespace
