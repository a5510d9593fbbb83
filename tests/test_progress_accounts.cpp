// Whose progress a start plays: another account's sync copy replaces this device's documents only
// with them kept aside and a warning naming both ids; a first start closed during its tutorial plays
// the tutorial again, while an account that finished it (or an older save) goes to the lobby.
#include "test_progress_fixture.h"

#include <fstream>
#include <sstream>

#include "app/PrefKeys.h"
#include "hero/SaveDocuments.h"

namespace progress_test {
namespace {

class AccountsTest : public ProgressStoreTest {
protected:
    static std::string ReadFile(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(AccountsTest, AnotherAccountsCopyReplacesThisOneOnlyWithItKeptAsideAndAWarning) {
    // This device plays account A, synced with its own target.
    PlayerController* player = Start();
    player->MakeGold(4000);
    Settle();
    const std::string mine = player->CurrentUserOwnData.QXID;
    const std::string myInfo = Stored(SaveDocuments::INFO_KEY), myHeroes = Stored(SaveDocuments::CHARA_KEY);

    // Another account B lives on another target; the device is pointed at it.
    ef::CloudKeyValueStore::Settings other = Files("phone-b");
    other.remotePath = dir_ / "cloud-remote-b.db";
    {
        ef::CloudKeyValueStore phone(other);
        phone.SetString(SaveDocuments::INFO_KEY, R"({"QXID":"BBBBBBBBBB","nickname":"B","Cash":7,"SelectedCharacter":"1001"})");
        phone.SetString(SaveDocuments::CHARA_KEY, R"([{"CharacterID":"1001"},{"CharacterID":"1002"}])");
        phone.SetString(SaveDocuments::ABILITY_KEY, R"([{"AbilityID":"HP","Level":1},{"AbilityID":"GOLD","Level":0}])");
        ASSERT_TRUE(Sync(phone));
    }
    store_.reset();
    const fs::path log = dir_ / "log.txt";
    ef::Log::OpenFile(log.string());
    ef::CloudKeyValueStore::Settings files = Files();
    files.remotePath = other.remotePath;
    store_ = std::make_unique<DataStoreDevice>(files);
    store_->OnEnable();
    std::optional<bool> synced;
    store_->Init([&](bool ok) { synced = ok; });
    for (int i = 0; i < 10 && !synced; ++i) Frame();
    player->Init(store_.get());
    ef::Log::CloseFile();

    EXPECT_EQ(player->CurrentUserOwnData.QXID, "BBBBBBBBBB") << "the account of the sync target is played";
    // This device's documents are all kept, under their own names.
    const auto keptInfo = KeysStartingWith(std::string(SaveDocuments::INFO_KEY) + "_replaced_");
    const auto keptHeroes = KeysStartingWith(std::string(SaveDocuments::CHARA_KEY) + "_replaced_");
    ASSERT_EQ(keptInfo.size(), 1u);
    EXPECT_EQ(keptInfo[0].second, myInfo);
    ASSERT_EQ(keptHeroes.size(), 1u);
    EXPECT_EQ(keptHeroes[0].second, myHeroes);
    EXPECT_EQ(KeysStartingWith(std::string(SaveDocuments::ABILITY_KEY) + "_replaced_").size(), 1u);
    const std::string written = ReadFile(log);
    EXPECT_NE(written.find("\"BBBBBBBBBB\""), std::string::npos) << written;
    EXPECT_NE(written.find("\"" + mine + "\""), std::string::npos) << "the warning names both accounts: " << written;
}

TEST_F(AccountsTest, TheSameAccountOnANewDeviceReplacesNothingAside) {
    PlayerController* player = Start();
    Settle();
    store_.reset();
    // A second device of the same account: it has nothing of its own, so nothing is kept aside.
    store_ = std::make_unique<DataStoreDevice>(Files("second"));
    store_->OnEnable();
    std::optional<bool> synced;
    store_->Init([&](bool ok) { synced = ok; });
    for (int i = 0; i < 10 && !synced; ++i) Frame();
    player->Init(store_.get());
    ef::SqliteDb db(dir_ / "second.db");
    auto st = db.Prepare("SELECT count(*) FROM entries WHERE key LIKE '%_replaced_%'");
    ASSERT_TRUE(st.Step());
    EXPECT_EQ(st.ColumnInt(0), 0);
}

// The start-up decision of the tutorial, through the store's start as the game runs it.
TEST_F(AccountsTest, OnlyAnAccountThatFinishedTheTutorialSkipsIt) {
    // A first start: the account is made before the tutorial run, which has not ended.
    PlayerController* player = Start();
    EXPECT_EQ(StoredJson(SaveDocuments::INFO_KEY)[SaveDocuments::TUTORIAL_DONE_MEMBER], false);
    Settle();

    // Closed during the tutorial run: the next start plays it again.
    store_.reset();
    ef::Prefs::SetInt(PrefKeys::Tutorial, 0);
    player = Start();
    EXPECT_EQ(ef::Prefs::GetInt(PrefKeys::Tutorial, 0), 0) << "an account whose tutorial was cut off replays it";

    // Finished (the lobby was reached): a start on a new device skips it.
    player->MarkTutorialDone();
    Settle();
    store_.reset();
    ef::Prefs::SetInt(PrefKeys::Tutorial, 0);
    store_ = std::make_unique<DataStoreDevice>(Files("new-device"));
    std::optional<bool> synced;
    store_->Init([&](bool ok) { synced = ok; });
    for (int i = 0; i < 10 && !synced; ++i) Frame();
    EXPECT_EQ(ef::Prefs::GetInt(PrefKeys::Tutorial, 0), 1) << "a returning player skips the tutorial on any device";

    // A save older than the key counts as finished.
    store_.reset();
    ef::Prefs::SetInt(PrefKeys::Tutorial, 0);
    {
        ef::CloudKeyValueStore old(Files("old"));
        old.SetString(SaveDocuments::INFO_KEY, R"({"QXID":"OLDOLDOLD1","nickname":"N","Cash":5,"SelectedCharacter":"1001"})");
        old.SetString(SaveDocuments::CHARA_KEY, R"([{"CharacterID":"1001"}])");
        old.SetString(SaveDocuments::ABILITY_KEY, "[]");
    }
    ef::CloudKeyValueStore::Settings oldFiles = Files("old");
    oldFiles.remotePath = dir_ / "old-remote.db";
    store_ = std::make_unique<DataStoreDevice>(oldFiles);
    synced.reset();
    store_->Init([&](bool ok) { synced = ok; });
    for (int i = 0; i < 10 && !synced; ++i) Frame();
    EXPECT_EQ(ef::Prefs::GetInt(PrefKeys::Tutorial, 0), 1);
}

} // namespace
} // namespace progress_test
