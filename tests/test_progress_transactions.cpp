// Rewards and purchases are all or nothing: a process that dies while the clear popup credits the
// stage keeps all of the gold and the opened stage or none of it; a hero purchase cut off after its
// tutorial chapter was recorded opens the chapter flow again where it stopped; clearing a stage opens
// the next one and a locked stage says which clear opens it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "app/QXPrefs.h"
#include "data/StringConstants.h"
#include "engine/ui/UILabel.h"
#include "hero/SaveDocuments.h"
#include "stage/CurrentStage.h"
#include "stage/StageController.h"
#include "test_fork.h"
#include "test_screens_fixture.h"
#include "ui/lobby/HeroesPopup.h"
#include "ui/lobby/StageSelectPopup.h"
#include "ui/tutorial/TutorialChapters.h"
#include "ui/tutorial/TutorialPopup.h"

namespace {

using screens_test::ScreensTest;

class TransactionsTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        StringConstants::StringTableInit(10); // English
    }
    // Runs `body` in a child process that dies at the moment the player data is about to be
    // written for the `dieAt`-th time (after the writes before it are on disk); the child ends with
    // status 7 when it gets through `body` alive. Returns the child's exit status.
    int RunChildDyingAtWrite(int dieAt, const std::function<void()>& body) {
        Settle(); // nothing of the parent's start-up is still waiting to be written
        const pid_t child = test_fork::ForkChild();
        if (child == 0) {
            auto writes = std::make_shared<int>(0);
            DataStoreImpl::OnChangedOwnGold.Add(CallbackKey::Tagged(this, 1), [writes, dieAt](int32_t) {
                if (++*writes == dieAt) _exit(0);
            });
            body();
            _exit(7);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        return WEXITSTATUS(status);
    }
    // The game started again on the files the child left.
    void Restart() {
        ef::Prefs::Close();
        ef::Prefs::Open(dir_ / "prefs.db");
        store_.reset();
        PlayerController::Instance()->userCharacterDataList.clear();
        player_ = Start();
    }
    std::string Text(const std::string& path) {
        ef::GameObject* go = Find(path);
        auto* label = go ? go->GetComponent<ef::UILabel>() : nullptr;
        return label ? label->text() : "<no label at " + path + ">";
    }
    bool Open(const char* name) const { return UIManager::Instance()->IsExistPopup(name); }
    TutorialPopup* Chapter() { return dynamic_cast<TutorialPopup*>(UIManager::Instance()->GetPage("TutorialPopup")); }
    // Waits for the tutorial popup and answers the chapter it shows ("" when none opens).
    std::string WaitForChapter() {
        for (int i = 0; i < 60 && !Open("TutorialPopup"); ++i) Step();
        TutorialPopup* t = Chapter();
        return t ? t->currentTutorialInfo.TutorialID : std::string();
    }
    // Taps through the text steps of the chapter shown, then presses its highlighted button.
    void PlayChapterStep() {
        TutorialPopup* t = Chapter();
        ASSERT_NE(t, nullptr);
        const auto& steps = t->currentTutorialInfo.TutorialTextList;
        ASSERT_LT(t->textIndex, static_cast<int>(steps.size()));
        if (steps[static_cast<std::size_t>(t->textIndex)].EventMethodName.empty()) Click("TutorialPopup/Blocker");
        else Click("TutorialPopup/MaskButton");
        Step();
    }
    void PlayChapterToItsButton() {
        for (int i = 0; i < 8; ++i) {
            TutorialPopup* t = Chapter();
            ASSERT_NE(t, nullptr);
            if (!t->currentTutorialInfo.TutorialTextList[static_cast<std::size_t>(t->textIndex)].EventMethodName.empty()) return;
            PlayChapterStep();
        }
    }
    void OpenHeroes() {
        UIManager::Instance()->Show("HeroesPopup", nullptr, true, false);
        Run(0.5f);
    }
};

// The clear popup pays the run's gold, the clear bonus and opens the next stage in one write: a
// process dying at its first or second write keeps all of it or none.
TEST_F(TransactionsTest, AStageClearIsOneWriteSoADeathAtAnyWriteKeepsAllOrNone) {
    ASSERT_TRUE(CurrentStage::Set("Stage03"));
    StageController::Instance()->GetGold = 120;
    const int32_t bonus = CurrentStage::Info()->StageClearGold;
    ASSERT_GT(bonus, 0);
    for (int dieAt : {1, 2}) {
        SCOPED_TRACE("dying at write " + std::to_string(dieAt));
        const int status = RunChildDyingAtWrite(dieAt, [] { UIManager::Instance()->ShowPopup("InGameResult_Clear"); });
        Restart();
        const int32_t gained = player_->OwnGold() - startGold_;
        EXPECT_TRUE(gained == 0 || gained == 120 + bonus) << "gold " << gained << " of " << 120 + bonus << " credited";
        // The opened stage is in the same write as the gold.
        EXPECT_EQ(player_->OpenStageCount(StageSelectPopup::UNLOCK_STAGE_COUNT), gained ? 4 : 3);
        if (dieAt == 1) EXPECT_EQ(gained, 0) << "died before the one write";
        else EXPECT_EQ(status, 7) << "a second write of the clear must not exist";
        startGold_ = player_->OwnGold();
    }
}

// Clearing a stage opens the next one; a locked stage names the clear that opens it, in each
// language; an older save (without the key) has the first three open as before.
TEST_F(TransactionsTest, ClearingAStageOpensTheNextAndALockedStageSaysHow) {
    StageSelectPopup* popup = dynamic_cast<StageSelectPopup*>(UIManager::Instance()->Show("StageSelectPopup", nullptr, true, false));
    ASSERT_NE(popup, nullptr);
    popup->SelectedStageIndex(3);
    EXPECT_FALSE(Shown("StageSelectPopup/BtnStart"));
    EXPECT_TRUE(Shown("StageSelectPopup/LockBtn"));
    EXPECT_EQ(Text("StageSelectPopup/LockBtn/Back/Label"), "Clear Frostfang Peaks to open this stage.");
    UIManager::Instance()->Hide(popup);

    // Stage03 is cleared through its clear popup.
    ASSERT_TRUE(CurrentStage::Set("Stage03"));
    UIManager::Instance()->ShowPopup("InGameResult_Clear");
    Click("InGameResult_Clear/BtnHome");
    EXPECT_EQ(SaveDocuments::FindProblem(SaveDocuments::INFO_KEY, Stored(SaveDocuments::INFO_KEY)), std::nullopt);
    EXPECT_EQ(StoredJson(SaveDocuments::INFO_KEY)["OpenStageCount"], 4);

    struct Lang {
        int id;
        const char* hint;
    };
    for (const Lang& lang : {Lang{10, "Clear Ruined Citadel to open this stage."}, Lang{23, "폐허가 된 성채 클리어 시 열립니다."},
                             Lang{36, "ผ่านด่าน ป้อมปราการร้าง เพื่อเปิดด่านนี้"}}) {
        SCOPED_TRACE(lang.id);
        StringConstants::StringTableInit(lang.id);
        popup = dynamic_cast<StageSelectPopup*>(UIManager::Instance()->Show("StageSelectPopup", nullptr, true, false));
        popup->SelectedStageIndex(3);
        EXPECT_TRUE(Shown("StageSelectPopup/BtnStart")) << "Stage04 opens with Stage03's clear";
        Click("StageSelectPopup/BtnRight");
        EXPECT_EQ(popup->SelectedStageIndex(), 4);
        EXPECT_FALSE(Shown("StageSelectPopup/BtnStart"));
        EXPECT_EQ(Text("StageSelectPopup/LockBtn/Back/Label"), lang.hint);
        Shot("stage_lock_hint_" + std::to_string(lang.id));
        UIManager::Instance()->Hide(popup);
    }
    // And the opened stage starts.
    popup = dynamic_cast<StageSelectPopup*>(UIManager::Instance()->Show("StageSelectPopup", nullptr, true, false));
    popup->SelectedStageIndex(3);
    events_.clear();
    Click("StageSelectPopup/BtnStart");
    EXPECT_EQ(events_, (std::vector<std::string>{"Entry_InGame_Event", "CLICK_GO_INGAME Stage04"}));

    // A save older than the key: the first three, as before.
    store_->Cloud().SetString(SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":10,"SelectedCharacter":"1001"})");
    player_->LoadInfoData();
    EXPECT_EQ(player_->OpenStageCount(StageSelectPopup::UNLOCK_STAGE_COUNT), 3);
    EXPECT_TRUE(player_->CurrentUserOwnData.TutorialDone);
}

// A first start's account says the tutorial is still to be played until the lobby is reached (the
// tutorial run's end goes there); from then on every start of the account skips it.
TEST_F(TransactionsTest, ReachingTheLobbyRecordsTheTutorialAsFinished) {
    EXPECT_EQ(StoredJson(SaveDocuments::INFO_KEY)[SaveDocuments::TUTORIAL_DONE_MEMBER], false);
    UIManager::Instance()->ShowPage("LobbyPage");
    Step();
    EXPECT_EQ(StoredJson(SaveDocuments::INFO_KEY)[SaveDocuments::TUTORIAL_DONE_MEMBER], true);
    EXPECT_TRUE(SaveDocuments::InfoSaysTutorialDone(Stored(SaveDocuments::INFO_KEY)));
}

// The "Heroes_Buy" chapter is recorded by the tap on its button, just before the purchase is
// saved. A process dying between the two leaves the flag without the hero: the next start opens
// the heroes flow again and it runs to the end (bought, shown, chosen).
TEST_F(TransactionsTest, AHeroPurchaseCutOffAfterItsChapterFlagResumesTheFlow) {
    const int status = RunChildDyingAtWrite(1, [this] {
        OpenHeroes();
        if (WaitForChapter() != "Heroes_FirstIn") _exit(3);
        PlayChapterToItsButton();
        PlayChapterStep(); // opens the purchase of the tutorial hero
        Run(0.5f);
        if (WaitForChapter() != "Heroes_Buy") _exit(4);
        PlayChapterStep(); // presses Buy: the chapter flag is written, then the purchase
    });
    ASSERT_EQ(status, 0) << "the child must die at the purchase's write";
    Restart();
    EXPECT_TRUE(TableManager::Instance()->IsTutorialClear("Heroes_Buy")) << "the flag was written before the purchase";
    EXPECT_FALSE(player_->IsOwnCharacter("1009"));
    EXPECT_FALSE(TutorialChapters::IsClear(TutorialChapters::HEROES_BUY)) << "a purchase that never happened is no finished chapter";

    OpenHeroes();
    ASSERT_EQ(WaitForChapter(), "Heroes_FirstIn") << "the flow opens again";
    PlayChapterToItsButton();
    PlayChapterStep();
    Run(0.5f);
    ASSERT_EQ(WaitForChapter(), "Heroes_Buy");
    PlayChapterStep();
    EXPECT_TRUE(player_->IsOwnCharacter("1009"));
    ASSERT_EQ(WaitForChapter(), "Heroes_Get");
    EXPECT_TRUE(Open("GetCharacterPopup"));
}

// A flow cut off after the purchase picks up the chapter that did not finish.
TEST_F(TransactionsTest, AHeroesFlowCutOffAfterThePurchasePicksUpItsChapter) {
    struct Case {
        const char* name;
        std::vector<const char*> flags;
        const char* resumes;
    };
    for (const Case& c : {Case{"new hero popup not finished", {"Heroes_FirstIn", "Heroes_Buy"}, "Heroes_Get"},
                          Case{"equip not finished", {"Heroes_FirstIn", "Heroes_Buy", "Heroes_Get"}, "Heroes_Equip"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const char* flag : c.flags) QXPrefs::SetBool(flag, true);
        player_->MakeGold(10000);
        player_->CharacterBuy("1009");
        ASSERT_TRUE(player_->IsOwnCharacter("1009"));
        OpenHeroes();
        ASSERT_EQ(WaitForChapter(), c.resumes);
        // Played to its end, the flow chooses the tutorial hero and is complete.
        for (int i = 0; i < 12 && Open("TutorialPopup"); ++i) {
            PlayChapterStep();
            Run(0.3f);
            if (!Open("TutorialPopup")) WaitForChapter();
        }
        EXPECT_EQ(player_->SelectedCharacterID(), "1009");
        EXPECT_TRUE(TutorialChapters::IsClear(TutorialChapters::HEROES_EQUIP));
        EXPECT_EQ(TutorialChapters::HeroesFlowToResume(), "");
    }
}

} // namespace
