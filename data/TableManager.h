#pragma once
// The single owner of the game's static data: reads every JSON table at start-up, builds the typed
// records and answers lookups by id from then on. Shared records (skills, stat records, heroes,
// monsters, stages) are handed out as the one object every holder sees; value records as read-only
// references or copies. Main thread only.
//
// The game reaches the one instance through QXSingleton; the data checker and the tests make their
// own and call Load, which needs no engine.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/QXSingleton.h"
#include "data/AbilityInfo.h"
#include "data/CharacterInfo.h"
#include "data/DataEnums.h"
#include "data/DropInfo.h"
#include "data/LevelInfo.h"
#include "data/LocalizeDataInfo.h"
#include "data/MonsterInfo.h"
#include "data/OrderedMap.h"
#include "data/SkillInfo.h"
#include "data/SkillStatInfo.h"
#include "data/StageInfo.h"
#include "data/TutorialInfo.h"

// Raised by Init when any table failed to load; holds every problem found.
class TableLoadError : public std::runtime_error {
public:
    explicit TableLoadError(std::vector<std::string> problems);
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

class TableManager : public QXSingleton<TableManager> {
public:
    static constexpr const char* kClassName = "TableManager";

    static constexpr const char* filePath_Skill = "Data/Skill";
    static constexpr const char* filePath_SkillStats = "Data/SKill_Stats";
    static constexpr const char* filePath_PlayableChar = "Data/PlayableChar";
    static constexpr const char* filePath_LevelInfo = "Data/LV";
    static constexpr const char* filePath_Ability = "Data/Ability";
    static constexpr const char* FILEPATH_CHARACTER_INFO = "Data/CharList";
    static constexpr const char* FolderPATH_STAGE_INFO = "Data/Stage";
    static constexpr const char* FILEPATH_MONSTERLIST = "Data/MonsterList";
    static constexpr const char* FILEPATH_EXPDROP = "Data/ExpDropInfo";
    static constexpr const char* FILEPATH_ITEMDROPINFO = "Data/ItemDropInfo";
    static constexpr const char* FILEPATH_ITEMRESINFO = "Data/ItemResInfo";
    static constexpr const char* FILEPATH_TUTORIAL = "Data/Tutorial";
    static constexpr const char* FILEPATH_LOCALIZETABLE = "Data/LocalizeTable";

    // Loads every table from the assets folder; throws TableLoadError (after logging each problem)
    // when anything is wrong, so start-up does not go on with broken data.
    void Init();

    // Loads every table from assetsDir / "<path>.json", replacing what was loaded before. Problems
    // ("<file>: <record>: <key>: <message>") are appended to errors; a broken table or record does
    // not keep the others from being read, so one pass finds every problem. True when there was none.
    bool Load(const std::filesystem::path& assetsDir, std::vector<std::string>& errors);
    // Loads the stage folder (the last step of Load).
    void LoadStage(std::vector<std::string>& errors);

    // Raw readers: the parsed file at a resource path, and the same checked to be an array.
    // Throw DataError for a missing file, bad JSON or (GetJsonArray) another top level.
    nlohmann::json GetJsonNode(std::string_view path) const;
    nlohmann::json GetJsonArray(std::string_view path) const;

    // Lookups answering nothing for an unknown id.
    std::shared_ptr<const SkillInfo> GetSkillInfo(const std::string& id) const;
    std::shared_ptr<const SkillStatInfo> GetSkillStatInfo(const std::string& id) const;
    std::shared_ptr<const SkillStatInfo> GetSkillStatInfo(const std::optional<std::string>& id) const;
    std::shared_ptr<const CharacterInfo> GetCharacterInfo(const std::string& id) const;
    std::shared_ptr<MonsterInfo> GetMonsterInfo(const std::string& id) const;
    std::shared_ptr<StageInfo> GetStageInfo(const std::string& id) const;
    std::optional<AbilityInfo> GetAbilityInfo(const std::string& id) const;
    // The experience needed to leave a level index; -1 for a level the table does not have.
    float GetLevelInfoExp(int level) const;
    // The row of a text id, or the empty record (ID -1) for an unknown id. Throws
    // "Failed Get LocalizeDataInfo" before the table is loaded.
    LocalizeDataInfo GetLocalizeDataInfo(int id) const;
    // The same without the copy: nullptr for an unknown id; throws like GetLocalizeDataInfo.
    const LocalizeDataInfo* FindLocalizeDataInfo(int id) const;

    // Lookups that throw for an unknown id.
    const ItemDropInfo& GetItemDropInfo(ItemDropType type) const;
    const ExpDropInfo& GetExpDropInfo(const std::string& rank) const;
    const TutorialInfo& GetTutorialInfo(const std::string& id) const;
    const PlayableCharInfo& GetPlayableCharInfo(const std::string& id) const;

    // Lists: the manager's own, read-only.
    const std::vector<std::string>& GetCharacterInfoIDList() const { return characterInfoList_ID; }
    // Hero ids by Unlock price, ascending; equal prices keep file order.
    std::vector<std::string> GetCharacterInfoIDList_SortGold() const;
    const std::vector<std::string>& GetAbilityIDList() const { return abilityIdList; }
    const std::vector<std::string>& GetSkillInfoIDList() const { return skillInfoIDList; }
    const std::vector<std::string>& GetPassiveSkillIDList() const { return skillInfoPassiveList; }
    const std::vector<std::string>& GetStageIDList() const { return stageIDList; }
    // Removes "Tutorial_Stage" from the stored stage list (for good) and returns the list; the
    // tutorial stage itself stays findable through GetStageInfo.
    const std::vector<std::string>& GetStageIDList_RemoveTutorial();
    // Throws "ItemResInfo Is Null : TableManager/GetItemResInfoList" before the table is loaded.
    const std::vector<ItemResInfo>& GetItemResInfoList() const;

    // The figure shown for a bonus record: the sum of its fields (the id must exist).
    float GetApplyTraitFigure(const std::string& statId) const;
    // Whether a tutorial was shown to its end: its device preference holds 1 (the id must exist).
    bool IsTutorialClear(const std::string& tutorialId) const;

    // The data file a stage was read from ("Data/Stage/<name>.json"), for messages.
    std::string GetStageFile(const std::string& stageId) const;
    const std::filesystem::path& AssetsDir() const { return assetsDir_; }

    // The tables.
    std::unordered_map<std::string, std::shared_ptr<const SkillInfo>> skillInfoList;
    std::vector<std::string> skillInfoIDList;
    std::vector<std::string> skillInfoPassiveList;
    std::unordered_map<std::string, std::shared_ptr<const SkillStatInfo>> skillStatInfoList;
    std::unordered_map<std::string, PlayableCharInfo> playableCharInfos;
    std::unordered_map<int, float> levelInfoList;
    std::unordered_map<std::string, AbilityInfo> abilityInfoList;
    std::vector<std::string> abilityIdList;
    OrderedMap<std::string, std::shared_ptr<const CharacterInfo>> characterInfoList;
    std::vector<std::string> characterInfoList_ID;
    std::unordered_map<std::string, std::shared_ptr<MonsterInfo>> monsterInfoList;
    std::unordered_map<std::string, ExpDropInfo> expDropInfoList;
    std::map<ItemDropType, ItemDropInfo> itemDropInfoList;
    std::vector<ItemResInfo> itemResInfoList;
    std::unordered_map<std::string, TutorialInfo> tutorialInfoList;
    std::unordered_map<int, LocalizeDataInfo> localizeDataDict;
    std::unordered_map<std::string, std::shared_ptr<StageInfo>> stageList;
    std::vector<std::string> stageIDList;

private:
    void Clear();

    std::filesystem::path assetsDir_;
    bool itemResInfoBuilt_ = false;
    bool localizeBuilt_ = false;
    std::unordered_map<std::string, std::string> stageFiles_;
};
