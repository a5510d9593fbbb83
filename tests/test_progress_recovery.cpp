// Damaged saves never cost progress: a damaged device copy comes back from the sync copy, two
// damaged copies give up only the fields neither holds, foreign store files are set aside and
// refilled, and absurd values are repaired, logged and saved - the stored text always kept aside.
#include "test_fork.h"
#include "test_progress_fixture.h"

#include <csignal>
#include <functional>
#include <sys/wait.h>

#include "hero/SaveDocuments.h"

namespace progress_test {
namespace {

const std::string kInfo = R"({"QXID":"ABCDEFGHIJ","nickname":"NICKNAME","Cash":1234,"SelectedCharacter":"1002"})";
const std::string kHeroes = R"([{"CharacterID":"1001"},{"CharacterID":"1002"}])";
const std::string kAbilities = R"([{"AbilityID":"HP","Level":2},{"AbilityID":"GOLD","Level":1}])";

// Changes a stored value behind the store's back, as a damaged disk or another program would.
void SetRaw(const fs::path& file, const char* key, const std::string& value) {
    ef::SqliteDb db(file);
    db.Prepare("UPDATE entries SET value = ?2 WHERE key = ?1").Bind(1, key).Bind(2, value).Run();
    ASSERT_EQ(db.Changes(), 1) << key << " not in " << file;
}

// Replaces a store file by a sound database of another table layout.
void MakeForeign(const fs::path& file) {
    fs::remove(file);
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(file.string() + suffix);
    ef::SqliteDb db(file);
    db.Exec("CREATE TABLE entries(k TEXT, v TEXT); INSERT INTO entries VALUES('INFO_KEY', 'not ours')");
}

std::size_t FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm") && !name.ends_with("-journal")) ++n;
    }
    return n;
}

// The files a damage case works on.
struct Places {
    fs::path device, target;
    ef::CloudKeyValueStore::Settings files;
};

struct Expected {
    std::int32_t gold;
    std::string qxid;
    std::string selected;
    std::vector<std::string> heroes;
    std::int32_t totalLevel;
};

class SaveRecoveryTest : public ProgressStoreTest {
protected:
    fs::path DeviceFile() const { return dir_ / "cloud.db"; }
    fs::path TargetFile() const { return dir_ / "cloud-remote.db"; }

    // The account on the sync target and on this device, both in sync.
    void SeedBoth(const std::string& info, const std::string& heroes, const std::string& abilities) {
        ef::CloudKeyValueStore phone(Files("phone"));
        phone.SetString(SaveDocuments::INFO_KEY, info);
        phone.SetString(SaveDocuments::CHARA_KEY, heroes);
        phone.SetString(SaveDocuments::ABILITY_KEY, abilities);
        phone.SetInt(SaveDocuments::ENCRYPT_KEY, 1);
        ASSERT_TRUE(Sync(phone));
        ef::CloudKeyValueStore device(Files());
        ASSERT_TRUE(Sync(device));
    }

    void ExpectProgress(PlayerController* player, const Expected& e) {
        EXPECT_EQ(player->OwnGold(), e.gold);
        EXPECT_EQ(player->CurrentUserOwnData.QXID, e.qxid);
        EXPECT_EQ(player->SelectedCharacterID(), e.selected);
        EXPECT_EQ(player->userCharacterDataList, e.heroes);
        EXPECT_EQ(player->TotalAbilityLevel, e.totalLevel);
    }
};

TEST_F(SaveRecoveryTest, DamagedSavesKeepEveryFieldThatIsStillSound) {
    struct Case {
        const char* name;
        std::function<void(const Places&)> damage;
        Expected expected;
        const char* keptKey;      // a key whose stored text must be kept aside on the device
        const char* asideFile;    // a store file that must have been set aside
    };
    const Expected intact{1234, "ABCDEFGHIJ", "1002", {"1001", "1002"}, 3};
    const Case cases[] = {
        {"device info damaged on disk, sync copy intact",
         [](const Places& t) { SetRaw(t.device, SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","Cash":)"); },
         intact, SaveDocuments::INFO_KEY, nullptr},
        {"device info damaged by a write not yet pushed, sync copy intact",
         [](const Places& t) {
             ef::CloudKeyValueStore device(t.files);
             device.SetString(SaveDocuments::INFO_KEY, "\xff garbage");
         },
         intact, SaveDocuments::INFO_KEY, nullptr},
        {"device abilities a number, sync copy intact",
         [](const Places& t) {
             ef::CloudKeyValueStore device(t.files);
             device.SetInt(SaveDocuments::ABILITY_KEY, 7);
         },
         intact, SaveDocuments::ABILITY_KEY, nullptr},
        {"both info copies damaged: the sound fields of each survive",
         [](const Places& t) {
             SetRaw(t.device, SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"NICKNAME","Cash":1234,"Selected)");
             SetRaw(t.target, SaveDocuments::INFO_KEY, R"({"QXID":"OTHER", "Cash":"lots","SelectedCharacter":"1002")");
         },
         intact, SaveDocuments::INFO_KEY, nullptr},
        {"both hero lists damaged: the heroes of either survive",
         [](const Places& t) {
             SetRaw(t.device, SaveDocuments::CHARA_KEY, R"([{"CharacterID":"1001"},{"CharacterID":)");
             SetRaw(t.target, SaveDocuments::CHARA_KEY, R"({"CharacterID":"1002"})");
         },
         intact, SaveDocuments::CHARA_KEY, nullptr},
        {"device copy a database of another layout",
         [](const Places& t) { MakeForeign(t.device); }, intact, nullptr, "cloud.db.corrupt-"},
        {"sync copy a database of another layout",
         [](const Places& t) { MakeForeign(t.target); }, intact, nullptr, "cloud-remote.db.corrupt-"},
        // A bad value in the device copy alone comes back from the sound sync copy...
        {"selected hero unknown to the tables",
         [](const Places& t) {
             SetRaw(t.device, SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":1234,"SelectedCharacter":"9999"})");
         },
         intact, SaveDocuments::INFO_KEY, nullptr},
        {"selected hero not owned",
         [](const Places& t) {
             SetRaw(t.device, SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":1234,"SelectedCharacter":"1008"})");
         },
         intact, SaveDocuments::INFO_KEY, nullptr},
        {"empty hero list",
         [](const Places& t) { SetRaw(t.device, SaveDocuments::CHARA_KEY, "[]"); },
         intact, SaveDocuments::CHARA_KEY, nullptr},
        {"only unknown heroes",
         [](const Places& t) { SetRaw(t.device, SaveDocuments::CHARA_KEY, R"([{"CharacterID":"7777"}])"); },
         intact, SaveDocuments::CHARA_KEY, nullptr},
        {"negative gold",
         [](const Places& t) {
             SetRaw(t.device, SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":-50,"SelectedCharacter":"1002"})");
         },
         intact, SaveDocuments::INFO_KEY, nullptr},
        {"negative gold written here and not yet pushed",
         [](const Places& t) {
             ef::CloudKeyValueStore device(t.files);
             device.SetString(SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":-50,"SelectedCharacter":"1002"})");
         },
         intact, SaveDocuments::INFO_KEY, nullptr},
        {"levels past the table and below zero",
         [](const Places& t) {
             SetRaw(t.device, SaveDocuments::ABILITY_KEY, R"([{"AbilityID":"HP","Level":7},{"AbilityID":"GOLD","Level":-4}])");
         },
         intact, SaveDocuments::ABILITY_KEY, nullptr},
        {"two levels at 2e9 (their sum overflows 32 bits)",
         [](const Places& t) {
             SetRaw(t.device, SaveDocuments::ABILITY_KEY,
                    R"([{"AbilityID":"HP","Level":2000000000},{"AbilityID":"GOLD","Level":2000000000}])");
         },
         intact, SaveDocuments::ABILITY_KEY, nullptr},
        // ...and is clamped or reset only when neither copy holds a sound one.
        {"selected hero unknown in both copies",
         [](const Places& t) {
             for (const fs::path& f : {t.device, t.target})
                 SetRaw(f, SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":1234,"SelectedCharacter":"9999"})");
         },
         {1234, "ABCDEFGHIJ", "1001", {"1001", "1002"}, 3}, SaveDocuments::INFO_KEY, nullptr},
        {"only unknown heroes in both copies",
         [](const Places& t) {
             for (const fs::path& f : {t.device, t.target}) SetRaw(f, SaveDocuments::CHARA_KEY, R"([{"CharacterID":"7777"}])");
         },
         {1234, "ABCDEFGHIJ", "1001", {"1001"}, 3}, SaveDocuments::CHARA_KEY, nullptr},
        {"negative gold in both copies",
         [](const Places& t) {
             for (const fs::path& f : {t.device, t.target})
                 SetRaw(f, SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":-50,"SelectedCharacter":"1002"})");
         },
         {0, "ABCDEFGHIJ", "1002", {"1001", "1002"}, 3}, SaveDocuments::INFO_KEY, nullptr},
        {"negative gold, the sync copy another account's",
         [](const Places& t) {
             SetRaw(t.device, SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":-50,"SelectedCharacter":"1002"})");
             SetRaw(t.target, SaveDocuments::INFO_KEY, R"({"QXID":"OTHERACCNT","nickname":"O","Cash":999,"SelectedCharacter":"1001"})");
         },
         {0, "ABCDEFGHIJ", "1002", {"1001", "1002"}, 3}, SaveDocuments::INFO_KEY, nullptr},
        {"levels past the table and below zero in both copies",
         [](const Places& t) {
             for (const fs::path& f : {t.device, t.target})
                 SetRaw(f, SaveDocuments::ABILITY_KEY, R"([{"AbilityID":"HP","Level":7},{"AbilityID":"GOLD","Level":-4}])");
         },
         {1234, "ABCDEFGHIJ", "1002", {"1001", "1002"}, 2}, SaveDocuments::ABILITY_KEY, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SeedBoth(kInfo, kHeroes, kAbilities);
        c.damage(Places{DeviceFile(), TargetFile(), Files()});

        PlayerController* player = Start();
        ExpectProgress(player, c.expected);
        if (c.keptKey) {
            const auto kept = KeysStartingWith(std::string(c.keptKey) + "_damaged_");
            EXPECT_GE(kept.size(), 1u) << "the stored text of " << c.keptKey << " must be kept aside";
        }
        if (c.asideFile) EXPECT_EQ(FilesStartingWith(dir_, c.asideFile), 1u);
        for (const char* key : {SaveDocuments::INFO_KEY, SaveDocuments::CHARA_KEY, SaveDocuments::ABILITY_KEY})
            EXPECT_FALSE(SaveDocuments::FindProblem(key, Stored(key)).has_value()) << key << ": " << Stored(key);

        // What the sync target gets is the recovered progress, never starting values.
        Settle();
        auto other = OtherDevice();
        const nlohmann::json pushed = nlohmann::json::parse(other->GetString(SaveDocuments::INFO_KEY));
        EXPECT_EQ(pushed["Cash"], c.expected.gold);
        EXPECT_EQ(pushed["QXID"], c.expected.qxid);
        EXPECT_EQ(pushed["SelectedCharacter"], c.expected.selected);

        // And a restart finds the repaired progress saved.
        store_.reset();
        ExpectProgress(Start(), c.expected);
    }
}

TEST_F(SaveRecoveryTest, ADocumentRebuiltWhileTheSyncTargetWasAwayNeverReplacesItsCopy) {
    SeedBoth(kInfo, kHeroes, kAbilities);
    SetRaw(DeviceFile(), SaveDocuments::INFO_KEY, "{broken");
    // The target cannot be reached at start-up: the info is rebuilt from starting values.
    const fs::path away = dir_ / "away.db";
    fs::rename(TargetFile(), away);
    store_ = std::make_unique<DataStoreDevice>(Files());
    store_->OnEnable();
    PlayerController* player = PlayerController::Instance();
    player->Init(store_.get());
    EXPECT_EQ(player->OwnGold(), SaveDocuments::START_CASH);

    // Back again: the sync takes the target's sound copy over the stand-in and reloads it.
    fs::rename(away, TargetFile());
    store_->RequestSync();
    Settle();
    EXPECT_EQ(player->OwnGold(), 1234);
    EXPECT_EQ(player->CurrentUserOwnData.QXID, "ABCDEFGHIJ");
    EXPECT_EQ(OtherDevice()->GetString(SaveDocuments::INFO_KEY), kInfo);
}

// A trait change and a reset write both documents in one commit: a process killed at any moment
// leaves the gold and the levels agreeing.
TEST_F(SaveRecoveryTest, AKilledPurchaseNeverLosesTheGold) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = test_fork::ForkChild();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            PlayerController* p = Start();
            const AbilityInfo hp = *TableManager::Instance()->GetAbilityInfo("HP");
            // Up one level at its price, then down (or reset) again, again and again.
            for (int n = 1;; ++n) {
                p->AbilityUp("HP", hp.GetNextPrice(p->GetUserAbilityData("HP")->Level));
                if (n % 2) p->AbilityDown("HP");
                else p->RequestAbilityReset();
                if (write(pipeFds[1], &n, sizeof n) != sizeof n) _exit(1);
            }
        }
        close(pipeFds[1]);
        int n = 0, confirmed = 0;
        const int target = 5 + round * 7;
        while (confirmed < target && read(pipeFds[0], &n, sizeof n) == sizeof n) confirmed = n;
        usleep(static_cast<useconds_t>(300 * round));
        kill(child, SIGKILL);
        close(pipeFds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        store_.reset();
        PlayerController* player = Start();
        const UserAbilityData* hp = player->GetUserAbilityData("HP");
        ASSERT_NE(hp, nullptr);
        const AbilityInfo info = *TableManager::Instance()->GetAbilityInfo("HP");
        int paid = 0;
        for (int level = 0; level < hp->Level; ++level) paid += info.GetNextPrice(level);
        // The gold spent is always in the levels: nothing lost, nothing made.
        EXPECT_EQ(player->OwnGold() + paid, 500) << "level " << hp->Level;
        store_.reset();
    }
}

TEST(SaveBackupNames, TextsKeptAsideInOneBurstNeverShareAName) {
    // A damaged document and a repair of its rebuilt copy are kept within the same millisecond; a
    // shared name would let the second overwrite the first.
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back(SaveDocuments::DamagedBackupKey(SaveDocuments::INFO_KEY));
    for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_LT(names[i - 1], names[i]) << "kept in this order, so the names must sort in it";
        EXPECT_EQ(names[i].rfind(std::string(SaveDocuments::INFO_KEY) + "_damaged_", 0), 0u) << names[i];
    }
}

} // namespace
} // namespace progress_test
