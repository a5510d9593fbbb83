// What a player sees, through the game's own path: the game starts as it does for a player (the
// start scene, the save store, the lobby), runs are started by tapping the lobby's buttons, items are
// dropped on the field and picked up by the hero walking over them, popups are pressed through the
// UI script. Nothing here applies an effect by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/CurrentScene.h"
#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "app/root/APP.h"
#include "data/MonsterInfo.h"
#include "data/TableManager.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScript.h"
#include "hero/Player.h"
#include "hero/PlayerController.h"
#include "hero/SaveDocuments.h"
#include "services/LocalAdNetwork.h"
#include "services/MediationManager.h"
#include "stage/CurrentStage.h"
#include "stage/Enemy.h"
#include "stage/Exp.h"
#include "stage/MonsterManager.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"
#include "test_environment.h"
#include "ui/UIManager.h"
#include "ui/run/InGamePopup.h"
#include "ui/tutorial/TutorialPopup.h"

namespace fs = std::filesystem;

namespace {

class PlayerPathsTest : public ::testing::Test {
protected:
    // A returning player (the tutorial and its chapters done) unless a test starts otherwise.
    void StartGame(bool returning = true) {
        std::string error;
        ASSERT_TRUE(test_env::StartHeadlessEngine(&error)) << error;
        dir_ = test_env::UniqueTempPath("player-paths");
        fs::create_directories(dir_);
        ef::Paths::SetDataDir(dir_);
        ef::Prefs::Open(dir_ / "prefs.db");
        if (returning) {
            QXPrefs::SetInt(PrefKeys::Tutorial, 1);
            for (const char* chapter : {"Heroes_FirstIn", "Heroes_Buy", "Heroes_Get", "Heroes_Equip", "Ability"})
                QXPrefs::SetBool(chapter, true);
        }
        // An ad network that always fills, so the test does not wait on chance.
        MediationSettings settings;
        settings.sdkKey = std::string(80, 'k') + "-AB-12";
        settings.rewardedAdUnitId = "0123456789abcdef";
        settings.bannerAdUnitId = "fedcba9876543210";
        settings.localNetwork.initSeconds = 0;
        settings.localNetwork.loadSeconds = 0.5f;
        settings.localNetwork.fillRate = 1;
        settings.localNetwork.loadFailureRate = 0;
        settings.localNetwork.displayFailureRate = 0;
        settings.localNetwork.rewardedSeconds = 2;
        settings.localNetwork.closeAfterRewardSeconds = 0.5f;
        LocalAdNetwork::Get().Reset(); // a process-wide network: another test may have left it set up
        MediationManager::Instance()->Init(settings);
        ef::Random::InitState(7);
        ef::Screen::SetSize(720, 1280);
        ASSERT_TRUE(ef::SceneManager::LoadScene("Start"));
        const SceneType first = returning ? SceneType::Lobby : SceneType::Tutorial;
        ASSERT_TRUE(RunUntil([first] { return CurrentScene::Get() == first; }, 20));
        Run(0.5f);
    }
    void TearDown() override {
        ef::UIScript::Stop();
        ef::Time::set_timeScale(1);
    }

    static void Step(float dt = 1.f / 60) { ef::Engine::Get().Frame(dt); }
    static void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) Step();
    }
    static bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (float t = 0; t < seconds; t += 1.f / 60) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    static void Click(const std::string& path) {
        std::string error;
        ASSERT_TRUE(ef::UIScript::StartText("click " + path, "test", error)) << error;
        for (int i = 0; i < 90 && ef::UIScript::running(); ++i) Step();
        ASSERT_TRUE(ef::UIScript::failure().empty()) << ef::UIScript::failure();
        Step();
    }
    // A tap at a point of the 720 x 1280 design screen, as the UI script makes it.
    static void Tap(int x, int y) {
        std::string error;
        ASSERT_TRUE(ef::UIScript::StartText("tap " + std::to_string(x) + " " + std::to_string(y), "test", error)) << error;
        for (int i = 0; i < 30 && ef::UIScript::running(); ++i) Step();
        Step();
    }
    static bool Shown(const std::string& path) {
        ef::GameObject* go = ef::UIRoot::FindAny(path);
        return go && go->activeInHierarchy();
    }
    static bool Open(const char* popup) { return UIManager::Instance()->IsExistPopup(popup); }

    // The lobby's Start, then the stage selection's Start: the run of the first stage.
    void StartRunFromLobby() {
        Click("LobbyPage/Center/BtnStart");
        ASSERT_TRUE(Open("StageSelectPopup"));
        Click("StageSelectPopup/BtnStart");
        ASSERT_TRUE(RunUntil([] {
            return CurrentScene::Get() == SceneType::Ingame && StageController::TryGetInstance() &&
                   StageController::Instance()->player;
        }, 10));
        Run(0.5f);
    }
    static Player* Hero() { return StageController::Instance()->player; }
    // An item of the field, taken from its pool as a drop is and put where the hero walks over it.
    static ef::GameObject* DropOnHero(const char* id) {
        ef::GameObject* item = PropManager::Instance()->GetGameObject(id);
        EXPECT_NE(item, nullptr) << id;
        if (item) item->transform()->set_position(Hero()->transform()->position() + ef::Vector3{0.2f, 0, 0});
        return item;
    }
    static std::vector<ef::Vector3> MonsterPositions() {
        std::vector<ef::Vector3> at;
        for (Enemy* e : MonsterManager::Instance()->spawnEnemyList) at.push_back(e->transform()->position());
        return at;
    }
    static float LargestMove(const std::vector<ef::Vector3>& before) {
        const std::vector<ef::Vector3> now = MonsterPositions();
        float most = 0;
        for (std::size_t i = 0; i < before.size() && i < now.size(); ++i)
            most = std::max(most, ef::Vector3::Distance(before[i], now[i]));
        return most;
    }
    // Hits the hero through the monsters' damage path until it falls.
    static bool KillHero() {
        return RunUntil([] {
            Hero()->OnMonsterHit(1e6f);
            return Hero()->CurrentHp() <= 0;
        }, 10);
    }

    fs::path dir_;
};

TEST_F(PlayerPathsTest, APotionPickedUpInARunHealsTheHero) {
    StartGame();
    StartRunFromLobby();
    Player* hero = Hero();
    ASSERT_TRUE(RunUntil([hero] { return hero->OnMonsterHit(hero->maxHP * 0.5f) || hero->CurrentHp() < hero->maxHP; }, 5));
    const float hurt = hero->CurrentHp();
    ASSERT_LT(hurt, hero->maxHP);
    DropOnHero("Potion");
    Run(1.0f);
    EXPECT_GT(hero->CurrentHp(), hurt + 1) << "the potion heals";
}

TEST_F(PlayerPathsTest, AFreezePickedUpInARunHoldsEveryMonsterStill) {
    StartGame();
    StartRunFromLobby();
    ASSERT_TRUE(RunUntil([] { return MonsterManager::Instance()->spawnEnemyList.size() >= 3; }, 8));
    const auto walking = MonsterPositions();
    Run(0.5f);
    ASSERT_GT(LargestMove(walking), 0.05f) << "monsters chase the hero";
    DropOnHero("Freeze");
    EXPECT_TRUE(RunUntil([] { return Enemy::IsFreeze; }, 2)) << "the freeze item freezes the monsters";
    Run(0.2f);
    const auto frozen = MonsterPositions();
    Run(1.0f);
    EXPECT_LT(LargestMove(frozen), 0.01f) << "frozen monsters stand still";
}

TEST_F(PlayerPathsTest, AMagnetPickedUpInARunPullsEveryGemToTheHero) {
    StartGame();
    StartRunFromLobby();
    Player* hero = Hero();
    hero->maxExp = 1000000; // no level-up choice in the way
    std::vector<Exp*> gems;
    for (int i = 0; i < 6; ++i) {
        Exp* gem = PropManager::Instance()->GetRandomPickExp("NORMAL");
        ASSERT_NE(gem, nullptr);
        gem->transform()->set_position(hero->transform()->position() + ef::Vector3{6.f + 0.3f * static_cast<float>(i), 3.f, 0});
        gems.push_back(gem);
    }
    Run(0.5f);
    for (Exp* gem : gems) ASSERT_TRUE(gem->gameObject()->activeSelf()) << "far gems wait on the field";
    const float exp = hero->CurrentExp();
    DropOnHero("Magnet");
    Run(2.5f);
    for (Exp* gem : gems) EXPECT_FALSE(gem->gameObject()->activeSelf()) << "the magnet pulls every gem in";
    EXPECT_GT(hero->CurrentExp(), exp);
}

TEST_F(PlayerPathsTest, AGoldBoxPickedUpShowsNoUpgradeButton) {
    StartGame();
    StartRunFromLobby();
    DropOnHero("Box_Gold");
    ASSERT_TRUE(RunUntil([] { return Open("InGameGetBoxPopup"); }, 3));
    Step();
    EXPECT_FALSE(Shown("InGameGetBoxPopup/BtnUpgrade")) << "a gold box cannot be upgraded";
}

TEST_F(PlayerPathsTest, TraitsBoughtInTheLobbyReachTheHeroOfTheNextRun) {
    StartGame();
    Click("LobbyPage/BottomBar/BtnTraits");
    ASSERT_TRUE(Open("TraitsPopup"));
    Run(0.5f);
    Click("TraitsPopup/Trait02"); // HP_UP
    Click("TraitsPopup/BtnUp");
    ASSERT_EQ(PlayerController::Instance()->GetUserAbilityData("HP_UP")->Level, 1);
    Click("TraitsPopup/BtnOk");
    StartRunFromLobby();
    const float base = TableManager::Instance()->GetCharacterInfo(PlayerController::Instance()->SelectedCharacterID())->Char_HP;
    EXPECT_NEAR(Hero()->maxHP, base * 1.06f, 0.01f) << "HP_UP level 1 gives +6 % health";
}

TEST_F(PlayerPathsTest, ARunStartedFromTheLobbyOffersItsContinueOnTheFirstDeath) {
    StartGame();
    StartRunFromLobby();
    ASSERT_TRUE(KillHero());
    ASSERT_TRUE(RunUntil([] { return Open("InGameResult_Fail"); }, 3));
    EXPECT_TRUE(Shown("InGameResult_Fail/BtnContinue")) << "a new run has its continue";
    EXPECT_FALSE(Shown("InGameResult_Fail/BtnHome"));
}

TEST_F(PlayerPathsTest, TheFailScreensDoubleGoldAdvertisementPaysTheRunsGoldAgain) {
    StartGame();
    StartRunFromLobby();
    auto adReady = [] { return MediationManager::Instance()->IsRewardedAdReady(); };
    // Watches the ad on screen to its reward (it closes itself or is closed after the reward).
    auto watchAd = [](const std::function<bool()>& rewarded) {
        ASSERT_TRUE(LocalAdNetwork::Get().IsShowingAd());
        EXPECT_TRUE(RunUntil(rewarded, 60)) << "the watched ad pays";
        if (LocalAdNetwork::Get().IsShowingAd()) LocalAdNetwork::Get().CloseShownAd();
        Run(0.5f);
    };
    ASSERT_TRUE(RunUntil(adReady, 30)) << "an ad loads";
    StageController::Instance()->IncreaseGetGold(40);
    const int32_t before = PlayerController::Instance()->OwnGold();
    ASSERT_TRUE(KillHero());
    ASSERT_TRUE(RunUntil([] { return Open("InGameResult_Fail"); }, 3));
    EXPECT_EQ(PlayerController::Instance()->OwnGold(), before + 40) << "the run's gold is paid on the fail screen";
    // The first death's continue, then the second death offers the double gold.
    ASSERT_TRUE(adReady());
    ASSERT_TRUE(Shown("InGameResult_Fail/BtnContinue"));
    Click("InGameResult_Fail/BtnContinue");
    watchAd([] { return !Open("InGameResult_Fail") && Hero()->CurrentHp() > 0; });
    ASSERT_TRUE(RunUntil(adReady, 30)) << "the next ad loads";
    Run(2.5f); // past the continue's invincibility
    ASSERT_TRUE(KillHero());
    ASSERT_TRUE(RunUntil([] { return Open("InGameResult_Fail"); }, 3));
    ASSERT_TRUE(Shown("InGameResult_Fail/BtnGold"));
    EXPECT_EQ(PlayerController::Instance()->OwnGold(), before + 40) << "the run's gold is paid once";
    Click("InGameResult_Fail/BtnGold");
    watchAd([before] { return PlayerController::Instance()->OwnGold() > before + 40; });
    EXPECT_EQ(PlayerController::Instance()->OwnGold(), before + 80) << "the watched ad doubles the run's gold";
}

TEST_F(PlayerPathsTest, TheBossScenarioShowsTheBossWarning) {
    StartGame();
    StartRunFromLobby();
    auto* hud = dynamic_cast<InGamePopup*>(UIManager::Instance()->GetCurrentPageBase());
    ASSERT_NE(hud, nullptr);
    // The run clock reaches the boss's time (Stage01: 12 minutes); each announced second applies the
    // next scenario that is due, as the clock does.
    bool warned = false;
    for (int i = 0; i < 40 && !warned; ++i) {
        StageController::Instance()->clock.Time_Second(720);
        Step();
        warned = Open("InGameBossPopup");
    }
    EXPECT_TRUE(warned) << "the boss scenario shows the warning";
}

TEST_F(PlayerPathsTest, AScenariosMonsterChangesLastForItsRunOnlyAndLeaveTheTablesAsLoaded) {
    StartGame();
    StartRunFromLobby();
    // Stage01's wave at two minutes raises the green slime's health from the table's 8 to 12.
    const std::shared_ptr<MonsterInfo> slime = TableManager::Instance()->GetMonsterInfo("Slime_Green");
    ASSERT_TRUE(slime);
    const float loaded = slime->HP;
    ASSERT_FLOAT_EQ(loaded, 8);
    const std::shared_ptr<StageInfo> stage = CurrentStage::Info();
    ASSERT_TRUE(stage);
    auto fileWeights = [&stage] {
        std::vector<float> weights;
        for (const auto& [id, entry] : stage->monsterInfoList) weights.push_back(entry->Percent);
        return weights;
    };
    const std::vector<float> weightsAsLoaded = fileWeights();
    auto runHp = [&slime] { return StageController::Instance()->monsterChanges.FiguresOf(*slime).HP; };
    for (int i = 0; i < 20 && runHp() == loaded; ++i) {
        StageController::Instance()->clock.Time_Second(121);
        Step();
    }
    EXPECT_FLOAT_EQ(runHp(), 12) << "the wave applies in the run";
    EXPECT_FLOAT_EQ(slime->HP, loaded) << "the table stays as loaded";
    EXPECT_NE(StageController::Instance()->scenario.Level(), 0) << "the run went through its waves";
    EXPECT_EQ(fileWeights(), weightsAsLoaded) << "the stage's spawn weights stay as loaded";

    // Home, through the pause and the confirmation, and a fresh run of the same stage.
    Click("InGamePopup/Top/Btn_Pause");
    Click("InGameSettingPopup/BtnHome");
    Click("ConfirmPopup/BtnConfirm");
    ASSERT_TRUE(RunUntil([] { return CurrentScene::Get() == SceneType::Lobby; }, 10));
    Run(0.5f);
    StartRunFromLobby();
    EXPECT_FLOAT_EQ(runHp(), loaded) << "the next run starts from the table";
    EXPECT_EQ(StageController::Instance()->scenario.Level(), 0);
    EXPECT_FLOAT_EQ(slime->HP, loaded);
    EXPECT_EQ(fileWeights(), weightsAsLoaded);
}

TEST_F(PlayerPathsTest, DyingInTheTutorialRunIsRecordedSoTheNextStartGoesToTheLobby) {
    StartGame(false);
    ASSERT_EQ(QXPrefs::GetInt(PrefKeys::Tutorial, 0), 0);
    ASSERT_TRUE(RunUntil([] { return StageController::TryGetInstance() && StageController::Instance()->player; }, 10));
    Run(0.5f);
    ASSERT_TRUE(KillHero());
    ASSERT_TRUE(RunUntil([] { return Open("TutorialPopup"); }, 3));
    EXPECT_EQ(QXPrefs::GetInt(PrefKeys::Tutorial, 0), 1) << "the tutorial's death is recorded at once";
    // The death chapter played to its end leads to the lobby, and the account says it is done.
    for (int i = 0; i < 10 && CurrentScene::Get() != SceneType::Lobby; ++i) {
        if (Open("TutorialPopup")) Tap(360, 300);
        Run(0.5f);
    }
    ASSERT_TRUE(RunUntil([] { return CurrentScene::Get() == SceneType::Lobby; }, 5));
    Run(0.5f);
    EXPECT_TRUE(PlayerController::Instance()->CurrentUserOwnData.TutorialDone);
    const std::string info = PlayerController::Instance()->dataStore->GetInfoData(false);
    EXPECT_TRUE(SaveDocuments::InfoSaysTutorialDone(info)) << info;
}

} // namespace
