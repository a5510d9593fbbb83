// The save store: account creation, partial stores, returning players, sync reloads, damaged
// documents and writes that survive a killed process.
#include "test_fork.h"
#include "test_progress_fixture.h"

#include <csignal>
#include <cstdio>
#include <sys/wait.h>

#include "app/PrefKeys.h"
#include "hero/SaveDocuments.h"

namespace progress_test {
namespace {

// Accepts only a JSON string of exactly `length` characters, each A-Z or 0-9. The type is tested
// first because get<std::string>() throws on a number or null, which would end the test instead of
// failing the one check.
bool IsGeneratedText(const nlohmann::json& v, std::size_t length) {
    if (!v.is_string() || v.get<std::string>().size() != length) return false;
    for (char c : v.get<std::string>())
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

// Compared as parsed JSON, so spacing and member order in the stored text do not matter. The order
// of the list does: HP has to come before GOLD.
const nlohmann::json kStartAbilities = nlohmann::json::parse(R"([{"AbilityID":"HP","Level":0},{"AbilityID":"GOLD","Level":0}])");

TEST_F(ProgressStoreTest, FirstStartCreatesTheAccountOnTheDeviceAndTheSyncTarget) {
    PlayerController* player = Start();

    const nlohmann::json info = StoredJson(SaveDocuments::INFO_KEY);
    EXPECT_TRUE(IsGeneratedText(info["QXID"], 10)) << info;
    EXPECT_TRUE(IsGeneratedText(info["nickname"], 8)) << info;
    EXPECT_EQ(info["Cash"], 500);
    EXPECT_EQ(info["SelectedCharacter"], "1001");
    // Written compact, keys in their order.
    EXPECT_EQ(Stored(SaveDocuments::INFO_KEY).find(' '), std::string::npos);
    // Member order is looked up in the raw text, because nlohmann::json sorts members by name when
    // parsing and would hide it.
    EXPECT_LT(Stored(SaveDocuments::INFO_KEY).find("\"QXID\""), Stored(SaveDocuments::INFO_KEY).find("\"SelectedCharacter\""));
    EXPECT_EQ(Stored(SaveDocuments::CHARA_KEY), R"([{"CharacterID":"1001"}])");
    EXPECT_EQ(StoredJson(SaveDocuments::ABILITY_KEY), kStartAbilities);
    EXPECT_EQ(store_->Cloud().GetInt(SaveDocuments::ENCRYPT_KEY), 1);
    // A new player plays the tutorial.
    EXPECT_EQ(ef::Prefs::GetInt(PrefKeys::Tutorial, 0), 0);

    EXPECT_EQ(player->OwnGold(), 500);
    EXPECT_EQ(player->SelectedCharacterID(), "1001");
    EXPECT_TRUE(player->IsOwnCharacter("1001"));
    EXPECT_EQ(player->userAbilityDataList.size(), 2u);
    EXPECT_EQ(player->TotalAbilityLevel, 0);

    // The writes reach the sync target without another request.
    Settle();
    // Read through a second device, so these values can only have come by way of the sync target.
    // Comparing raw text also catches a document that was rewritten on the way.
    auto other = OtherDevice();
    EXPECT_EQ(other->GetString(SaveDocuments::INFO_KEY), Stored(SaveDocuments::INFO_KEY));
    EXPECT_EQ(other->GetString(SaveDocuments::CHARA_KEY), Stored(SaveDocuments::CHARA_KEY));
    EXPECT_EQ(other->GetString(SaveDocuments::ABILITY_KEY), Stored(SaveDocuments::ABILITY_KEY));
    EXPECT_EQ(other->GetInt(SaveDocuments::ENCRYPT_KEY), 1);
}

TEST_F(ProgressStoreTest, AStoreWithSomeDocumentsGetsOnlyTheMissingOnes) {
    const std::string info = R"({"QXID":"ABCDEFGHIJ","nickname":"NICKNAME","Cash":1234,"SelectedCharacter":"1001"})";
    const std::string heroes = R"([{"CharacterID":"1001"},{"CharacterID":"1002"}])";
    const std::string abilities = R"([{"AbilityID":"HP","Level":2},{"AbilityID":"GOLD","Level":1}])";
    // An empty optional leaves the key unwritten, while the empty string of the last case is
    // written as a text. Both have to end in the starting document.
    struct Case {
        const char* name;
        std::optional<std::string> info, heroes, abilities;
        int gold;
        std::size_t heroCount;
        int totalLevel;
    };
    // The expected numbers mix kept and created documents. With heroes and abilities only, gold is
    // the starting 500, there are 2 heroes and the levels add up to 2 + 1 = 3. With info only, the
    // 1234 gold stays beside one starting hero and level 0.
    const Case cases[] = {
        {"info only", info, std::nullopt, std::nullopt, 1234, 1, 0},
        {"heroes and abilities", std::nullopt, heroes, abilities, 500, 2, 3},
        {"abilities empty text", info, heroes, std::string(), 1234, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, not per case. Without this reset a case would start
        // on the documents the case before it left behind.
        TearDown();
        SetUp();
        {
            // The inner scope destroys this store before Start() runs, so the documents are in
            // place before the game first looks for them.
            ef::CloudKeyValueStore device(Files());
            if (c.info) device.SetString(SaveDocuments::INFO_KEY, *c.info);
            if (c.heroes) device.SetString(SaveDocuments::CHARA_KEY, *c.heroes);
            if (c.abilities) device.SetString(SaveDocuments::ABILITY_KEY, *c.abilities);
        }
        PlayerController* player = Start();
        if (c.info) {
            EXPECT_EQ(Stored(SaveDocuments::INFO_KEY), *c.info);
        }
        EXPECT_EQ(Stored(SaveDocuments::CHARA_KEY), c.heroes.value_or(R"([{"CharacterID":"1001"}])"));
        // An empty abilities text counts as missing, so the starting list is expected in its
        // place.
        const bool abilitiesKept = c.abilities && !c.abilities->empty();
        EXPECT_EQ(StoredJson(SaveDocuments::ABILITY_KEY), abilitiesKept ? nlohmann::json::parse(*c.abilities) : kStartAbilities);
        EXPECT_EQ(player->OwnGold(), c.gold);
        EXPECT_EQ(player->userCharacterDataList.size(), c.heroCount);
        EXPECT_EQ(player->TotalAbilityLevel, c.totalLevel);
        EXPECT_EQ(store_->Cloud().GetInt(SaveDocuments::ENCRYPT_KEY), 1);
        // Filling in a missing document is not a repair, so no info text may have been set aside.
        EXPECT_TRUE(KeysStartingWith("INFO_KEY_damaged").empty());
    }
}

TEST_F(ProgressStoreTest, AReturningPlayerSkipsTheTutorialAndGetsTheCloudProgress) {
    {
        // Progress made on another device and pushed to the account.
        ef::CloudKeyValueStore phone(Files("phone"));
        phone.SetString(SaveDocuments::INFO_KEY, R"({"QXID":"PHONE00001","nickname":"PHONENIK","Cash":4321,"SelectedCharacter":"1002"})");
        phone.SetString(SaveDocuments::CHARA_KEY, R"([{"CharacterID":"1001"},{"CharacterID":"1002"},{"CharacterID":"1002"}])");
        phone.SetString(SaveDocuments::ABILITY_KEY, R"([{"AbilityID":"HP","Level":1},{"AbilityID":"GOLD","Level":1}])");
        ASSERT_TRUE(Sync(phone));
    }
    PlayerController* player = Start();
    // The first-start test expects 0 here. Progress found on the account sets the preference to 1,
    // although this device has never run the tutorial.
    EXPECT_EQ(ef::Prefs::GetInt(PrefKeys::Tutorial, 0), 1);
    EXPECT_EQ(player->CurrentUserOwnData.QXID, "PHONE00001");
    EXPECT_EQ(player->OwnGold(), 4321);
    EXPECT_EQ(player->SelectedCharacterID(), "1002");
    // A hero listed twice is owned once.
    EXPECT_EQ(player->userCharacterDataList, (std::vector<std::string>{"1001", "1002"}));
    EXPECT_EQ(player->TotalAbilityLevel, 2);
    // The list holds one entry per ability at its current level: level 1 of HP gives HP_UP_10, and
    // level 2 gives HP_UP_20 in the sync test below.
    EXPECT_EQ(player->GetApplyAbilityList(), (std::vector<std::string>{"HP_UP_10", "GOLD_UP_10"}));
}

TEST_F(ProgressStoreTest, ASuccessfulSyncReplacesTheProgressInMemory) {
    PlayerController* player = Start();
    // Lets the writes of the first start reach the sync target before the other device changes the
    // same keys, so that the other device's values are the later ones.
    Settle();
    auto other = OtherDevice();
    other->SetString(SaveDocuments::INFO_KEY, R"({"QXID":"OTHER00001","nickname":"OTHERNIK","Cash":9999,"SelectedCharacter":"1008"})");
    other->SetString(SaveDocuments::CHARA_KEY, R"([{"CharacterID":"1008"}])");
    other->SetString(SaveDocuments::ABILITY_KEY, R"([{"AbilityID":"GOLD","Level":1},{"AbilityID":"HP","Level":2}])");
    ASSERT_TRUE(Sync(*other));

    store_->RequestSync();
    Frame();
    EXPECT_EQ(player->OwnGold(), 9999);
    // The document lists 1008 alone. The starting hero 1001 stays in memory and 1008 is added
    // behind it, so the new selection is an owned hero.
    EXPECT_EQ(player->SelectedCharacterID(), "1008");
    // Heroes are only ever added in memory.
    EXPECT_EQ(player->userCharacterDataList, (std::vector<std::string>{"1001", "1008"}));
    EXPECT_EQ(player->TotalAbilityLevel, 3);
    // The ability order follows the document.
    EXPECT_EQ(player->GetApplyAbilityList(), (std::vector<std::string>{"GOLD_UP_10", "HP_UP_20"}));

    // While the store is disabled a sync reloads nothing.
    store_->OnDisable();
    // Gold 1 is the telltale: if the disabled store still passed the reload on, the player would
    // show 1 instead of 9999.
    other->SetString(SaveDocuments::INFO_KEY, R"({"QXID":"OTHER00001","nickname":"OTHERNIK","Cash":1,"SelectedCharacter":"1008"})");
    ASSERT_TRUE(Sync(*other));
    store_->RequestSync();
    Frame();
    EXPECT_EQ(player->OwnGold(), 9999);
}

// No other device has pushed a copy here, so the damaged document cannot be fetched and has to
// start from the beginning, while its two neighbours must stay as they were.
TEST_F(ProgressStoreTest, ADamagedDocumentIsKeptAsideAndOnlyItIsMadeAnew) {
    const std::string info = R"({"QXID":"ABCDEFGHIJ","nickname":"NICKNAME","Cash":777,"SelectedCharacter":"1001"})";
    const std::string heroes = R"([{"CharacterID":"1001"},{"CharacterID":"1002"}])";
    const std::string abilities = R"([{"AbilityID":"HP","Level":1},{"AbilityID":"GOLD","Level":1}])";
    struct Case {
        const char* key;
        const char* damaged;  // nullptr: the number 7 instead of a text
    };
    const Case cases[] = {
        {SaveDocuments::INFO_KEY, "{\"QXID\":\"ABCDEFGHIJ\",\"Cash\":"},                                     // cut off
        {SaveDocuments::INFO_KEY, R"({"QXID":"ABCDEFGHIJ","nickname":"N","Cash":"777","SelectedCharacter":"1"})"},  // gold as text
        {SaveDocuments::INFO_KEY, nullptr},
        {SaveDocuments::CHARA_KEY, R"({"CharacterID":"1001"})"},                                         // not a list
        {SaveDocuments::CHARA_KEY, R"([{"CharacterID":1001}])"},
        {SaveDocuments::ABILITY_KEY, R"([{"AbilityID":"HP","Level":-3}])"},
        {SaveDocuments::ABILITY_KEY, "\xff\xfe garbage"},
        {SaveDocuments::ABILITY_KEY, R"([{"AbilityID":"HP","Level":8E888888}])"},  // a number past any double
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.damaged ? c.damaged : "7"));
        TearDown();
        SetUp();
        {
            ef::CloudKeyValueStore device(Files());
            // All three sound documents are written first and then one is overwritten, so each
            // case differs from a good save in a single key.
            device.SetString(SaveDocuments::INFO_KEY, info);
            device.SetString(SaveDocuments::CHARA_KEY, heroes);
            device.SetString(SaveDocuments::ABILITY_KEY, abilities);
            if (c.damaged) device.SetString(c.key, c.damaged);
            else device.SetInt(c.key, 7);
        }
        PlayerController* player = Start();

        // Fatal when the list is empty, since backups[0] is read next. A stored number is kept
        // aside as its text, so 7 becomes "7".
        const auto backups = KeysStartingWith(std::string(c.key) + "_damaged_");
        // The first kept text is the damaged one (a repair of the rebuilt document may keep another).
        ASSERT_GE(backups.size(), 1u);
        EXPECT_EQ(backups[0].second, c.damaged ? c.damaged : "7");
        EXPECT_FALSE(SaveDocuments::FindProblem(c.key, Stored(c.key)).has_value()) << Stored(c.key);

        // Wrapped in std::string to compare the characters; two const char* would compare
        // addresses.
        const bool infoHit = std::string(c.key) == SaveDocuments::INFO_KEY;
        const bool heroesHit = std::string(c.key) == SaveDocuments::CHARA_KEY;
        const bool abilitiesHit = std::string(c.key) == SaveDocuments::ABILITY_KEY;
        // Checks both directions: the damaged document must differ from the text written before,
        // and an undamaged one must match it byte for byte.
        EXPECT_EQ(Stored(SaveDocuments::INFO_KEY) == info, !infoHit);
        EXPECT_EQ(Stored(SaveDocuments::CHARA_KEY) == heroes, !heroesHit);
        EXPECT_EQ(Stored(SaveDocuments::ABILITY_KEY) == abilities, !abilitiesHit);
        // Damaged info falls back to 500 as a whole. In the case with "Cash":"777" the digits are
        // readable, but gold stored as text is not accepted.
        EXPECT_EQ(player->OwnGold(), infoHit ? 500 : 777);
        EXPECT_EQ(player->userCharacterDataList.size(), heroesHit ? 1u : 2u);
        EXPECT_EQ(player->TotalAbilityLevel, abilitiesHit ? 0 : 2);
    }
}

TEST_F(ProgressStoreTest, AKilledProcessKeepsEveryCommittedSave) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The fork comes before the parent calls Start(), so the child opens its own store and the
    // parent opens one only after the child is dead.
    const pid_t child = test_fork::ForkChild();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // Saves as fast as it can, telling the parent after each save has returned.
        PlayerController* player = Start();
        // Has no normal end. The number is sent only after MakeGold(1) has returned, so a received
        // n means that n saves were completed.
        for (int n = 1;; ++n) {
            player->MakeGold(1);
            // _exit leaves without running the test framework's remaining code or the fixture's
            // clean-up in the forked copy.
            if (write(pipeFds[1], &n, sizeof n) != sizeof n) _exit(1);
        }
    }
    // The parent must give up its own write end. While it stayed open, the read loop after the
    // kill would never see end of file and would hang.
    close(pipeFds[1]);
    int confirmed = 0, n = 0;
    while (confirmed < 200 && read(pipeFds[0], &n, sizeof n) == sizeof n) confirmed = n;
    // Numbers sent before the kill may still sit in the pipe. They are read out afterwards,
    // because they too stand for saves that returned and raise the lower bound.
    kill(child, SIGKILL);
    while (read(pipeFds[0], &n, sizeof n) == sizeof n) confirmed = n;
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Makes sure the signal ended the child, not its own _exit(1) after a failed write.
    ASSERT_TRUE(WIFSIGNALED(status));
    // The first read loop also stops at end of file, so a child that died early would show up here
    // with fewer than 200.
    ASSERT_GE(confirmed, 200);

    PlayerController* player = Start();
    // Every save that returned is there; the one in flight is there whole or not at all.
    EXPECT_GE(player->OwnGold(), 500 + confirmed);
    // The child can die after a save but before reporting it, which allows one more. With 230
    // confirmed, the gold is 730 or 731.
    EXPECT_LE(player->OwnGold(), 500 + confirmed + 1);
    // The gold alone would not show a document that is unsound elsewhere, so the whole stored text
    // is checked as well.
    EXPECT_FALSE(SaveDocuments::FindInfoProblem(Stored(SaveDocuments::INFO_KEY)).has_value());
}

} // namespace
} // namespace progress_test
