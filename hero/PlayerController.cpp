/*
 * Holds the player's progress in memory and keeps the save documents in step with it. Init
 * attaches the store and runs LoadAll, which reads the info, hero and ability documents in that
 * order and then repairs values that fail the checks. After that, operations change memory first,
 * write the affected documents next, and raise their event, where they have one, last, so that
 * listeners read the finished state. The ability operations also run LoadAbility between the write
 * and the event, which rebuilds the ability list and the level total. Without a store the
 * operations still change memory, but nothing is saved.
 */
#include "hero/PlayerController.h"

#include <algorithm>
#include <limits>

#include "app/EventManager.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "hero/SaveDocuments.h"
#include "services/AnalyticsEvents.h"

namespace {
// With no event manager the event is dropped, so progress can change and be saved before or after
// the bus exists. The parameter is lent for the length of the call; CharacterBuy passes the
// address of a local.
void Raise(const char* eventName, const EventParam* param = nullptr) {
    if (EventManager* bus = EventManager::TryGetInstance()) bus->InvokeEvent(eventName, param);
}

// A stored document, parsed; an unreadable one (which the store does not hand out) reads as null.
nlohmann::json ParseDocument(const std::string& text, const char* key) {
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // line turns into null. The loaders then need just one test, is_object or is_array, to cover
    // both a broken text and a wrong shape.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        ef::Log::Error(std::string("save data: the document under \"") + key + "\" is not valid JSON; not loaded");
        return nullptr;
    }
    return doc;
}

// A missing member, a member of another type and an empty text all come back as the empty string,
// so callers cannot tell them apart. Find on a value that is no object gives end(), which ends in
// the same result.
std::string TextMember(const nlohmann::json& object, const char* member) {
    auto it = object.find(member);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

TableManager* Tables() { return TableManager::TryGetInstance(); }

// The other copy of a document, parsed; null when there is none or it belongs to another account
// (a value of someone else's save is no repair of this one).
nlohmann::json OtherCopy(DataStoreImpl* store, const char* key, const std::string& account) {
    if (!store) return nullptr;
    // The info document is fetched whichever key is asked for, because the hero and ability
    // documents carry no account id of their own.
    const std::optional<std::string> otherInfo = store->GetOtherCopy(SaveDocuments::INFO_KEY);
    // InfoAccountId gives no value for a missing or empty id, and no value differs from any
    // wrapped account string. An other copy without an id is therefore refused even when the
    // current account id is empty too.
    if (!otherInfo || SaveDocuments::InfoAccountId(*otherInfo) != std::optional<std::string>(account)) return nullptr;
    const std::optional<std::string> text = std::string_view(key) == SaveDocuments::INFO_KEY ? otherInfo : store->GetOtherCopy(key);
    if (!text) return nullptr;
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    // A discarded parse result becomes plain null, so that callers can test the kind of the value
    // without knowing about parse failures.
    return doc.is_discarded() ? nlohmann::json() : doc;
}

// The value is read in 64 bits and range-checked before it is narrowed: 3000000000 gives no value,
// where a bare cast would turn it into -1294967296. A number written with a fraction, such as 5.0,
// is not an integer to the parser and gives no value either.
std::optional<std::int32_t> Int32Member(const nlohmann::json& object, const char* member) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(member);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    const std::int64_t v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(v);
}

// Makes one reason text for KeepAside out of several repair notes. The separator depends on the
// text built so far, so the notes a and b give "a; b" and a single note gets none.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "; ") + line;
    return text;
}
} // namespace

void PlayerController::SubclassAwake() {
    ef::Log::Debug("PlayerController created");
    CurrentUserOwnData = UserOwnData{};
    userAbilityDataList.clear();
    userCharacterDataList.clear();
}

void PlayerController::Init(DataStoreImpl* store) {
    dataStore = store;
    if (!dataStore) {
        ef::Log::Error("PlayerController.Init: there is no save store; the player's data is not loaded");
        return;
    }
    // The store tells this player data of a synchronisation and of its closing; a destroyed
    // player data hears neither.
    ef::Handle<PlayerController> self(this);
    // The callback holds a handle and not a bare pointer, and asks it again on each call; that is
    // what makes it do nothing once this object is gone.
    store->OnSynchronised = [self] {
        if (PlayerController* player = self.get()) player->SyncLoadData();
    };
    store->OnClosing = [self, store] {
        // The store is let go only if it is still the one in use. After a second Init with another
        // store, the closing of the first one must not detach the second.
        if (PlayerController* player = self.get(); player && player->dataStore == store) player->dataStore = nullptr;
    };
    // CreateAccount runs only when no account exists. If it fails nothing is loaded, and memory
    // stays as it was before Init.
    if (dataStore->IsExistAccount() || dataStore->CreateAccount()) LoadAll();
}

void PlayerController::SyncLoadData() { LoadAll(); }

void PlayerController::LoadAll() {
    // The info document comes first because it sets QXID, which LoadAbility needs to decide
    // whether the other copy belongs to this account. RepairProgress comes last because it
    // compares the selected hero with the loaded hero list.
    LoadInfoData();
    LoadHeroData();
    LoadAbility();
    RepairProgress();
}

// Corrects memory first and gathers one note per correction, then writes at the end just the
// documents that have notes. The order inside matters: the hero list is put right before the
// selected hero is judged against it.
void PlayerController::RepairProgress() {
    if (!dataStore) return;
    std::vector<std::string> infoFixes, heroFixes;
    UserOwnData& own = CurrentUserOwnData;
    // The other copy is read only when something needs it.
    std::optional<nlohmann::json> otherInfo;
    // Reads the other info copy on the first call and keeps the result. A null answer is kept as
    // well, so a missing or foreign copy is not fetched again for the second field.
    auto other = [&]() -> const nlohmann::json& {
        if (!otherInfo) otherInfo = OtherCopy(dataStore, SaveDocuments::INFO_KEY, CurrentUserOwnData.QXID);
        return *otherInfo;
    };
    // With Cash at -50, an other copy holding 120 gives 120. If that copy holds -3, or no 32-bit
    // integer at all, the result is 0.
    if (own.Cash < 0) {
        const std::optional<std::int32_t> kept = Int32Member(other(), "Cash");
        if (kept && *kept >= 0) {
            infoFixes.push_back("\"Cash\" " + std::to_string(own.Cash) + " is negative, restored to " + std::to_string(*kept) +
                                " from the sync copy");
            own.Cash = *kept;
        } else {
            infoFixes.push_back("\"Cash\" " + std::to_string(own.Cash) + " is negative and the sync copy holds no sound value, set to 0");
            own.Cash = 0;
        }
    }
    TableManager* tables = Tables();
    const std::vector<std::string>* heroes = tables ? &tables->GetCharacterInfoIDList() : nullptr;
    // Without the table, or with an empty hero list, each owned hero would look unknown and be
    // dropped. The hero and selection checks are skipped then, and the saved values stay.
    if (heroes && !heroes->empty()) {
        auto known = [&](const std::string& id) { return std::find(heroes->begin(), heroes->end(), id) != heroes->end(); };
        // The predicate also writes the note for each id it drops. The remaining heroes keep their
        // order, which matters because the first one may become the selected hero below.
        std::erase_if(userCharacterDataList, [&](const std::string& id) {
            if (known(id)) return false;
            heroFixes.push_back("\"CharacterID\" \"" + id + "\" is no hero of Data/CharList, dropped");
            return true;
        });
        if (userCharacterDataList.empty()) {
            // The other copy's known heroes before the starting hero.
            const nlohmann::json otherHeroes = OtherCopy(dataStore, SaveDocuments::CHARA_KEY, CurrentUserOwnData.QXID);
            if (otherHeroes.is_array())
                for (const auto& element : otherHeroes) {
                    const std::string id = element.is_object() ? TextMember(element, "CharacterID") : std::string();
                    // The list grows inside this loop, so the ownership test also skips an id that
                    // the other copy lists twice.
                    if (!known(id) || IsOwnCharacter(id)) continue;
                    heroFixes.push_back("no known hero owned, \"" + id + "\" restored from the sync copy");
                    userCharacterDataList.push_back(id);
                }
        }
        if (userCharacterDataList.empty()) {
            // If the table does not hold the usual starting hero, its first hero is given instead;
            // front() is valid because an empty table list was ruled out above. From here on the
            // player owns at least one hero.
            const std::string first = known(SaveDocuments::START_CHARACTER) ? std::string(SaveDocuments::START_CHARACTER) : heroes->front();
            heroFixes.push_back("no hero owned, given the starting hero \"" + first + "\"");
            userCharacterDataList.push_back(first);
        }
        // For an owned selection the first condition decides at once, so the other copy is not
        // read just to check a sound value. An empty text here means there is no candidate.
        const std::string otherSelected = IsOwnCharacter(own.SelectedCharacter) || !other().is_object()
                                              ? std::string() : TextMember(other(), "SelectedCharacter");
        // The other copy's choice counts only if that hero is owned here as well, since restoring
        // an unowned one would leave the same problem in place.
        if (!IsOwnCharacter(own.SelectedCharacter) && known(otherSelected) && IsOwnCharacter(otherSelected)) {
            infoFixes.push_back("\"SelectedCharacter\" \"" + own.SelectedCharacter + "\" is " +
                                (known(own.SelectedCharacter) ? "not owned" : "no hero of Data/CharList") + ", restored to \"" +
                                otherSelected + "\" from the sync copy");
            own.SelectedCharacter = otherSelected;
        } else if (!IsOwnCharacter(own.SelectedCharacter)) {
            infoFixes.push_back("\"SelectedCharacter\" \"" + own.SelectedCharacter + "\" is " +
                                (known(own.SelectedCharacter) ? "not owned" : "no hero of Data/CharList") + ", set to \"" +
                                userCharacterDataList.front() + "\"");
            // front() is valid because the steps above leave the owned list with at least one
            // entry.
            own.SelectedCharacter = userCharacterDataList.front();
        }
    }
    // A load that finds nothing wrong ends here without a write.
    if (infoFixes.empty() && heroFixes.empty()) return;
    // Within the group each document is kept aside before it is replaced; the other way round, the
    // text set aside would already be the repaired one. Hero and info repairs go into the same
    // group, so a new selection is not saved apart from the hero list it relies on.
    dataStore->WriteTogether([&] {
        if (!heroFixes.empty()) {
            dataStore->KeepAside(SaveDocuments::CHARA_KEY, Joined(heroFixes).c_str());
            dataStore->SetHeroData(userCharacterDataList);
        }
        if (!infoFixes.empty()) {
            dataStore->KeepAside(SaveDocuments::INFO_KEY, Joined(infoFixes).c_str());
            dataStore->SetInfoData(CurrentUserOwnData);
        }
    });
}

// Two levels of 2147483647 add up to 4294967294 and are stored as 2147483647, the nearest value
// the 32-bit total can hold.
void PlayerController::SumAbilityLevels() {
    // In 64 bits: two absurd levels must not wrap the sum round.
    std::int64_t sum = 0;
    for (const auto& [id, record] : userAbilityDataList) sum += record.Level;
    TotalAbilityLevel = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void PlayerController::LoadInfoData() {
    if (!dataStore) return;
    const nlohmann::json doc = ParseDocument(dataStore->GetInfoData(false), "INFO_KEY");
    // When the document is not an object the function leaves CurrentUserOwnData untouched and does
    // not blank it.
    if (!doc.is_object()) return;
    CurrentUserOwnData.QXID = TextMember(doc, "QXID");
    auto cash = doc.find("Cash");
    CurrentUserOwnData.Cash = cash != doc.end() && cash->is_number_integer() ? cash->get<std::int32_t>() : 0;
    CurrentUserOwnData.NickName = TextMember(doc, "nickname");
    CurrentUserOwnData.SelectedCharacter = TextMember(doc, "SelectedCharacter");
    auto done = doc.find(SaveDocuments::TUTORIAL_DONE_MEMBER);
    // Only an explicit false means the tutorial is still to be played. A missing member or one of
    // another type reads as done, so a save without it does not send the player back to the start.
    CurrentUserOwnData.TutorialDone = done == doc.end() || !done->is_boolean() || done->get<bool>();
    // A missing, non-integer or out-of-range count becomes 0, and so does a negative one: -2 gives
    // max(0, -2) = 0.
    CurrentUserOwnData.OpenStageCount = std::max(0, Int32Member(doc, SaveDocuments::OPEN_STAGES_MEMBER).value_or(0));
}

void PlayerController::LoadHeroData() {
    if (!dataStore) return;
    const nlohmann::json doc = ParseDocument(dataStore->GetHeroData(false), "CHARA_KEY");
    if (!doc.is_array()) return;
    for (const auto& element : doc) {
        if (!element.is_object()) continue;
        std::string id = TextMember(element, "CharacterID");
        // The ownership test keeps the list free of repeats. An element without a text id arrives
        // as an empty id, which RepairProgress drops unless the hero table lists it.
        if (!IsOwnCharacter(id)) userCharacterDataList.push_back(std::move(id));
    }
}

// Runs at start, after a synchronisation and at the end of each ability operation. It clears the
// list and builds it anew, so a record pointer obtained from GetUserAbilityData earlier must not
// be used afterwards.
void PlayerController::LoadAbility() {
    if (!dataStore) return;
    userAbilityDataList.clear();
    TotalAbilityLevel = 0;
    const nlohmann::json doc = ParseDocument(dataStore->GetAbilityData(false), "ABILITY_KEY");
    if (doc.is_array()) {
        for (const auto& element : doc) {
            UserAbilityData data(element);
            // The id is copied out first because data is moved from in the next call, while the id
            // is still needed there as the key and in the warning.
            const std::string id = data.AbilityID;
            if (!userAbilityDataList.Add(id, std::move(data))) {
                ef::Log::Warning("save data: \"ABILITY_KEY\" lists the ability \"" + id + "\" twice; the first entry counts");
            }
        }
    }
    // The save check of the levels: within 0 and the table's top level.
    TableManager* tables = Tables();
    std::vector<std::string> fixes;
    std::optional<nlohmann::json> other;  // the sync copy, read only when a level is bad
    for (auto& [id, record] : userAbilityDataList) {
        const std::optional<AbilityInfo> info = tables ? tables->GetAbilityInfo(id) : std::nullopt;
        // An ability the table does not know gets no upper limit: its level is kept as long as it
        // is not negative, since there is nothing to measure it against.
        const std::int32_t top = info ? info->GetMaxLevel() : std::numeric_limits<std::int32_t>::max();
        if (record.Level >= 0 && record.Level <= top) continue;
        if (!other) other = OtherCopy(dataStore, SaveDocuments::ABILITY_KEY, CurrentUserOwnData.QXID);
        std::optional<std::int32_t> kept;
        if (other->is_array())
            for (const auto& element : *other)
                if (element.is_object() && TextMember(element, "AbilityID") == id) {
                    // The first entry with this id decides, even when its level turns out to be
                    // unusable; later entries of the same id are not looked at.
                    kept = Int32Member(element, "Level");
                    break;
                }
        const std::string bad = "\"" + id + "\" level " + std::to_string(record.Level) + " is outside 0.." + std::to_string(top);
        // With a top level of 10 and a stored 14, an other copy holding 7 gives 7. If that copy
        // holds nothing within 0..10, the level is clamped to 10, and a stored -2 becomes 0 in the
        // same way.
        if (kept && *kept >= 0 && *kept <= top) {
            fixes.push_back(bad + ", restored to " + std::to_string(*kept) + " from the sync copy");
            record.Level = *kept;
        } else {
            const std::int32_t level = std::clamp(record.Level, 0, top);
            fixes.push_back(bad + " and the sync copy holds no sound level, set to " + std::to_string(level));
            record.Level = level;
        }
    }
    // Summed after the repairs so that the total matches the corrected levels. The records added
    // below start at 0 and do not change it.
    SumAbilityLevels();
    // An ability added to the table after the account was made starts at level 0, so that every
    // ability of the table has a record for the traits screen.
    bool added = false;
    if (tables) {
        for (const std::string& id : tables->GetAbilityIDList()) {
            if (userAbilityDataList.Contains(id)) continue;
            userAbilityDataList.Add(id, UserAbilityData(id, 0));
            added = true;
        }
    }
    // Only repaired levels call for keeping the old text. Adding level 0 records loses nothing, so
    // that case just writes the document, and a load that changed nothing writes none.
    if (!fixes.empty()) dataStore->KeepAside(SaveDocuments::ABILITY_KEY, Joined(fixes).c_str());
    if (added || !fixes.empty()) dataStore->SetAbilityData(AbilityRecords());
}

bool PlayerController::IsOwnCharacter(const std::string& heroId) const {
    return std::find(userCharacterDataList.begin(), userCharacterDataList.end(), heroId) != userCharacterDataList.end();
}

// A positive amount earns and a negative one spends. It changes memory only: saving, and checking
// that the gold suffices, lie outside it. Cash of 2147483000 plus 1000 ends at 2147483647.
void PlayerController::AddGold(std::int64_t amount) {
    // Saturates rather than wrapping round on absurd amounts.
    const std::int64_t cash = std::clamp<std::int64_t>(std::int64_t{CurrentUserOwnData.Cash} + amount,
                                                       std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max());
    CurrentUserOwnData.Cash = static_cast<std::int32_t>(cash);
}

void PlayerController::MakeGold(std::int32_t gold) {
    AddGold(gold);
    if (dataStore) dataStore->SetInfoData(CurrentUserOwnData);
}

void PlayerController::CreditStageClear(std::int32_t gold, std::int32_t openStages) {
    AddGold(gold);
    // The count can only grow. Clearing an early stage again with openStages 3 leaves a count of 7
    // at 7.
    CurrentUserOwnData.OpenStageCount = std::max(CurrentUserOwnData.OpenStageCount, openStages);
    // One document, one write: the gold and the opened stage are saved together or not at all.
    if (dataStore) dataStore->SetInfoData(CurrentUserOwnData);
}

void PlayerController::MarkTutorialDone() {
    // The early return makes repeated calls free of writes.
    if (CurrentUserOwnData.TutorialDone) return;
    CurrentUserOwnData.TutorialDone = true;
    if (dataStore) dataStore->SetInfoData(CurrentUserOwnData);
}

std::int32_t PlayerController::OpenStageCount(std::int32_t minimum) const {
    return std::max(minimum, CurrentUserOwnData.OpenStageCount);
}

// An unowned hero is refused without a message, which keeps the rule that the selected hero is
// owned. The event follows the change, so a listener asking for the selected hero gets the new
// one.
void PlayerController::CharacterSelect(const std::string& heroId) {
    if (!IsOwnCharacter(heroId)) return;
    CurrentUserOwnData.SelectedCharacter = heroId;
    if (dataStore) dataStore->SetInfoData(CurrentUserOwnData);
    Raise(EventNames::CHANGE_CHARACTER_EVENT);
    ReportAnalyticsJson("CharacterUsed", {{"QXID", CurrentUserOwnData.QXID}, {"SelectCharacter", heroId}});
}

// Every refusal comes before the first change, so a result other than Bought means that gold,
// heroes and documents are as they were. A missing table manager counts as an unknown hero,
// because no price can be found.
HeroBuyResult PlayerController::CharacterBuy(const std::string& heroId) {
    TableManager* tables = Tables();
    std::shared_ptr<const CharacterInfo> info = tables ? tables->GetCharacterInfo(heroId) : nullptr;
    if (!info) {
        ef::Log::Error("PlayerController.CharacterBuy: no hero \"" + heroId + "\" in Data/CharList; nothing bought");
        return HeroBuyResult::UnknownHero;
    }
    if (IsOwnCharacter(heroId)) {
        // Paying twice for one hero would only lose gold.
        ef::Log::Warning("PlayerController.CharacterBuy: the hero \"" + heroId + "\" is owned already; nothing bought");
        return HeroBuyResult::AlreadyOwned;
    }
    // Gold equal to the price is enough: 500 gold buys a hero priced 500 and leaves 0.
    if (OwnGold() < info->Unlock) return HeroBuyResult::NotEnoughGold;
    // The price is widened before the minus sign, because negating the smallest 32-bit value in 32
    // bits would overflow.
    AddGold(-std::int64_t{info->Unlock});
    userCharacterDataList.push_back(heroId);
    // The gold and the hero are saved together, or neither is.
    SaveTogether(true, true, false);
    EventParam param{{EventNames::KEY_CharID, heroId}};
    Raise(EventNames::BUY_CHARACTER_EVENT, &param);
    return HeroBuyResult::Bought;
}

void PlayerController::AbilityUp(const std::string& abilityId, std::int32_t price) {
    UserAbilityData* record = GetUserAbilityData(abilityId);
    if (!record) {
        ef::Log::Error("PlayerController.AbilityUp: the player has no record of the ability \"" + abilityId + "\"; nothing bought");
        return;
    }
    AddGold(-std::int64_t{price});
    record->IncLevel();
    SaveTogether(true, false, true);
    // The report has to come before LoadAbility, which clears the list that record points into.
    // The level reported is the new one, after IncLevel.
    ReportAnalyticsJson("AbilityUp", {{"QXID", CurrentUserOwnData.QXID}, {"AbilityID", abilityId}, {"Level", record->Level}, {"BuyGold", price}});
    LoadAbility();
    Raise(EventNames::CHANGE_ABILITY_UP_EVENT);
}

void PlayerController::AbilityDown(const std::string& abilityId) {
    TableManager* tables = Tables();
    const std::optional<AbilityInfo> info = tables ? tables->GetAbilityInfo(abilityId) : std::nullopt;
    UserAbilityData* record = GetUserAbilityData(abilityId);
    if (!info || !record || record->Level < 1) {
        ef::Log::Warning("PlayerController.AbilityDown: the ability \"" + abilityId + "\" has no level to lower");
        return;
    }
    // The price paid for the current level (nothing when the table no longer has that level).
    const std::int32_t refund = std::max(0, info->GetNextPrice(record->Level - 1));
    AddGold(refund);
    record->DecLevel();
    SaveTogether(true, false, true);
    // As in AbilityUp, record is read for the last time here, before the reload empties the list.
    ReportAnalyticsJson("AbilityDown", {{"QXID", CurrentUserOwnData.QXID}, {"AbilityID", abilityId}, {"Level", record->Level}, {"AddGold", refund}});
    LoadAbility();
    Raise(EventNames::CHANGE_ABILITY_DOWN_EVENT);
}

// Adds up what the table asks for each level held, sets those abilities to 0 and credits the sum
// once, so one commit covers the whole reset.
void PlayerController::RequestAbilityReset() {
    TableManager* tables = Tables();
    std::int64_t sum = 0;
    for (auto& [id, record] : userAbilityDataList) {
        const std::optional<AbilityInfo> info = tables ? tables->GetAbilityInfo(id) : std::nullopt;
        // Without a table entry the prices are unknown, so such an ability keeps its level and
        // gives no refund.
        if (!info) continue;
        // Levels above the table's top have no price and are left out of the refund. An ability at
        // level 3 pays back the prices at 0, 1 and 2; one at level 0 pays nothing.
        const int paid = std::min<int>(record.Level, info->GetMaxLevel());
        for (int i = 0; i < paid; ++i) sum += std::max(0, info->GetNextPrice(i));
        record.LevelZero();
    }
    AddGold(sum);
    SaveTogether(true, false, true);
    const std::int32_t refunded = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    ReportAnalyticsJson("AbilityReset", {{"QXID", CurrentUserOwnData.QXID}, {"AddGold", refunded}});
    LoadAbility();
    Raise(EventNames::CHANGE_ABILITY_RESET_EVENT);
}

// Builds the documents from memory as it stands, so callers must have finished their changes
// first. Without a store it returns at once and the change lives in memory only.
void PlayerController::SaveTogether(bool info, bool heroes, bool abilities) {
    if (!dataStore) return;
    dataStore->WriteTogether([&] {
        // The ability document first: a reset's refund is then never saved without the reset.
        if (abilities) dataStore->SetAbilityData(AbilityRecords());
        if (heroes) dataStore->SetHeroData(userCharacterDataList);
        if (info) dataStore->SetInfoData(CurrentUserOwnData);
    });
}

// Null when the player has no record of the ability. The pointer leads into the list itself, so
// changes through it are changes to the player's data, valid until the next LoadAbility.
UserAbilityData* PlayerController::GetUserAbilityData(const std::string& abilityId) {
    return userAbilityDataList.Find(abilityId);
}

std::vector<std::string> PlayerController::GetApplyAbilityList() const {
    std::vector<std::string> ids;
    TableManager* tables = Tables();
    if (!tables) return ids;
    for (const auto& [id, record] : userAbilityDataList) {
        // Level 0 has no stat record, and passing it on would make Level - 1 negative, which turns
        // into a huge index once it is unsigned.
        if (record.Level <= 0) continue;
        const std::optional<AbilityInfo> info = tables->GetAbilityInfo(id);
        // An empty list has to be skipped before size() - 1 is formed, as that would wrap round
        // for a size of 0.
        if (!info || info->ability_List.empty()) continue;
        // A level beyond the table (a shortened list) keeps the top level's record.
        const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(record.Level - 1), info->ability_List.size() - 1);
        ids.push_back(info->ability_List[index]->ID);
    }
    return ids;
}

// The pointers are lent from the ability list and hold only while it is unchanged; SaveTogether
// and LoadAbility use them at once for writing.
std::vector<const UserAbilityData*> PlayerController::AbilityRecords() const {
    std::vector<const UserAbilityData*> records;
    records.reserve(userAbilityDataList.size());
    for (const auto& entry : userAbilityDataList) records.push_back(&entry.second);
    return records;
}

nlohmann::json PlayerController::DumpState() const {
    // Created as an object on purpose: a default value would be null, and a player without
    // abilities would then dump null instead of {}.
    nlohmann::json abilities = nlohmann::json::object();
    for (const auto& [id, record] : userAbilityDataList) abilities[id] = record.Level;
    // An empty selection is given as null, which sets "none selected" apart from a hero id.
    return {{"gold", CurrentUserOwnData.Cash},
            {"heroes", userCharacterDataList},
            {"selected", CurrentUserOwnData.SelectedCharacter.empty() ? nlohmann::json() : nlohmann::json(CurrentUserOwnData.SelectedCharacter)},
            {"abilities", abilities}};
}
