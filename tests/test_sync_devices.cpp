// Two devices on one cloud account through the sync service, as the game runs them: the save store
// and the player controller of each device on its own data folder, and the program's own
// --transfer-code, --sign-in and --dump-state for the device that moves.
#include <sys/wait.h>

#include <fstream>

#include "data/TableManager.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/World.h"
#include "engine/platform/CloudSyncClient.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/SqliteDb.h"
#include "hero/DataStoreDevice.h"
#include "hero/PlayerController.h"
#include "hero/SaveDocuments.h"
#include "test_sync_fixture.h"

namespace {
using namespace sync_test;
using namespace std::chrono_literals;

class SyncDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(test_env::StartHeadlessEngine(&error)) << error;
        root_ = test_env::UniqueTempPath("sync-devices");
        fs::create_directories(root_);
        ef::Prefs::Open(root_ / "prefs.db");
        server_ = std::make_unique<SyncServer>(std::vector<std::string>{"--db", (root_ / "sync.db").string()});
        ASSERT_TRUE(server_->Running()) << server_->Failure();
    }
    void TearDown() override {
        StopDevice();
        ef::Prefs::Close();
    }

    // A device's start-up as APP runs it: the store syncs, then the player data loads.
    PlayerController* StartDevice(const std::string& name) {
        std::vector<std::string> errors;
        EXPECT_TRUE(TableManager::Instance()->Load(fs::path(EMBERFIELD_SOURCE_ASSETS), errors));
        ef::CloudKeyValueStore::Settings s;
        s.devicePath = root_ / name / "cloud.db";
        s.remotePath = root_ / name / "cloud-remote.db";
        s.serviceUrl = server_->Url();
        fs::create_directories(root_ / name);
        store_ = std::make_unique<DataStoreDevice>(s);
        store_->OnEnable();
        std::optional<bool> synced;
        store_->Init([&](bool ok) { synced = ok; });
        for (int i = 0; i < 20 && !synced; ++i) ef::Engine::Get().Frame(0.1f);
        EXPECT_TRUE(synced.has_value());
        PlayerController* player = PlayerController::Instance();
        player->Init(store_.get());
        return player;
    }
    // Quitting: the store pushes what is pending, then the player data goes with the world.
    void StopDevice() {
        store_.reset();
        ef::World::Get().Clear();
        ef::DelayedCall::Clear();
    }
    ef::CloudSyncClient& Service() { return *store_->Cloud().Service(); }

    static nlohmann::json Progress(PlayerController* player) {
        nlohmann::json p = player->DumpState();
        return {{"gold", p["gold"]}, {"heroes", p["heroes"]}, {"selected", p["selected"]}, {"abilities", p["abilities"]}};
    }
    static int Price(const std::string& hero) {
        auto info = TableManager::Instance()->GetCharacterInfo(hero);
        EXPECT_TRUE(info) << hero;
        return info ? info->Unlock : 0;
    }

    // The program on a device's folder; answers the exit status and the last line it printed.
    std::pair<int, std::string> Program(const std::string& name, const std::string& args) {
        const fs::path out = root_ / (name + ".out");
        const std::string cmd = "EMBERFIELD_SYNC_URL=" + server_->Url() + " " + EMBERFIELD_BINARY + " --data-dir " +
                                (root_ / name).string() + " " + args + " >" + out.string() + " 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(out);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, last};
    }

    fs::path root_;
    std::unique_ptr<SyncServer> server_;
    std::unique_ptr<DataStoreDevice> store_;
};

TEST_F(SyncDevicesTest, ASecondDeviceThatRedeemsTheCodeSeesTheSameProgress) {
    PlayerController* a = StartDevice("a");
    a->MakeGold(3000);
    a->CharacterBuy("1009");
    a->CharacterSelect("1009");
    a->AbilityUp("ATTACK_UP", 100);
    a->AbilityUp("ATTACK_UP", 200);
    a->AbilityUp("HP_UP", 100);
    const nlohmann::json expected = Progress(a);
    const std::string qxid = a->CurrentUserOwnData.QXID;
    StopDevice();

    auto [codeStatus, code] = Program("a", "--transfer-code");
    ASSERT_EQ(codeStatus, 0) << code;
    ASSERT_EQ(code.size(), 11u) << code;
    auto [signStatus, signLine] = Program("b", "--sign-in " + code);
    ASSERT_EQ(signStatus, 0) << signLine;
    auto [playStatus, playLine] = Program("b", "--headless --seed 1 --frames 30 --dump-state " + (root_ / "b.json").string());
    ASSERT_EQ(playStatus, 0) << playLine;

    nlohmann::json dump = nlohmann::json::parse(std::ifstream(root_ / "b.json"));
    EXPECT_EQ(dump["player"]["qxid"], qxid) << "the player's id stays the one the game shows";
    EXPECT_EQ(dump["player"]["gold"], expected["gold"]);
    EXPECT_EQ(dump["player"]["heroes"], expected["heroes"]);
    EXPECT_EQ(dump["player"]["selected"], "1009");
    EXPECT_EQ(dump["player"]["abilities"], expected["abilities"]);
    EXPECT_EQ(Program("c", "--sign-in " + code).first, 1) << "a code works once";
}

TEST_F(SyncDevicesTest, TwoDevicesThatPlayedOfflineBothKeepWhatTheyEarnedAndBought) {
    PlayerController* a = StartDevice("a");
    a->MakeGold(2000);
    std::string code;
    Service().RequestTransferCode([&](std::string c, std::string) { code = c; });
    ASSERT_TRUE(Service().WaitIdle(5s));
    ASSERT_FALSE(code.empty());
    const std::int32_t start = a->OwnGold();
    StopDevice();

    // The second device had played on its own account first; signing in sets that aside and loads A's.
    PlayerController* b = StartDevice("b");
    b->MakeGold(77);
    const std::string ownInfo = store_->Cloud().GetString(SaveDocuments::INFO_KEY);
    int userChanged = 0;
    store_->Cloud().OnUserChanged.Add([&] { ++userChanged; });
    std::optional<std::string> signedIn;
    Service().RequestSignIn(code, [&](std::string error) { signedIn = error; });
    ASSERT_TRUE(Service().WaitIdle(5s));
    ASSERT_EQ(signedIn, std::string());
    EXPECT_EQ(userChanged, 1);
    EXPECT_EQ(b->OwnGold(), start) << "the account's progress is loaded";
    StopDevice();
    {
        // The device's own documents stay on the device, set aside.
        ef::SqliteDb db(root_ / "b" / "cloud.db");
        auto st = db.Prepare("SELECT value FROM entries WHERE key LIKE 'INFO\\_KEY\\_before\\_sign\\_in\\_%' ESCAPE '\\'");
        ASSERT_TRUE(st.Step());
        EXPECT_EQ(st.ColumnText(0), ownInfo);
    }

    // Both play without the service.
    const int port = server_->Port();
    server_->Kill(SIGKILL);
    a = StartDevice("a");
    EXPECT_EQ(a->OwnGold(), start);
    a->MakeGold(300 + Price("1002"));  // enough for the hero whatever the tables price it at
    a->CharacterBuy("1002");
    a->AbilityUp("ATTACK_UP", 100);
    StopDevice();
    b = StartDevice("b");
    b->MakeGold(700 + Price("1009"));
    b->CharacterBuy("1009");
    b->AbilityUp("ATTACK_UP", 100);
    b->AbilityUp("HP_UP", 100);
    StopDevice();

    // The service is back: each device pushes; the later one is refused as stale and replays its own changes.
    server_ = std::make_unique<SyncServer>(std::vector<std::string>{"--db", (root_ / "sync.db").string()}, port);
    ASSERT_TRUE(server_->Running()) << server_->Failure();
    StartDevice("a");
    StopDevice();
    StartDevice("b");
    StopDevice();
    a = StartDevice("a");
    const nlohmann::json seenByA = Progress(a);
    StopDevice();
    b = StartDevice("b");
    const nlohmann::json seenByB = Progress(b);
    StopDevice();

    StartDevice("a");
    const int gold = start + (300 + Price("1002")) - Price("1002") - 100 + (700 + Price("1009")) - Price("1009") - 100 - 100;
    EXPECT_EQ(seenByA, seenByB);
    EXPECT_EQ(seenByB["gold"], gold);
    EXPECT_EQ(seenByB["heroes"], nlohmann::json::array({"1001", "1002", "1009"}));
    EXPECT_EQ(seenByB["abilities"]["ATTACK_UP"], 2);
    EXPECT_EQ(seenByB["abilities"]["HP_UP"], 1);
}

TEST_F(SyncDevicesTest, ChangesMadeWhileTheServiceIsAwayArePushedWhenItAnswersAgain) {
    PlayerController* a = StartDevice("a");
    const std::string account = Service().AccountId();
    const int port = server_->Port();
    server_->Kill(SIGKILL);
    a->MakeGold(250);
    const std::int32_t gold = a->OwnGold();
    // The push a second after the write fails; the device keeps playing on its own copy.
    for (int i = 0; i < 15; ++i) ef::Engine::Get().Frame(0.1f);
    EXPECT_EQ(a->OwnGold(), gold);

    server_ = std::make_unique<SyncServer>(std::vector<std::string>{"--db", (root_ / "sync.db").string()}, port);
    ASSERT_TRUE(server_->Running()) << server_->Failure();
    // The retry comes after the backoff (real time), without a new write or a restart.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::string pushed;
    ef::HttpClient http(server_->Url());
    const std::string token = nlohmann::json::parse(std::ifstream(root_ / "a" / "cloud-account.json"))["token"];
    while (std::chrono::steady_clock::now() < deadline) {
        ef::Engine::Get().Frame(0.1f);
        Answer docs = Call(http, "GET", "/v1/accounts/" + account + "/documents", nullptr, token);
        if (docs.status == 200 && docs.body["documents"].contains("INFO_KEY")) {
            pushed = docs.body["documents"]["INFO_KEY"]["text"];
            if (nlohmann::json::parse(pushed)["Cash"] == gold) break;
        }
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_FALSE(pushed.empty());
    EXPECT_EQ(nlohmann::json::parse(pushed)["Cash"], gold);
}

TEST_F(SyncDevicesTest, QuittingWaitsAtMostThreeSecondsForAServiceThatDoesNotAnswer) {
    PlayerController* a = StartDevice("a");
    ::kill(server_->Pid(), SIGSTOP);  // takes connections, answers nothing
    a->MakeGold(123);
    const std::int32_t gold = a->OwnGold();
    const auto start = std::chrono::steady_clock::now();
    StopDevice();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::kill(server_->Pid(), SIGCONT);
    EXPECT_LT(waited, 3.5) << "the quit's push waits at most 3 s";

    // The change stayed on the device and goes up on the next start, counted once.
    a = StartDevice("a");
    EXPECT_EQ(a->OwnGold(), gold);
    const std::string account = Service().AccountId();
    StopDevice();
    const std::string token = nlohmann::json::parse(std::ifstream(root_ / "a" / "cloud-account.json"))["token"];
    ef::HttpClient http(server_->Url());
    Answer docs = Call(http, "GET", "/v1/accounts/" + account + "/documents", nullptr, token);
    ASSERT_EQ(docs.status, 200);
    EXPECT_EQ(nlohmann::json::parse(docs.body["documents"]["INFO_KEY"]["text"].get<std::string>())["Cash"], gold);
}

} // namespace
