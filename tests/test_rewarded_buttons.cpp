// The buttons that play a rewarded advertisement say when none is ready: greyed while no ad has
// loaded, and a press shows a short notice (in the player's language) that goes after two seconds of
// real time, while the screen keeps the run paused. Once an ad loads the button looks ready again,
// and the retry of a failed load runs while the screen is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "data/StringConstants.h"
#include "engine/core/Time.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"
#include "services/LocalAdNetwork.h"
#include "services/MediationManager.h"
#include "skills/SkillManager.h"
#include "stage/CurrentStage.h"
#include "stage/StageController.h"
#include "test_screens_fixture.h"
#include "ui/RewardedAdButton.h"
#include "ui/TextIds.h"
#include "ui/run/InGameGetBoxPopup.h"
#include "ui/UIData.h"

namespace {

using screens_test::ScreensTest;

class RewardedButtonsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ASSERT_TRUE(CurrentStage::Set("Stage01"));
        SkillManager::Instance()->Init(false);
    }
    // The ad network starts, but its loads fail (or bring nothing) until told otherwise.
    MediationManager* StartAdsThatDoNotLoad() {
        const MediationSettings s = TestAdSettings(1);
        settings_ = s;
        MediationManager* ads = MediationManager::Instance();
        ads->Init(s);
        Run(1);
        EXPECT_FALSE(ads->IsRewardedAdReady());
        return ads;
    }
    static RewardedAdButton* ButtonAt(const std::string& path) {
        ef::GameObject* go = Find(path);
        return go ? go->GetComponent<RewardedAdButton>() : nullptr;
    }
    MediationSettings settings_;
};

TEST_F(RewardedButtonsTest, EveryRewardedButtonShowsNotReadyAndANoticeUntilAnAdLoads) {
    struct Case {
        const char* screen;
        const char* button;
        std::function<void()> open;
        bool holdsRun = true; // the run's screens pause it; the lobby's have no run to hold
    };
    const Case cases[] = {
        {"SkillPopup", "SkillPopup/Btn_Reroll", [] { UIManager::Instance()->Show("SkillPopup", nullptr, true, true); }},
        {"InGameGetBoxPopup", "InGameGetBoxPopup/BtnUpgrade",
         [] { UIManager::Instance()->Show("InGameGetBoxPopup", std::make_shared<InGameGetBoxData>(BoxTier::Bronze), true, true); }},
        {"InGameResult_Fail", "InGameResult_Fail/BtnContinue",
         [] { UIManager::Instance()->Show("InGameResult_Fail", std::make_shared<InGameResultData>(true), true, true); }},
        {"InGameResult_Fail", "InGameResult_Fail/BtnGold", // after the continue was used
         [] { UIManager::Instance()->Show("InGameResult_Fail", std::make_shared<InGameResultData>(false), true, true); }},
        {"InGameResult_Clear", "InGameResult_Clear/BtnGold", [] { UIManager::Instance()->ShowPopup("InGameResult_Clear"); }},
        // the lobby's "start with five more levels" buttons
        {"StageSelectPopup", "StageSelectPopup/Window/StartButtons/BtnStartAd",
         [] { UIManager::Instance()->ShowPopup("StageSelectPopup"); }, false},
        {"LobbyPage_V2", "LobbyPage_V2/BtnStartAd", [] { UIManager::Instance()->ShowPage("LobbyPage_V2"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.button);
        TearDown();
        SetUp();
        StringConstants::StringTableInit(StringConstants::LANGUAGE_KOREAN);
        StartAdsThatDoNotLoad();
        c.open();
        Run(1.0f); // opening animations
        RewardedAdButton* button = ButtonAt(c.button);
        ASSERT_NE(button, nullptr) << "the template puts a RewardedAdButton on it";
        EXPECT_TRUE(button->ShowsNotReady());
        EXPECT_EQ(button->Notice(), nullptr);
        auto* face = button->gameObject()->GetComponent<ef::UIWidget>();
        ASSERT_NE(face, nullptr);
        const ef::Color greyed = face->color;
        EXPECT_LT(std::max({greyed.r, greyed.g, greyed.b}), 0.6f) << "the button's face is greyed";

        Click(c.button);
        ASSERT_TRUE(Shown(c.button)) << "nothing to watch: the screen stays";
        ef::GameObject* notice = button->Notice();
        ASSERT_NE(notice, nullptr) << "a press tells the player";
        auto* label = notice->GetComponentInChildren<ef::UILabel>();
        ASSERT_NE(label, nullptr);
        for (int language : {StringConstants::LANGUAGE_KOREAN, StringConstants::LANGUAGE_THAI, StringConstants::LANGUAGE_ENGLISH}) {
            StringConstants::StringTableInit(language);
            Step(0);
            EXPECT_EQ(label->text(), StringConstants::GetString(TextIds::AD_NOT_READY)) << language;
            std::string shot = c.button;
            for (char& ch : shot)
                if (ch == '/') ch = '-';
            Shot(shot + "-" + std::to_string(language));
        }
        if (c.holdsRun) EXPECT_EQ(ef::Time::timeScale(), 0.f) << "the screen still holds the run";
        Run(2.2f);
        EXPECT_EQ(button->Notice(), nullptr) << "the notice goes on real time";

        // The next retry loads an ad while the screen is open: the button looks ready.
        settings_.localNetwork.loadFailureRate = 0;
        LocalAdNetwork::Get().SetLocalSettings(settings_.localNetwork);
        for (int i = 0; i < 30 * 70 && button->ShowsNotReady(); ++i) Step();
        EXPECT_FALSE(button->ShowsNotReady());
        EXPECT_TRUE(MediationManager::Instance()->IsRewardedAdReady());
        EXPECT_GT(std::max({face->color.r, face->color.g, face->color.b}), 0.9f) << "and bright again";
        ef::Time::set_timeScale(1);
    }
}

} // namespace
