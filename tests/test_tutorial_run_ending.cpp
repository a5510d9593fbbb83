// The tutorial run always ends with its death chapter: its Dread Knight is not held back by hits,
// knock-back, slows, holds, weakening or the freeze, and reaches and hurts the hero; and a hero that
// still stands TUTORIAL_BOSS_GRACE seconds after the knight's warning falls then. The real program
// plays the tutorial over seeds with the bot and with a player who only stands or only walks away.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "app/CurrentScene.h"
#include "app/ResManager.h"
#include "app/root/APP.h"
#include "data/MonsterInfo.h"
#include "hero/PlayerController.h"
#include "skills/SkillManager.h"
#include "stage/Enemy.h"
#include "test_field_fixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIScript.h"
#include "ui/UIManager.h"
#include "ui/run/InGameSettingPopup.h"

namespace {

// Runs the field fixture on the tutorial stage with the tutorial's own hero. Scene, time and
// managers are global, so the tests depend on SetUp putting them back into this state.
class TutorialRunTest : public field_test::MonsterFieldTest {
protected:
    void SetUp() override {
        MonsterFieldTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so it has to be
        // checked here before going on with a half-built field.
        if (HasFatalFailure()) return;
        ResManager::Instance()->Init();
        UIManager::Instance()->Init();
        SkillManager::Instance()->Init(true);
        CurrentScene::Set(SceneType::Tutorial);
        StageController* controller = StageController::Instance();
        // Cleared first, so the assertion after Init proves that Init made a hero instead of
        // finding the earlier one.
        controller->player = nullptr;
        controller->Init(true, {}); // the tutorial's own hero and HUD
        ASSERT_TRUE(controller->player);
        SpawnOnly(""); // the tutorial's run started from its stage file's weights
        hero = controller->player;
        hero->CurrHP = hero->maxHP;
        // Enemies share one static target; it has to be pointed at the hero just made, or they
        // would not go for this one.
        Enemy::target = ef::Handle<ef::Transform>(hero->transform());
    }
    Enemy* SpawnKnight(ef::Vector3 at) {
        SpawnOnly("Boss_DreadKnight", 1000.f);
        const std::size_t before = monsters->spawnEnemyList.size();
        monsters->CreateEnemy(1);
        // Exactly one enemy must have been added; only then is the last entry of the list surely
        // the new knight. Callers get null otherwise and assert on it.
        if (monsters->spawnEnemyList.size() != before + 1) return nullptr;
        Enemy* knight = monsters->spawnEnemyList.back();
        knight->transform()->set_position(at);
        return knight;
    }
    // Looks for the popup by name only, so any open tutorial chapter counts.
    static bool DeathChapterOpen() { return UIManager::Instance()->IsExistPopup("TutorialPopup"); }

    std::string StageId() const override { return "Tutorial_Stage"; }
};

TEST_F(TutorialRunTest, NothingTheHeroDoesHoldsTheDreadKnightBack) {
    struct Case {
        const char* what;
        std::function<void(Enemy&)> hinder; // applied on every frame
    };
    const Case cases[] = {
        {"hits (stiffness)", [](Enemy& e) { e.OnPlayerHit(1, false); }},
        {"knock-back", [](Enemy& e) { e.KnockBack({1, 0}, 8); }},
        {"slow", [](Enemy& e) { e.StartSlowDown(-0.9f); }},
        {"hold", [](Enemy& e) { e.StartSlowDown(); }},
        {"weakening", [](Enemy& e) { e.StartSlowDown(DebuffType::Week_Atk, -0.9f, 0.9f); }},
        {"freeze", [](Enemy&) { Enemy::IsFreeze = true; }},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh field by calling SetUp and TearDown by hand. The test framework
        // calls them around the whole loop as well, so both have to bear being run twice in a row.
        SetUp();
        Enemy* knight = SpawnKnight(hero->transform()->position() + ef::Vector3{4, 0, 0});
        ASSERT_TRUE(knight) << c.what;
        EXPECT_TRUE(knight->isUnstoppable);
        // Up to 360 frames, 6 seconds of play, ending as soon as the chapter opens.
        for (int frame = 0; frame < 60 * 6 && !DeathChapterOpen(); ++frame) {
            // Applied again before every frame, so an effect that wears off cannot give the knight
            // a free moment.
            c.hinder(*knight);
            ef::Engine::Get().Frame(1.f / 60);
        }
        EXPECT_TRUE(DeathChapterOpen()) << c.what << ": the hero has " << hero->CurrentHp() << " HP after 6 s";
        // The flag is static and survives the enemies, so it would freeze the next case too.
        Enemy::IsFreeze = false;
        TearDown();
    }
}

TEST_F(TutorialRunTest, TheHeroFallsAtTheLatestTheGraceAfterTheKnightsWarning) {
    StageController* controller = StageController::Instance();
    int warning = -1;
    for (const ScenarioInfo& s : stage->ScenarioInfos)
        for (const ScenarioAffactInfo& a : s.Affact)
            if (a.Type == "BossSpawn" && warning < 0) warning = s.Params + 1; // applied the second after
    ASSERT_GT(warning, 0) << "the tutorial stage warns of its boss";
    // With the hero immune to ordinary damage for the whole test, only the grace limit can bring
    // it down.
    hero->SetInvincibility(1e6f); // kept alive by something the run does not expect
    int fell = -1;
    // Seconds are fed in by hand and no frames run, so no enemy acts. The loop goes up to 4
    // seconds past the expected end, so a late fall is reported with its second instead of as -1.
    for (int second = 1; second < warning + StageController::TUTORIAL_BOSS_GRACE + 5 && fell < 0; ++second) {
        controller->ElapsedTimeEvent(second);
        if (hero->CurrentHp() <= 0) fell = second;
    }
    // With Params 140 the warning is second 141, and the hero must fall at exactly 141 plus the
    // grace: neither sooner nor later.
    EXPECT_EQ(fell, warning + StageController::TUTORIAL_BOSS_GRACE);
    EXPECT_TRUE(DeathChapterOpen());
}

TEST_F(TutorialRunTest, ANormalRunsBossIsStillHeldBack) {
    // SetUp built a tutorial run, so scene and controller are both switched to a normal one before
    // the knight is made.
    CurrentScene::Set(SceneType::Ingame);
    StageController::Instance()->Init(false, PlayerController::Instance()->CurrentUserOwnData.SelectedCharacter);
    Enemy* knight = SpawnKnight({4, 0, 0});
    ASSERT_TRUE(knight);
    EXPECT_FALSE(knight->isUnstoppable);
    knight->StartSlowDown();
    EXPECT_TRUE(knight->IsDebuffed());
}

TEST_F(TutorialRunTest, ThePauseButtonPausesTheTutorialRunWithoutAWayHome) {
    for (int i = 0; i < 30; ++i) ef::Engine::Get().Frame(1.f / 60); // the HUD opens
    std::string error;
    ASSERT_TRUE(ef::UIScript::StartText("click InGamePopup/Top/Btn_Pause\n", "test", error)) << error;
    // Steps until the script ends or 30 frames are up, so a click that never lands fails the test
    // instead of hanging it.
    for (int i = 0; i < 30 && ef::UIScript::running(); ++i) ef::Engine::Get().Frame(1.f / 60);
    ef::Engine::Get().Frame(1.f / 60);
    ASSERT_TRUE(UIManager::Instance()->IsExistPopup("InGameSettingPopup")) << ef::UIScript::failure();
    EXPECT_EQ(ef::Time::timeScale(), 0.f);
    auto screens = ef::World::Get().FindObjectsOfType<InGameSettingPopup>();
    // Fatal, because the next lines index the first entry.
    ASSERT_EQ(screens.size(), 1u);
    ef::Transform* home = screens[0]->transform()->Find("Window/BtnHome");
    ef::Transform* go_on = screens[0]->transform()->Find("Window/BtnContinue");
    ASSERT_TRUE(home && go_on);
    EXPECT_FALSE(home->gameObject()->activeInHierarchy()) << "the tutorial run ends through its death chapter";
    // With the home button hidden, the continue button takes the middle.
    EXPECT_FLOAT_EQ(go_on->localPosition().x, 0.f);
    ASSERT_TRUE(ef::UIScript::StartText("click InGameSettingPopup/Window/BtnContinue\n", "test", error)) << error;
    // The game is paused here, so the script has to go on at time scale 0. The 30 frames after it
    // give the popup time to close.
    for (int i = 0; i < 60 && ef::UIScript::running(); ++i) ef::Engine::Get().Frame(1.f / 60);
    for (int i = 0; i < 30; ++i) ef::Engine::Get().Frame(1.f / 60);
    EXPECT_FALSE(UIManager::Instance()->IsExistPopup("InGameSettingPopup"));
    EXPECT_EQ(ef::Time::timeScale(), 1.f);
}

// --- The real program ---

struct RunEnd {
    // Stays -1 when the program did not exit by itself, for example when a signal ended it.
    int status = -1;
    int playTime = -1; // the run second of the tutorial hero's death, -1 without one
};

// Plays one run in its own directory and reads the outcome from the analytics database the program
// wrote there, not from its output, which is discarded.
RunEnd PlayFirstStart(int seed, const std::string& how, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    std::string input = "--autoplay";
    if (how != "autoplay") {
        // Stands still or walks down; taps where the box and the level-up cards show, as a
        // player who only wants the run to go on would.
        std::ofstream script(dir / "script.txt");
        // 160 rounds of 1.5 + 0.2 make 272, more than the 240 given as --seconds, so the script
        // does not run out before the program stops.
        for (int i = 0; i < 160; ++i)
            script << (how == "walk" ? "drag 360 700 360 1000 1.5\n" : "wait 1.5\n") << "tap 360 480\nwait 0.2\ntap 360 640\n";
        input = "--script " + (dir / "script.txt").string();
    }
    const std::string cmd = std::string(EMBERFIELD_BINARY) + " --headless --seed " + std::to_string(seed) + " " + input +
                            " --seconds 240 --data-dir " + (dir / "data").string() + " >/dev/null 2>&1";
    RunEnd end;
    const int status = std::system(cmd.c_str());
    end.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    sqlite3* db = nullptr;
    // Read-only opening fails on a missing file instead of creating an empty one; playTime then
    // stays -1.
    if (sqlite3_open_v2((dir / "data" / "analytics.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        const char* sql = "SELECT json_extract(json, '$.PlayTime') FROM event_reports WHERE name = 'Player Die' AND "
                          "json_extract(json, '$.StageID') = 'Tutorial_Stage' ORDER BY id LIMIT 1";
        if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
            end.playTime = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        // The statement has to be finalized before the connection closes; on a null statement,
        // left by a failed prepare, this does nothing.
        sqlite3_finalize(q);
    }
    // Runs after a failed open too, since SQLite may still hand out a handle that needs closing.
    sqlite3_close(db);
    return end;
}

TEST(TutorialRunProgram, EverySeedAndEveryWayOfPlayingEndsSoonAfterTheDreadKnightArrives) {
    const std::filesystem::path root = test_env::UniqueTempPath("tutorial-ending");
    struct Case {
        int seed;
        const char* how;
    };
    // Eight bot runs and two seeds each of standing and walking: 12 runs in all.
    std::vector<Case> cases;
    for (int seed = 1; seed <= 8; ++seed) cases.push_back({seed, "autoplay"});
    for (int seed = 1; seed <= 2; ++seed) {
        cases.push_back({seed, "stand"});
        cases.push_back({seed, "walk"});
    }
    // The runs go in parallel, one thread and one process each. Directories such as "stand1" and
    // "walk2" keep their databases apart.
    std::vector<std::future<RunEnd>> runs;
    for (const Case& c : cases)
        runs.push_back(std::async(std::launch::async, PlayFirstStart, c.seed, std::string(c.how),
                                  root / (std::string(c.how) + std::to_string(c.seed))));
    // The Dread Knight is announced at second 141; the chapter's text says it was too strong.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RunEnd end = runs[i].get();
        const std::string what = std::string(cases[i].how) + " seed " + std::to_string(cases[i].seed);
        EXPECT_EQ(end.status, 0) << what;
        // A run without a recorded death has -1 and fails here as well, so the upper limit below
        // needs no check of its own for it.
        EXPECT_GE(end.playTime, 141) << what << ": the tutorial hero died before the knight came, or never";
        EXPECT_LE(end.playTime, 141 + StageController::TUTORIAL_BOSS_GRACE) << what;
    }
    // Safe to delete only now: get() has waited for every run, and the checks above do not end the
    // test early.
    std::filesystem::remove_all(root);
}

} // namespace
