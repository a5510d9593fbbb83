// The sync service's API over both of its databases: versions per document, stale writes refused
// with the current document, tokens bound to their account, transfer codes used once and guessed
// slowly, bodies capped and documents checked, and no acknowledged write lost to a killed service.
#include <atomic>
#include <map>
#include <mutex>

#include <httplib.h>

#include "hero/SaveDocuments.h"
#include "server/DocumentRules.h"
#include "server/Secrets.h"
#include "server/SyncStore.h"
#include "test_sync_fixture.h"

namespace {
using namespace sync_test;

// The starting document of these tests. Cash is 500, so a later text with another amount can be
// told apart from it when read back.
const std::string kInfo = R"({"QXID":"ABCDEFGHIJ","nickname":"NICKNAME","Cash":500,"SelectedCharacter":"1001"})";

// Built on the first call, which only the "postgres" branch of SetUp makes, so a run of SQLite
// tests alone starts no cluster. A cluster that failed to start is kept too: later tests skip with
// the same reason instead of trying again.
PostgresCluster& Cluster() {
    static PostgresCluster* cluster = new PostgresCluster();  // one per test process, stopped at exit
    // The static's initialiser runs once, after the cluster is constructed, so the exit handler is
    // registered a single time however often Cluster() is called.
    static const bool stopAtExit = [] {
        // A heap object behind a static pointer has no destructor run for it at exit; this delete
        // is what stops the server and removes its folder. A forked child whose execv fails leaves
        // through _Exit, which skips exit handlers, so it cannot stop the parent's cluster.
        std::atexit([] { delete cluster; });
        return true;
    }();
    (void)stopAtExit;
    return *cluster;
}

// Runs each test body once per database named by the parameter. SetUp prepares an empty database
// and records its flags in dbArgs_; no service runs until the test calls Serve, which may happen
// more than once over the same data.
class SyncServiceTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            // GTEST_SKIP returns from SetUp and the test body is then not run, so a machine
            // without PostgreSQL reports a skip rather than a failure.
            if (!Cluster().Available()) GTEST_SKIP() << "PostgreSQL tests skipped: " << Cluster().Reason();
            // A database of the test's own, so limits and rows of other tests never meet it.
            static std::atomic<int> next{0};
            // Process id plus counter: process 4242 makes t4242_0, then t4242_1. The leading
            // letter matters because the name goes into the SQL unquoted, where an identifier
            // cannot start with a digit.
            const std::string name = "t" + std::to_string(::getpid()) + "_" + std::to_string(next++);
            // CREATE DATABASE needs an existing database to connect to, so psql uses the cluster's
            // own "postgres" one. A failure here is fatal and keeps the test body from running.
            ASSERT_EQ(std::system(("psql \"" + Cluster().Conninfo() + "\" -q -c 'CREATE DATABASE " + name + "' >/dev/null").c_str()), 0);
            conninfo_ = Cluster().Conninfo();
            // 15 is the length of "dbname=postgres". Searching for the whole pair leaves
            // "user=postgres" alone, so only the database changes, for example to dbname=t4242_0.
            conninfo_.replace(conninfo_.find("dbname=postgres"), 15, "dbname=" + name);
            dbArgs_ = {"--postgres", conninfo_};
        } else {
            dir_ = test_env::UniqueTempPath("sync-service");
            fs::create_directories(dir_);
            dbArgs_ = {"--db", (dir_ / "sync.db").string()};
        }
    }

    // Starts a service over this test's database. Port 0 takes a free port; a fixed one lets a
    // restarted service return to its old address. The caller owns the process, which is killed
    // when the pointer is dropped.
    std::unique_ptr<SyncServer> Serve(std::vector<std::string> extra = {}, int port = 0) {
        // A copy, so extra flags given to one service do not carry over to the next one started by
        // the same test.
        auto args = dbArgs_;
        args.insert(args.end(), extra.begin(), extra.end());
        auto server = std::make_unique<SyncServer>(args, port);
        // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile
        // in a function that returns one.
        EXPECT_TRUE(server->Running()) << server->Failure();
        return server;
    }

    fs::path dir_;
    std::string conninfo_;
    std::vector<std::string> dbArgs_;
};

// The bare path reads all documents of the account; tests append "/KEY" to write a single one.
std::string Docs(const Account& a) { return "/v1/accounts/" + a.account + "/documents"; }

TEST_P(SyncServiceTest, AStaleWriteIsRefusedWithTheCurrentDocument) {
    auto server = Serve();
    ef::HttpClient http(server->Url());
    Account a = NewAccount(http);

    // Base is the version the writer last saw. 0 means the key has not been written yet, so the
    // first write is accepted and becomes version 1.
    Answer first = Call(http, "PUT", Docs(a) + "/INFO_KEY", json{{"base", 0}, {"text", kInfo}}, a.token);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body["version"], 1);
    const std::string richer = R"({"QXID":"ABCDEFGHIJ","nickname":"NICKNAME","Cash":900,"SelectedCharacter":"1001"})";
    EXPECT_EQ(Call(http, "PUT", Docs(a) + "/INFO_KEY", json{{"base", 1}, {"text", richer}}, a.token).status, 200);

    // Another device still based on version 1 (or creating the key anew) is refused and told what is there.
    for (int base : {1, 0}) {
        Answer stale = Call(http, "PUT", Docs(a) + "/INFO_KEY", json{{"base", base}, {"text", kInfo}}, a.token);
        EXPECT_EQ(stale.status, 409) << "base " << base;
        // Both rounds must see version 2: a refused write neither stores its text nor uses up a
        // version number.
        EXPECT_EQ(stale.body["version"], 2);
        EXPECT_EQ(stale.body["text"], richer);
    }
    Answer read = Call(http, "GET", Docs(a), nullptr, a.token);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.body["documents"]["INFO_KEY"]["version"], 2);
    EXPECT_EQ(read.body["documents"]["INFO_KEY"]["text"], richer);
}

TEST_P(SyncServiceTest, ATokenReachesOnlyItsOwnAccount) {
    auto server = Serve();
    ef::HttpClient http(server->Url());
    Account a = NewAccount(http), b = NewAccount(http);
    ASSERT_EQ(Call(http, "PUT", Docs(b) + "/INFO_KEY", json{{"base", 0}, {"text", kInfo}}, b.token).status, 200);
    Answer devices = Call(http, "GET", "/v1/accounts/" + b.account + "/devices", nullptr, b.token);
    ASSERT_EQ(devices.status, 200);
    // B has a single device so far, so the first entry is it. Using a real id means the DELETE
    // case below is refused for its token, not for a missing device.
    const std::string bDevice = devices.body["devices"][0]["id"];

    struct Case {
        const char* method;
        std::string path;
        json body;
    };
    // The bases fit B's state (INFO_KEY is at version 1, CHARA_KEY is unwritten), so a version
    // conflict cannot be what refuses these calls.
    const std::vector<Case> cases = {
        {"GET", Docs(b), nullptr},
        {"PUT", Docs(b) + "/INFO_KEY", json{{"base", 1}, {"text", kInfo}}},
        {"PUT", Docs(b) + "/CHARA_KEY", json{{"base", 0}, {"text", "[]"}}},
        {"POST", "/v1/accounts/" + b.account + "/transfer-codes", json::object()},
        {"GET", "/v1/accounts/" + b.account + "/devices", nullptr},
        {"DELETE", "/v1/accounts/" + b.account + "/devices/" + bDevice, nullptr},
    };
    for (const Case& c : cases) {
        // A token the service knows but that belongs to another account gets 403; a missing or
        // unknown one gets 401.
        EXPECT_EQ(Call(http, c.method, c.path, c.body, a.token).status, 403) << c.method << " " << c.path << " with A's token";
        EXPECT_EQ(Call(http, c.method, c.path, c.body).status, 401) << c.method << " " << c.path << " without a token";
        EXPECT_EQ(Call(http, c.method, c.path, c.body, a.token + "x").status, 401) << c.method << " " << c.path << " with a made-up token";
    }
    // B's document and device are as B left them.
    Answer read = Call(http, "GET", Docs(b), nullptr, b.token);
    // Still version 1, so none of the three PUT attempts with base 1 was stored.
    EXPECT_EQ(read.body["documents"]["INFO_KEY"]["version"], 1);
    EXPECT_FALSE(read.body["documents"].contains("CHARA_KEY"));
    EXPECT_EQ(Call(http, "GET", "/v1/accounts/" + b.account + "/devices", nullptr, b.token).body["devices"].size(), 1u);
}

TEST_P(SyncServiceTest, ATransferCodeGivesAnotherDeviceTheAccountOnceAndDevicesCanBeRevoked) {
    auto server = Serve();
    ef::HttpClient http(server->Url());
    Account a = NewAccount(http);
    ASSERT_EQ(Call(http, "PUT", Docs(a) + "/INFO_KEY", json{{"base", 0}, {"text", kInfo}}, a.token).status, 200);
    Answer made = Call(http, "POST", "/v1/accounts/" + a.account + "/transfer-codes", json::object(), a.token);
    ASSERT_EQ(made.status, 201);
    const std::string code = made.body["code"];
    EXPECT_EQ(code.size(), 11u) << code;  // XXXXX-XXXXX
    // The expiry is absolute, in seconds since the epoch. The 60 second tolerance covers the time
    // between the service's clock reading and this one.
    EXPECT_NEAR(made.body["expires"].get<double>(), double(std::time(nullptr) + 24 * 3600), 60);

    // Typed by hand: lower case, no dash.
    std::string typed;
    // Turns a code such as ABCDE-12345 into abcde12345, which the service must accept as the same
    // code.
    for (char c : code)
        if (c != '-') typed += char(std::tolower(c));
    // No token is sent: the code alone admits the new device, and the answer carries that device's
    // own token.
    Answer redeemed = Call(http, "POST", "/v1/transfer-codes/redeem", json{{"code", typed}, {"device", "phone"}});
    ASSERT_EQ(redeemed.status, 200) << redeemed.body;
    EXPECT_EQ(redeemed.body["account"], a.account);
    const std::string second = redeemed.body["token"];
    // Base64url holds 6 bits per character, so 256 bits need 43 characters without padding (42
    // would hold only 252).
    EXPECT_GE(second.size(), 43u);  // 256 bits, base64url
    EXPECT_EQ(Call(http, "GET", Docs(a), nullptr, second).body["documents"]["INFO_KEY"]["text"], kInfo);
    // The code was redeemed in its typed form and is retried as issued, so use is tracked by the
    // code and not by its spelling.
    EXPECT_EQ(Call(http, "POST", "/v1/transfer-codes/redeem", json{{"code", code}}).status, 404) << "a code works once";

    Answer devices = Call(http, "GET", "/v1/accounts/" + a.account + "/devices", nullptr, a.token);
    ASSERT_EQ(devices.body["devices"].size(), 2u);
    const std::string phone = redeemed.body["device"];
    // Devices are matched by id because the order of the list is not assumed. "test" is the name
    // NewAccount gives.
    for (const json& d : devices.body["devices"]) EXPECT_EQ(d["name"], d["id"] == phone ? "phone" : "test");
    EXPECT_EQ(Call(http, "DELETE", "/v1/accounts/" + a.account + "/devices/" + phone, nullptr, a.token).status, 204);
    EXPECT_EQ(Call(http, "GET", Docs(a), nullptr, second).status, 401) << "a revoked device's token is dead";
    EXPECT_EQ(Call(http, "GET", Docs(a), nullptr, a.token).status, 200);
}

TEST_P(SyncServiceTest, GuessingCodesIsLimitedPerAddressAndPerAccount) {
    // Every call here comes from loopback; with this flag the X-Forwarded-For header can stand in
    // for different callers.
    auto server = Serve({"--trust-proxy"});
    ef::HttpClient http(server->Url());
    Account a = NewAccount(http), guesser = NewAccount(http);
    const std::string code = Call(http, "POST", "/v1/accounts/" + a.account + "/transfer-codes", json::object(), a.token).body["code"];
    auto from = [](const std::string& address) { return std::vector<std::pair<std::string, std::string>>{{"X-Forwarded-For", address}}; };

    // Five wrong guesses from one address; the sixth try is refused even with the right code.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Call(http, "POST", "/v1/transfer-codes/redeem", json{{"code", "AAAAA-AAAA" + std::to_string(i)}}, {}, from("10.0.0.1")).status, 404);
    // This refusal must not use up the code, since the last call of the test still redeems it.
    Answer limited = Call(http, "POST", "/v1/transfer-codes/redeem", json{{"code", code}}, {}, from("10.0.0.1"));
    EXPECT_EQ(limited.status, 429);
    // Another address is not held back by it...
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Call(http, "POST", "/v1/transfer-codes/redeem", json{{"code", "BBBBB-BBBB" + std::to_string(i)}}, guesser.token,
                       from("10.0.1." + std::to_string(i))).status,
                  404);
    // ...but an account guessing from many addresses is.
    EXPECT_EQ(Call(http, "POST", "/v1/transfer-codes/redeem", json{{"code", code}}, guesser.token, from("10.0.2.1")).status, 429);
    // The code itself still works for a caller that was not guessing.
    EXPECT_EQ(Call(http, "POST", "/v1/transfer-codes/redeem", json{{"code", code}}, {}, from("10.0.3.1")).status, 200);
}

TEST_P(SyncServiceTest, BodiesAreCappedAndDocumentsCheckedAsTheGameChecksThem) {
    auto server = Serve();
    ef::HttpClient http(server->Url());
    Account a = NewAccount(http);
    struct Case {
        const char* key;
        std::string text;
        int status;
    };
    // Spaces inside brackets are a valid empty JSON array, so only its size, 70 * 1024 + 2 = 71682
    // bytes, can get it refused.
    const std::string big = "[" + std::string(70 * 1024, ' ') + "]";
    // The accepted ABILITY_KEY case follows a refused one and still uses base 0, which works only
    // if the refused text left no version behind.
    const std::vector<Case> cases = {
        {"CHARA_KEY", big, 413},
        {"INFO_KEY", "{\"QXID\":1}", 422},
        {"INFO_KEY", "not json", 422},
        {"CHARA_KEY", "[{\"CharacterID\":1001}]", 422},
        {"ABILITY_KEY", "[{\"AbilityID\":\"HP_UP\",\"Level\":1.5}]", 422},
        {"ABILITY_KEY", "[{\"AbilityID\":\"HP_UP\",\"Level\":3}]", 200},
        {"Encrypt", "1", 404},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call(http, "PUT", Docs(a) + "/" + c.key, json{{"base", 0}, {"text", c.text}}, a.token).status, c.status)
            << c.key << " " << c.text.substr(0, 40);
    // Sent without the JSON wrapper: 300 KiB of spaces is no JSON at all, yet the answer is about
    // size, not syntax.
    EXPECT_EQ(http.Send("PUT", Docs(a) + "/CHARA_KEY", std::string(300 * 1024, ' '), a.token).status, 413);
    EXPECT_EQ(Call(http, "PUT", Docs(a) + "/CHARA_KEY", json{{"text", "[]"}}, a.token).status, 400) << "a write names its base";
}

TEST_P(SyncServiceTest, ABrowserPageMayCallTheService) {
    auto server = Serve();
    ef::HttpClient http(server->Url());
    ef::HttpResponse r = http.Send("GET", "/v1/health");
    EXPECT_EQ(r.status, 200);
    // The preflight of a cross-origin PUT with a token.
    httplib::Client raw(server->Url());
    // A browser sends no token with a preflight, so this must succeed without one, even for an
    // account id nobody created.
    auto pre = raw.Options("/v1/accounts/0123456789abcdef0123456789abcdef/documents/INFO_KEY",
                           {{"Origin", "http://127.0.0.1:8080"}, {"Access-Control-Request-Method", "PUT"}});
    // The result is empty when no response arrived; reading the status through it would then be
    // invalid.
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->status, 204);
    EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), "*");
    // Browsers do not count Authorization as covered by a "*" in this header, so it has to be
    // listed by name.
    EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("Authorization"), std::string::npos);
}

TEST_P(SyncServiceTest, AServiceKilledMidWriteLosesNoAcknowledgedWrite) {
    auto server = Serve();
    const int port = server->Port();
    std::vector<Account> accounts;
    {
        ef::HttpClient http(server->Url());
        for (int i = 0; i < 8; ++i) accounts.push_back(NewAccount(http));
    }
    // Writers keep writing new versions; each remembers the last version the service acknowledged.
    std::mutex mutex;
    // Account to last acknowledged version and its text. Writers fill it under the mutex; the main
    // thread reads it without the lock, but only after joining them.
    std::map<std::string, std::pair<std::int64_t, std::string>> acked;
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::vector<std::thread> writers;
    for (const Account& a : accounts) {
        // Each thread has its own copy of the account; everything else is shared by reference and
        // outlives the threads because they are joined below.
        writers.emplace_back([&, a] {
            ef::HttpClient http(server->Url());
            // Limits how long a writer can hang on a killed service, so the join below comes to an
            // end.
            http.SetTimeouts(1, 2);
            std::int64_t base = 0;
            for (int cash = 1; !stop; ++cash) {
                const std::string text = R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":)" + std::to_string(cash) + R"(,"SelectedCharacter":"1001"})";
                Answer w = Call(http, "PUT", Docs(a) + "/INFO_KEY", json{{"base", base}, {"text", text}}, a.token);
                if (w.status != 200) break;  // the service is gone
                // Each account has a single writer, so the returned version is always the right
                // next base and no write is stale while the service lives.
                base = w.body["version"];
                ++writes;
                std::lock_guard lock(mutex);
                acked[a.account] = {base, text};
            }
        });
    }
    while (writes < 200) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Sent after 200 acknowledged writes while the writers are still going, so the kill can land
    // inside a write. Kill also waits for the process to end, so the restart does not meet the old
    // one.
    server->Kill(SIGKILL);
    stop = true;
    for (auto& t : writers) t.join();

    // Same database flags and port, with no repair step between: the new service must recover from
    // whatever the killed one left on disk.
    auto again = Serve({}, port);
    ef::HttpClient http(again->Url());
    for (const Account& a : accounts) {
        Answer read = Call(http, "GET", Docs(a), nullptr, a.token);
        ASSERT_EQ(read.status, 200);
        auto it = acked.find(a.account);
        // A writer that never got an acknowledgement gives no promise to check.
        if (it == acked.end()) continue;
        const json& doc = read.body["documents"]["INFO_KEY"];
        // The acknowledged version is there; at most one write that was in flight may follow it.
        ASSERT_GE(doc["version"].get<std::int64_t>(), it->second.first) << a.account;
        EXPECT_LE(doc["version"].get<std::int64_t>(), it->second.first + 1) << a.account;
        // If version 26 was acknowledged, 27 may have been stored without its answer arriving. The
        // remembered text belongs to 26, so it is compared only when 26 is what was read.
        if (doc["version"] == it->second.first) {
            EXPECT_EQ(doc["text"], it->second.second);
        }
    }
}

// SetUp compares these values, and the last argument also makes them the suffix of each test's
// name, where only letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(Databases, SyncServiceTest, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

// A transfer code stops working 24 hours after it was made (the store on its own, with its clock moved).
TEST(SyncTransferCodes, ACodeExpiresAfter24Hours) {
    // No service program runs here, so the test does the setup itself: secrets first, then the
    // schema through Migrate before the first account is made.
    efsync::Secrets::Init();
    const fs::path dir = test_env::UniqueTempPath("sync-codes");
    fs::create_directories(dir);
    efsync::ConnectionPool pool([&] { return efsync::OpenSqlite((dir / "sync.db").string()); }, 2);
    efsync::SyncStore store(pool);
    store.Migrate();
    struct Case {
        std::int64_t laterSeconds;
        efsync::RedeemResult result;
    };
    // One minute before the limit (86340 s) the code is redeemed; one second after it (86401 s) it
    // gets the same answer as a code that never existed.
    for (const Case c : {Case{24 * 3600 - 60, efsync::RedeemResult::Redeemed}, Case{24 * 3600 + 1, efsync::RedeemResult::Unknown}}) {
        // A fresh account and code each round, because the first round uses its code up.
        efsync::Credentials owner = store.CreateAccount("a"), got;
        const efsync::TransferCode code = store.MakeTransferCode(owner.account);
        // Moved only after the code is made, so the offset becomes the code's age at redemption.
        efsync::SyncStore::SetClockOffsetForTests(c.laterSeconds);
        std::int64_t retry = 0;
        EXPECT_EQ(store.Redeem(code.code, "b", "addr-" + std::to_string(c.laterSeconds), "", got, retry), c.result) << c.laterSeconds;
        // The offset is static, shared by every store in the process. Without this reset the next
        // code would be made in the moved time and would not look expired.
        efsync::SyncStore::SetClockOffsetForTests(0);
    }
}

// The service refuses exactly the documents the game's own load check refuses.
TEST(SyncDocumentRules, AgreeWithTheGamesCheck) {
    // Near misses around each rule: 4294967296 is 2^32, one past an unsigned 32-bit value, 1e999
    // is beyond a double, and the last text lacks its closing bracket.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"INFO_KEY", kInfo},
        {"INFO_KEY", R"({"QXID":"A","nickname":"B","Cash":-5,"SelectedCharacter":"1001","extra":1})"},
        {"INFO_KEY", R"({"QXID":"A","nickname":"B","Cash":4294967296,"SelectedCharacter":"1001"})"},
        {"INFO_KEY", R"({"QXID":"A","nickname":"B","SelectedCharacter":"1001"})"},
        {"INFO_KEY", R"([1,2])"},
        {"INFO_KEY", ""},
        {"CHARA_KEY", R"([{"CharacterID":"1001"},{"CharacterID":"1002"}])"},
        {"CHARA_KEY", R"([{"CharacterID":"1001"},"1002"])"},
        {"CHARA_KEY", R"({"CharacterID":"1001"})"},
        {"CHARA_KEY", R"([])"},
        {"ABILITY_KEY", R"([{"AbilityID":"HP_UP","Level":2}])"},
        {"ABILITY_KEY", R"([{"AbilityID":"HP_UP","Level":"2"}])"},
        {"ABILITY_KEY", R"([{"AbilityID":"HP_UP"}])"},
        {"ABILITY_KEY", R"([{"AbilityID":"HP_UP","Level":1e999}])"},
        {"ABILITY_KEY", "[{\"AbilityID\":\"HP_UP\",\"Level\":2}"},
    };
    for (const auto& [key, text] : cases) {
        // Only whether a problem is found is compared, not its wording. The table states no
        // expected verdict, so a rule changed in both checks alike still passes.
        EXPECT_EQ(efsync::DocumentRules::FindProblem(key, text).has_value(), SaveDocuments::FindProblem(key, text).has_value())
            << key << " " << text;
    }
}

} // namespace
