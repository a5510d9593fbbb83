// The player's progress operations: gold, heroes, selection and abilities, each saved at once,
// announced to the screens and reported to analytics.
#include "test_progress_fixture.h"

#include "app/EventManager.h"
#include "hero/SaveDocuments.h"
#include "app/AnalyticsBackend.h"

namespace progress_test {
namespace {

// Each test starts from a new account with 500 gold that owns and has selected hero 1001. The
// helpers come in pairs, one reading the player's memory and one the saved document, so a test can
// tell a change that was made from a change that was also saved.
class ProgressPlayerTest : public ProgressStoreTest {
protected:
    void SetUp() override {
        ProgressStoreTest::SetUp();
        // The base set-up has to come first, since it opens the preferences and loads the tables.
        // The listeners are added after the start, so events_ holds nothing that the start itself
        // raised.
        player_ = Start();
        EventManager::Instance()->Init();
        for (const char* name : {EventNames::CHANGE_CHARACTER_EVENT, EventNames::BUY_CHARACTER_EVENT,
                                 EventNames::CHANGE_ABILITY_UP_EVENT, EventNames::CHANGE_ABILITY_DOWN_EVENT,
                                 EventNames::CHANGE_ABILITY_RESET_EVENT}) {
            const std::string event = name;
            EventManager::Instance()->AddEvent(name, EventAction::Bind(CallbackKey::Tagged(this, events_.size() + 1), [this, event](const EventParam* p) {
                // An event that carries a hero id is recorded as "NAME:id" and one without it as
                // the bare name, so a test can check both in a single string.
                const std::string* id = GetEventValue<std::string>(p, EventNames::KEY_CharID);
                events_.push_back(id ? event + ":" + *id : event);
            }));
        }
    }
    void TearDown() override {
        // The handler list is static and outlives the test, while the gold test's handler refers
        // to a local variable; left in place, it would be called with a dangling reference.
        DataStoreImpl::OnChangedOwnGold.Clear();
        ProgressStoreTest::TearDown();
    }

    int StoredCash() { return StoredJson(SaveDocuments::INFO_KEY)["Cash"]; }
    // Gives -1 for a hero that is not in the tables, which cannot be mistaken for a free one.
    static int Price(const std::string& hero) {
        auto info = TableManager::Instance()->GetCharacterInfo(hero);
        return info ? info->Unlock : -1;
    }
    // Reads the saved document. A missing record gives -1, which keeps it apart from a record at
    // level 0.
    int StoredLevel(const std::string& id) {
        for (const auto& e : StoredJson(SaveDocuments::ABILITY_KEY))
            if (e["AbilityID"] == id) return e["Level"];
        return -1;
    }
    // The same answer from the player's memory, with the same -1 for an ability without a record.
    int Level(const std::string& id) {
        UserAbilityData* d = player_->GetUserAbilityData(id);
        return d ? d->Level : -1;
    }
    // The newest report of an event to the event report service, parsed.
    static nlohmann::json NewestReport(const std::string& name) {
        // Opens the report file through a connection of its own and takes the row with the highest
        // id. Without a matching row the result is a null JSON value, which equals none of the
        // expected objects.
        ef::SqliteDb db(AnalyticsBackend().Path());
        auto st = db.Prepare("SELECT json FROM event_reports WHERE name = ?1 ORDER BY id DESC LIMIT 1");
        st.Bind(1, name);
        return st.Step() ? nlohmann::json::parse(st.ColumnText(0)) : nlohmann::json();
    }

    PlayerController* player_ = nullptr;
    // In the order they were raised. Each test has its own fixture object, so the list starts
    // empty.
    std::vector<std::string> events_;
};

TEST_F(ProgressPlayerTest, GoldIsSavedAtOnceAndAnnouncedBeforeTheWrite) {
    std::vector<std::pair<int, int>> notified;  // (balance announced, balance stored at that moment)
    // The handler reads the saved balance at the moment it is called. The pair (750, 500)
    // therefore shows the new balance being announced while the old one is still stored.
    DataStoreImpl::OnChangedOwnGold.Add(CallbackKey::Tagged(this, 99), [&](std::int32_t gold) { notified.emplace_back(gold, StoredCash()); });
    player_->MakeGold(250);
    EXPECT_EQ(player_->OwnGold(), 750);
    EXPECT_EQ(StoredCash(), 750);
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0], std::make_pair(750, 500));
}

TEST_F(ProgressPlayerTest, BuyingAHeroPaysAddsAndSavesWithoutSelectingIt) {
    EXPECT_EQ(player_->CharacterBuy("1002"), HeroBuyResult::Bought);
    // 500 gold less the price of 300.
    EXPECT_EQ(player_->OwnGold(), 200);
    EXPECT_EQ(StoredCash(), 200);
    EXPECT_EQ(Stored(SaveDocuments::CHARA_KEY), R"([{"CharacterID":"1001"},{"CharacterID":"1002"}])");
    EXPECT_EQ(player_->SelectedCharacterID(), "1001");
    EXPECT_EQ(events_, (std::vector<std::string>{"BUY_CHARACTER_EVENT:1002"}));

    const std::string storedHeroes = Stored(SaveDocuments::CHARA_KEY);
    // The last refusal below needs a hero dearer than the 200 gold left. This fails if the tables
    // change that, or no longer hold the hero.
    ASSERT_GT(Price("1008"), 200);
    struct Case {
        const char* hero;
        HeroBuyResult result;
        const char* why;
    };
    // A refused purchase must leave gold, heroes and both saved documents as they were. The one
    // event still counted is that of the successful purchase above.
    for (const Case& c : {Case{"9999", HeroBuyResult::UnknownHero, "not in the tables"},
                          Case{"1002", HeroBuyResult::AlreadyOwned, "owned already"},
                          Case{"1008", HeroBuyResult::NotEnoughGold, "short of gold"}}) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(player_->CharacterBuy(c.hero), c.result);
        EXPECT_EQ(player_->OwnGold(), 200);
        EXPECT_EQ(StoredCash(), 200);
        EXPECT_EQ(player_->userCharacterDataList.size(), 2u);
        EXPECT_EQ(Stored(SaveDocuments::CHARA_KEY), storedHeroes);
        EXPECT_EQ(events_.size(), 1u);
    }
}

TEST_F(ProgressPlayerTest, OnlyAnOwnedHeroCanBeSelected) {
    player_->CharacterSelect("1008");
    EXPECT_EQ(player_->SelectedCharacterID(), "1001");
    EXPECT_TRUE(events_.empty());

    player_->MakeGold(1000);
    player_->CharacterBuy("1008");
    // Drops the purchase event, so that only the selection is compared below.
    events_.clear();
    player_->CharacterSelect("1008");
    EXPECT_EQ(player_->SelectedCharacterID(), "1008");
    EXPECT_EQ(StoredJson(SaveDocuments::INFO_KEY)["SelectedCharacter"], "1008");
    EXPECT_EQ(events_, (std::vector<std::string>{"CHANGE_CHARACTER_EVENT"}));
    EXPECT_EQ(NewestReport("CharacterUsed"),
              (nlohmann::json{{"QXID", player_->CurrentUserOwnData.QXID}, {"SelectCharacter", "1008"}}));
}

TEST_F(ProgressPlayerTest, AbilitiesRiseFallAndResetWithTheFullPriceBack) {
    // gold, hp, gold_ability and total are the state expected after the step, the middle two being
    // levels. A null event means that nothing may be announced.
    struct Step {
        const char* what;
        std::function<void(PlayerController*)> run;
        int gold, hp, gold_ability, total;
        const char* event;
    };
    // The steps build on each other, so their order matters. The gold runs 500, 400, 150, 400,
    // 100, 500 and then stays: a step down gives back the price of the level it leaves, and the
    // reset returns 100 for HP level 1 and 300 for GOLD level 1.
    const Step steps[] = {
        {"HP up for 100", [](PlayerController* p) { p->AbilityUp("HP", 100); }, 400, 1, 0, 1, "CHANGE_ABILITY_UP_EVENT"},
        {"HP up for 250", [](PlayerController* p) { p->AbilityUp("HP", 250); }, 150, 2, 0, 2, "CHANGE_ABILITY_UP_EVENT"},
        {"HP down refunds 250", [](PlayerController* p) { p->AbilityDown("HP"); }, 400, 1, 0, 1, "CHANGE_ABILITY_DOWN_EVENT"},
        {"GOLD up for 300", [](PlayerController* p) { p->AbilityUp("GOLD", 300); }, 100, 1, 1, 2, "CHANGE_ABILITY_UP_EVENT"},
        {"reset refunds 100 + 300", [](PlayerController* p) { p->RequestAbilityReset(); }, 500, 0, 0, 0, "CHANGE_ABILITY_RESET_EVENT"},
        {"down at level 0 does nothing", [](PlayerController* p) { p->AbilityDown("HP"); }, 500, 0, 0, 0, nullptr},
        {"unknown ability costs nothing", [](PlayerController* p) { p->AbilityUp("NOPE", 100); }, 500, 0, 0, 0, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        events_.clear();
        s.run(player_);
        EXPECT_EQ(player_->OwnGold(), s.gold);
        EXPECT_EQ(StoredCash(), s.gold);
        EXPECT_EQ(Level("HP"), s.hp);
        EXPECT_EQ(StoredLevel("HP"), s.hp);
        EXPECT_EQ(Level("GOLD"), s.gold_ability);
        EXPECT_EQ(StoredLevel("GOLD"), s.gold_ability);
        EXPECT_EQ(player_->TotalAbilityLevel, s.total);
        // Compares the whole list, so a step that announces its event twice fails as well.
        EXPECT_EQ(events_, s.event ? std::vector<std::string>{s.event} : std::vector<std::string>{});
    }
    const std::string qxid = player_->CurrentUserOwnData.QXID;
    // The newest report is still the GOLD one, so the later attempt with an unknown ability
    // reported nothing. Level is the level reached.
    EXPECT_EQ(NewestReport("AbilityUp"), (nlohmann::json{{"QXID", qxid}, {"AbilityID", "GOLD"}, {"Level", 1}, {"BuyGold", 300}}));
    // Level is the one after the step down, from 2 to 1. The later attempt at level 0 added no
    // report.
    EXPECT_EQ(NewestReport("AbilityDown"), (nlohmann::json{{"QXID", qxid}, {"AbilityID", "HP"}, {"Level", 1}, {"AddGold", 250}}));
    EXPECT_EQ(NewestReport("AbilityReset"), (nlohmann::json{{"QXID", qxid}, {"AddGold", 400}}));
}

TEST_F(ProgressPlayerTest, OnlyTheCurrentLevelsRecordApplies) {
    player_->AbilityUp("HP", 100);
    player_->AbilityUp("HP", 250);
    // At level 2 only the second level's record is listed; the first level's does not stay beside
    // it.
    EXPECT_EQ(player_->GetApplyAbilityList(), (std::vector<std::string>{"HP_UP_20"}));
    player_->AbilityUp("GOLD", 300);
    EXPECT_EQ(player_->GetApplyAbilityList(), (std::vector<std::string>{"HP_UP_20", "GOLD_UP_10"}));
}

TEST_F(ProgressPlayerTest, AnAbilityNewToTheTablesGetsARecordAtLevelZero) {
    // An account made before "GOLD" existed.
    store_->Cloud().SetString(SaveDocuments::ABILITY_KEY, R"([{"AbilityID":"HP","Level":1}])");
    // Reads the document again in place of what the start loaded. HP keeps its saved level, and
    // the record added for GOLD is written back to the store as well as held in memory.
    player_->LoadAbility();
    EXPECT_EQ(Level("GOLD"), 0);
    EXPECT_EQ(StoredJson(SaveDocuments::ABILITY_KEY),
              nlohmann::json::parse(R"([{"AbilityID":"HP","Level":1},{"AbilityID":"GOLD","Level":0}])"));
}

} // namespace
} // namespace progress_test
