#pragma once
// The player's progress in memory between runs - gold, owned heroes, the selected hero and the
// level of every ability - and its only writer: every operation updates memory, saves the affected
// documents at once through the save store, raises an event for the screens and, for the lobby
// purchases, reports to analytics. Lives as long as the application.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/QXSingleton.h"
#include "data/OrderedMap.h"
#include "hero/DataStoreImpl.h"
#include "hero/HeroBuyResult.h"
#include "hero/UserAbilityData.h"
#include "hero/UserOwnData.h"

class PlayerController : public QXSingleton<PlayerController> {
public:
    static constexpr const char* kClassName = "PlayerController";

    UserOwnData CurrentUserOwnData;
    // Ids of the owned heroes, in the order they were added (a set: no repeats).
    std::vector<std::string> userCharacterDataList;
    // Level of each ability by id, in the order of the ability document.
    OrderedMap<std::string, UserAbilityData> userAbilityDataList;
    // Sum of all ability levels, recomputed on every load.
    std::int32_t TotalAbilityLevel = 0;
    // The save store APP created; absent until Init.
    DataStoreImpl* dataStore = nullptr;

    std::int32_t OwnGold() const { return CurrentUserOwnData.Cash; }
    const std::string& SelectedCharacterID() const { return CurrentUserOwnData.SelectedCharacter; }

    // Takes the save store (APP's in the game); creates the account if there is none, then loads
    // the three documents.
    void Init(DataStoreImpl* store);
    // Reloads everything after a successful cloud synchronisation.
    void SyncLoadData();

    bool IsOwnCharacter(const std::string& heroId) const;
    void MakeGold(std::int32_t gold);
    // A cleared stage: its gold (the run's and the clear bonus) and the stages it opens
    // (`openStages`: at least this many of the list open afterwards), saved as one write.
    void CreditStageClear(std::int32_t gold, std::int32_t openStages);
    // Records in the info document that the first-start tutorial has been played (once).
    void MarkTutorialDone();
    // How many stages of the stage list are open: the first `minimum`, and those cleared open the next.
    std::int32_t OpenStageCount(std::int32_t minimum) const;
    void CharacterSelect(const std::string& heroId);
    // Pays the hero's price and adds it, when the gold suffices and it is not owned yet; the gold
    // and the hero are saved in one write.
    HeroBuyResult CharacterBuy(const std::string& heroId);
    void AbilityUp(const std::string& abilityId, std::int32_t price);
    void AbilityDown(const std::string& abilityId);
    void RequestAbilityReset();
    UserAbilityData* GetUserAbilityData(const std::string& abilityId);
    // The stat record ids in force: for every ability above level 0, the record of its level.
    std::vector<std::string> GetApplyAbilityList() const;

    void LoadInfoData();
    void LoadHeroData();
    void LoadAbility();
    // The save check after a load (LoadAbility checks the levels): gold never negative, owned
    // heroes known to the tables and never none, the selected hero owned. A bad value is taken
    // from the other copy (the sync target) when that one holds a sound value for the field, and
    // only otherwise repaired (nearest valid value, the first owned hero); each is logged with its
    // key and saved - the stored text kept aside first.
    void RepairProgress();

    // The ability records in dictionary order (what the ability document holds).
    std::vector<const UserAbilityData*> AbilityRecords() const;

    // The "player" part of the state dump: gold, heroes, selected, abilities (id to level).
    nlohmann::json DumpState() const;

protected:
    void SubclassAwake() override;

private:
    void AddGold(std::int64_t amount);
    void LoadAll();
    void SumAbilityLevels();
    // Saves the named documents in one commit (a purchase, a trait change, a reset).
    void SaveTogether(bool info, bool heroes, bool abilities);
};
