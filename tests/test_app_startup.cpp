// The application root: the ordered start-up after the save store reports back, the choice between
// the tutorial and the lobby, the scene flow through the navigation events, and the quit report.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AnalyticsBackend.h"
#include "app/CurrentScene.h"
#include "app/EventManager.h"
#include "app/PrefKeys.h"
#include "app/SubUpdateManager.h"
#include "app/SystemLanguage.h"
#include "app/UpdateManager.h"
#include "app/root/APP.h"
#include "app/root/AppManagers.h"
#include "data/StringConstants.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Resources.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Engine.h"
#include "engine/core/Paths.h"
#include "test_data_fixture.h"
#include "test_idle_store.h"
#include "stage/CurrentStage.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

// One ordered record shared by the fake store, the fake managers and the listener, so a test can
// compare the order of calls across all of them. SetUp clears it and Take empties it.
std::vector<std::string> journal;

// Listens to the run's set-up event like the hero does.
class EntryListener : public ef::Behaviour {
public:
    void OnEnable() override { EventManager::Instance()->AddEvent(EventNames::ENTER_INGAME_AFTER, this, &EntryListener::OnEntered); }
    // The line holds the scene type as it is while the event is being delivered. A first start
    // gives "in None" because the entry runs before the scene type changes. A payload without a
    // text stage id is journalled as "?".
    void OnEntered(const EventParam* param) {
        const auto stage = GetEventString(param, EventNames::KEY_stageID);
        journal.push_back("ENTER_INGAME_AFTER " + stage.value_or("?") + " in " + std::string(SceneTypeName(CurrentScene::Get())));
    }
};

// A save store that journals its synchronisation and reports back when the test says so.
class FakeStore : public test_env::IdleStore {
public:
    explicit FakeStore(std::function<void(bool)>& done) : done_(done) {}
    // Keeps the callback instead of calling it, which holds start-up at this point until the test
    // calls storeDone_.
    void Init(std::function<void(bool)> callback) override {
        journal.push_back("dataStore.Init");
        // done_ is a reference, so this assignment lands in the fixture's storeDone_, where the
        // test can reach it without having the store.
        done_ = std::move(callback);
    }

private:
    std::function<void(bool)>& done_;
};

// The managers APP calls, journalled with what start-up has done by then.
class FakeManagers : public AppManagers {
public:
    explicit FakeManagers(std::function<void(bool)>& storeDone) : storeDone_(storeDone) {}
    // When false, CreateDataStore returns null, which is how a test makes start-up fail for want
    // of a store. SetUp sets it back to true.
    bool makesStore = true;

    std::shared_ptr<DataStoreImpl> CreateDataStore() override {
        return makesStore ? std::make_shared<FakeStore>(storeDone_) : nullptr;
    }
    // The two readings pin where this call falls in start-up. The expected "tables=0 fps=60" means
    // the frame rate has been set by now but the stage tables have not been loaded yet.
    void InitMediation() override {
        journal.push_back("MediationManager.Init tables=" + std::to_string(TablesLoaded()) +
                          " fps=" + std::to_string(ef::Time::targetFrameRate()));
    }
    void LoadRewardedAd() override { journal.push_back("LoadRewardedAd"); }
    void HideBanner() override { journal.push_back("HideBanner"); }
    void ShowBanner() override { journal.push_back("ShowBanner"); }
    // Takes a snapshot of what must be ready before the player's data is used: tables, both
    // schedulers, the UI root and the navigation listeners. nav adds up the listeners of three
    // events, so one listener on each gives 3.
    void InitPlayerController() override {
        auto* events = EventManager::Instance();
        journal.push_back("PlayerController.Init tables=" + std::to_string(TablesLoaded()) +
                          " update=" + std::to_string(UpdateManager::Instance()->IsInit()) +
                          " sub=" + std::to_string(SubUpdateManager::Instance()->IsInit()) +
                          " ui=" + std::to_string(UIManager::Instance()->UiRoot() != nullptr) +
                          " nav=" + std::to_string(events->ListenerCount(EventNames::CLICK_GO_INGAME) +
                                                   events->ListenerCount(EventNames::CLICK_GO_LOBBY) +
                                                   events->ListenerCount(EventNames::CLICK_GO_STAGESELECT)));
    }
    std::string PlayerUserId() override { return "QX-1"; }
    void InitSkillManager(bool t) override { journal.push_back("SkillManager.Init " + std::to_string(t)); }
    void InitPropManager() override { journal.push_back("PropManager.Init"); }
    void InitStageController(bool t) override { journal.push_back("StageController.Init " + std::to_string(t)); }
    void InitTileManager() override { journal.push_back("TileManager.Init"); }
    void InitMonsterManager() override { journal.push_back("MonsterManager.Init"); }
    void ClearEnemyFreeze() override { journal.push_back("Enemy.IsFreeze=false"); }
    void ClearFireballBarrage() override { journal.push_back("FireballSkill4.Clear"); }

private:
    // A flag rather than a count: 1 once the table manager exists and lists at least one stage,
    // otherwise 0. The manager may not exist yet when mediation starts, hence the null check.
    static int TablesLoaded() {
        TableManager* t = TableManager::TryGetInstance();
        return t && !t->GetStageIDList().empty() ? 1 : 0;
    }
    std::function<void(bool)>& storeDone_;
};

struct Probe : IUpdateable {
    int calls = 0;
    void MainUpdate(float) override { ++calls; }
};

class StartupTest : public ::testing::Test {
protected:
    // Tests that loop over cases call TearDown and SetUp themselves, so this has to rebuild all
    // the state a start depends on: world, routines, scene, time, journal, data files, preferences
    // and managers.
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        ef::RoutineRunner::Get().Clear();
        ef::SceneManager::Reset();
        ef::Time::Reset();
        journal.clear();
        data_.emplace();
        // The start and the navigation events load these scenes. Their object lists are empty, so
        // the managers seen in the journal are called by APP and not by scene content.
        for (const char* scene : {"Scene/Lobby", "Scene/Ingame", "Scene/Tutorial"}) data_->WriteText(scene, R"({"objects": []})");
        ef::Paths::SetAssetsDir(data_->Root());
        ef::Paths::SetDataDir(data_->Root() / "user");
        // The cache outlives a single test. Clearing it after the assets folder has changed makes
        // the tables come from this fixture's files, including those a case has damaged.
        ef::Resources::ClearCache();
        ef::Prefs::Open(data_->Root() / "user" / "prefs.db");

        // Drops a callback left by the previous case. Start calls whatever is stored here, and an
        // old one would belong to an APP that has been destroyed.
        storeDone_ = nullptr;
        managers_.makesStore = true;
        // Hands over a plain pointer to a fixture member, so TearDown has to replace it with null
        // before the fixture goes away.
        AppManagers::Replace(&managers_);
    }
    void TearDown() override {
        AppManagers::Replace(nullptr);
        ef::World::Get().Clear();
        ef::RoutineRunner::Get().Clear();
        ef::SceneManager::Reset();
        // prefs.db lies under the fixture's root, so it is closed before data_ is reset.
        ef::Prefs::Close();
        ef::Resources::ClearCache();
        data_.reset();
    }
    static void Frame() { ef::Engine::Get().Frame(1.f / 60); }
    // Creates the root, runs its first frame and lets the save store report back.
    APP* Start() {
        APP* app = ef::World::Get().CreateGameObject("APP")->AddComponent<APP>();
        // This frame makes APP create the store and call its Init, which fills storeDone_.
        Frame();
        // storeDone_ is still empty when no store was made, and calling an empty std::function
        // would throw. Otherwise the rest of start-up, up to the choice of the first scene, runs
        // inside this call.
        if (storeDone_) storeDone_(false); // the flag is ignored
        Listen();
        return app;
    }
    // Starts the root where it cannot start: it stops before any scene and asks to quit. What it
    // wrote to stderr.
    std::string StartFailing() {
        ::testing::internal::CaptureStderr();
        APP* app = Start();
        // The extra frames give a start that wrongly carried on the time to enter a scene, which
        // the check for SceneType::None would then catch.
        Settle();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(app->IsStarted());
        EXPECT_TRUE(ef::Engine::Get().quitRequested());
        EXPECT_EQ(CurrentScene::Get(), SceneType::None);
        return err;
    }
    // A run-side listener, added once the bus exists (as the hero adds its own).
    static void Listen() {
        ef::GameObject* go = ef::World::Get().CreateGameObject("EntryListener");
        // The listener is made before the first scene has loaded. Without this the load would
        // destroy it and ENTER_INGAME_AFTER would go unrecorded.
        ef::DontDestroyOnLoad(go);
        go->AddComponent<EntryListener>();
    }
    // A scene change is spread over frames: the load, the entry and then the new scene type. The
    // tests check the result after three frames.
    static void Settle() {
        for (int i = 0; i < 3; ++i) Frame();
    }
    // The database can already hold rows from earlier starts in the same process, so callers take
    // a count first and compare the difference.
    static std::int64_t Reports(const char* name) { return AnalyticsBackend().CountRows(ef::AnalyticsTable::EventReports, name); }
    // Returns the entries since the last call and empties the journal, so each expectation covers
    // just the steps in between.
    static std::vector<std::string> Take() {
        auto j = journal;
        journal.clear();
        return j;
    }

    std::optional<data_test::DataFixture> data_;
    std::function<void(bool)> storeDone_;
    // Declared after storeDone_ because it keeps a reference to it; members are destroyed in
    // reverse order, so the referenced function outlives this object.
    FakeManagers managers_{storeDone_};
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(StartupTest, AFirstStartRunsTheStartUpInOrderAndEntersTheTutorial) {
    // Does not use Start, because the test has to look at the state between the store's Init and
    // its report.
    APP* app = ef::World::Get().CreateGameObject("APP")->AddComponent<APP>();
    Frame();
    // A second frame shows that time passing does not move start-up on; it takes the store's
    // callback.
    Frame();
    // Nothing starts before the save store reports back.
    EXPECT_EQ(Take(), (Lines{"dataStore.Init"}));
    EXPECT_FALSE(app->IsStarted());
    ASSERT_TRUE(storeDone_);
    storeDone_(false);
    Listen();
    EXPECT_EQ(Take(), (Lines{"MediationManager.Init tables=0 fps=60",
                             "PlayerController.Init tables=1 update=1 sub=1 ui=1 nav=3"}));
    // The tutorial stage is selected; the scene type changes only once its entry has run.
    EXPECT_EQ(CurrentStage::ID(), "Tutorial_Stage");
    EXPECT_EQ(CurrentScene::Get(), SceneType::None);
    EXPECT_EQ(app->NextScene, SceneType::Tutorial);
    EXPECT_EQ(ef::Prefs::GetInt(PrefKeys::Language, PrefKeys::LANGUAGE_NOT_CHOSEN), GetSystemLanguageCode()) << "no stored language: the system's";

    const auto before = Reports("EnterIngame");
    Settle();
    // The run managers come in this order, with 1 as the tutorial flag. The event comes last, when
    // the managers and the cleared leftovers are ready for its listeners.
    EXPECT_EQ(Take(), (Lines{"SkillManager.Init 1", "PropManager.Init", "StageController.Init 1", "TileManager.Init",
                             "MonsterManager.Init", "ShowBanner", "Enemy.IsFreeze=false", "FireballSkill4.Clear",
                             "ENTER_INGAME_AFTER Tutorial_Stage in None"}));
    EXPECT_EQ(CurrentScene::Get(), SceneType::Tutorial);
    EXPECT_EQ(ef::SceneManager::activeSceneName(), "Tutorial");
    EXPECT_EQ(Reports("EnterIngame"), before + 1);
}

TEST_F(StartupTest, TheTutorialPreferenceAndTheStoredLanguageDecideTheStart) {
    struct Case {
        int tutorial;
        int language; // -1: none stored
        SceneType scene;
        std::optional<LocalizeType> localize;
    } cases[] = {
        {1, 23, SceneType::Lobby, LocalizeType::KOR},
        {1, 36, SceneType::Lobby, LocalizeType::THAI},
        {1, 10, SceneType::Lobby, LocalizeType::ENG},
        {0, 36, SceneType::Tutorial, LocalizeType::THAI},
    };
    for (const Case& c : cases) {
        // The fixture's own SetUp has already run before the first case, so each round starts by
        // undoing the previous one. Every case then gets its own preferences file.
        TearDown();
        SetUp();
        ef::Prefs::SetInt(PrefKeys::Tutorial, c.tutorial);
        if (c.language >= 0) ef::Prefs::SetInt(PrefKeys::Language, c.language);
        const auto lobbyReports = Reports("EnterLobby");
        APP* app = Start();
        Settle();
        EXPECT_EQ(CurrentScene::Get(), c.scene) << "tutorial " << c.tutorial;
        // localize is dereferenced unchecked, so each row of the table must give a value.
        EXPECT_EQ(StringConstants::GetLocalizeType(), *c.localize);
        EXPECT_EQ(Reports("EnterLobby"), lobbyReports + (c.scene == SceneType::Lobby ? 1 : 0));
    }
}

TEST_F(StartupTest, TheSceneFlowFollowsTheNavigationEvents) {
    ef::Prefs::SetInt(PrefKeys::Tutorial, 1);
    APP* app = Start();
    Settle();
    ASSERT_EQ(CurrentScene::Get(), SceneType::Lobby);
    EventManager* events = EventManager::Instance();
    // Discards the entries from start-up and the first lobby entry, so that the empty journal
    // expected below speaks for the ignored events alone.
    Take();

    // An unknown stage, or a payload without text, changes nothing.
    const EventParam unknown{{EventNames::KEY_stageID, std::string("NoSuchStage")}};
    const EventParam notText{{EventNames::KEY_stageID, 7}};
    events->InvokeEvent(EventNames::CLICK_GO_INGAME, &unknown);
    events->InvokeEvent(EventNames::CLICK_GO_INGAME, &notText);
    events->InvokeEvent(EventNames::CLICK_GO_LOBBY); // already the current scene
    Settle();
    EXPECT_EQ(CurrentScene::Get(), SceneType::Lobby);
    EXPECT_TRUE(Take().empty());

    const EventParam stage{{EventNames::KEY_stageID, std::string("Stage01")}};
    events->InvokeEvent(EventNames::CLICK_GO_INGAME, &stage);
    Settle();
    EXPECT_EQ(CurrentScene::Get(), SceneType::Ingame);
    EXPECT_EQ(app->PreviousScene, SceneType::Lobby);
    // The event is the last step of the entry, so it is the last line. It says "in Lobby" because
    // the scene type still has its old value at that moment.
    EXPECT_EQ(Take().back(), "ENTER_INGAME_AFTER Stage01 in Lobby");

    // During the run: a second start is ignored; the lobby leaves the run behind.
    events->InvokeEvent(EventNames::CLICK_GO_INGAME, &stage);
    // Set here so that the check after the return shows that entering the lobby resets it.
    CurrentStage::SetSawStartLevelAD(true);
    Probe probe;
    UpdateManager::Instance()->AddUpdate(&probe);
    Frame();
    EXPECT_EQ(probe.calls, 1);
    const auto quits = Reports("ZTRQV_Ingame_game_quit_Unfinish");
    app->OnApplicationQuit(); // quitting during a run is reported
    EXPECT_EQ(Reports("ZTRQV_Ingame_game_quit_Unfinish"), quits + 1);

    events->InvokeEvent(EventNames::CLICK_GO_LOBBY);
    Settle();
    EXPECT_EQ(CurrentScene::Get(), SceneType::Lobby);
    // The probe may still be called in the frames before the lobby is entered, so the baseline is
    // taken after the change and not assumed to be 1.
    const int callsAtLobby = probe.calls;
    Frame();
    EXPECT_EQ(probe.calls, callsAtLobby) << "entering the lobby clears the per-frame scheduler";
    EXPECT_FALSE(CurrentStage::IsSawStartLevelAD());
    // The journal was last emptied on entering the run, so this also proves that the second
    // CLICK_GO_INGAME was ignored: a new entry would have added the run managers' lines.
    EXPECT_EQ(Take(), (Lines{"LoadRewardedAd", "HideBanner", "FireballSkill4.Clear"}));
    app->OnApplicationQuit(); // not from the lobby
    EXPECT_EQ(Reports("ZTRQV_Ingame_game_quit_Unfinish"), quits + 1);
}

// What --check-data reports stops the start as well, before any scene: the game would trip over
// it later (a kill with no gem to drop, a spawn loop of two billion monsters).
TEST_F(StartupTest, DataErrorsStopTheStartWithFileRecordKeyAndProblem) {
    struct Case {
        const char* name;
        std::function<void(data_test::DataFixture&)> damage;
        const char* expected;
    };
    // Expected texts are parts of the message, which reads file, record, key, problem. The error
    // can name a different file from the damaged one: erasing the first ExpDropInfo record is
    // reported against M_SLIME in MonsterList.json, whose rank NORMAL no longer has a gem drop.
    const Case cases[] = {
        {"no tutorial stage", [](data_test::DataFixture& d) { d.Remove("Data/Stage/Tutorial_Stage"); }, "Tutorial_Stage"},
        {"gem drop record deleted",
         [](data_test::DataFixture& d) { d.Edit("Data/ExpDropInfo", [](nlohmann::json& j) { j.erase(0); }); },
         "MonsterList.json: M_SLIME: RANK: no gem drop for rank \"NORMAL\""},
        {"absurd spawn count",
         [](data_test::DataFixture& d) { d.Edit("Data/Stage/Stage01", [](nlohmann::json& j) { j["Scenario"][0]["SPAWNMAX"] = 2000000000; }); },
         "Stage01.json: Stage01: Scenario[0].SPAWNMAX: 2e+09 is outside the sane range [0, 200]"},
        {"pool size of 2e9",
         [](data_test::DataFixture& d) { d.Edit("Data/ItemResInfo", [](nlohmann::json& j) { j[0]["CreateCount"] = 2000000000; }); },
         "ItemResInfo.json: Exp_Small: CreateCount: 2e+09 is outside the sane range [0, 5000] of a pool size"},
        {"negative spawn weight",
         [](data_test::DataFixture& d) { d.Edit("Data/Stage/Stage01", [](nlohmann::json& j) { j["MonsterList"][0]["Percent"] = -5; }); },
         "MonsterList[0].Percent: -5 is outside the sane range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The damage has to come after SetUp has written the files and before the store reports
        // back, since the tables are loaded during that callback.
        c.damage(*data_);
        const std::string err = StartFailing();
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
    }
}

TEST_F(StartupTest, BrokenTablesStopTheGameWithTheirProblems) {
    data_->WriteText("Data/Skill", "{ not json");
    ::testing::internal::CaptureStderr();
    // No further frames are needed here: the tables are read inside the store's callback, so the
    // failure is complete when Start returns.
    APP* app = Start();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(app->IsStarted());
    EXPECT_TRUE(ef::Engine::Get().quitRequested());
    EXPECT_NE(err.find("Skill"), std::string::npos) << err;
}

// Without a save store nothing can load the player's data: the start stops on the error screen with
// a crash report, and no other manager is called.
TEST_F(StartupTest, WithoutASaveStoreTheStartStopsWithItsReason) {
    managers_.makesStore = false;
    // The engine is shared by the whole process. Clearing an earlier request means the quit and
    // exit code checked below come from this start.
    ef::Engine::Get().ClearQuit();
    const std::string report = "APP start-up failed: no save store was made; the player's data has nowhere to load from";
    const auto reports = AnalyticsBackend().CountRows(ef::AnalyticsTable::CrashReports, report);
    const std::string err = StartFailing();
    EXPECT_EQ(ef::Engine::Get().exitCode(), 1);
    // Even "dataStore.Init" is absent, as there was no store to call it on.
    EXPECT_TRUE(Take().empty()) << "no manager is called";
    EXPECT_NE(err.find("no save store"), std::string::npos) << err;
    EXPECT_EQ(AnalyticsBackend().CountRows(ef::AnalyticsTable::CrashReports, report), reports + 1);
    // Keeps this quit request from carrying over into tests that run later in the process.
    ef::Engine::Get().ClearQuit();
}
