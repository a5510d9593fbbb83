/*
 * Reads the game's JSON tables into typed containers and answers lookups from them. Load empties
 * the containers, stores the assets folder, passes each array table through ReadTable with a small
 * builder lambda, and ends with the stage folder, where a file holds one object instead of an
 * array. A DataError thrown while reading is caught per file or per record and becomes text in one
 * error list, so loading goes on; Init logs that list and throws it as a TableLoadError. Lookups
 * depend on a finished load, and references into the containers last only until the next one.
 */
#include "data/TableManager.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Paths.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string FileLabel(std::string_view path) { return std::string(path) + ".json"; }

// Builds the exception without throwing it; the lookups throw the result themselves, naming the
// method as the place.
std::runtime_error KeyNotFound(std::string_view key, std::string_view where) {
    return std::runtime_error("The given key '" + std::string(key) + "' was not present in the dictionary : " +
                              std::string(where));
}

// Turns both an unopenable file and a parse failure into DataError, the one type the loaders
// catch. An empty file opens but fails to parse, so it is reported as invalid JSON.
json ParseFile(const fs::path& file, const std::string& label) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(label, "", "", "missing data file (looked for " + file.string() + ")");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::parse(text.str());
    } catch (const json::exception& e) {  // syntax, or a number past any double ("1e999")
        throw DataError(label, "", "", std::string("not valid JSON: ") + e.what());
    }
}

// Walks the array of a table file, building each record with build(element, place). A broken
// record is reported and skipped so that the rest of the file is still checked.
template <class Build>
void ReadTable(const TableManager& tables, std::string_view path, std::string_view idKey,
               std::vector<std::string>& errors, Build&& build) {
    // Shared by the array tables. Only DataError is caught here; an exception of another type
    // leaves the load.
    const std::string file = FileLabel(path);
    json array;
    try {
        array = tables.GetJsonArray(path);
    } catch (const DataError& e) {
        errors.emplace_back(e.what());
        // Without an array there are no records to visit, so a bad file adds exactly one problem.
        return;
    }
    for (std::size_t i = 0; i < array.size(); ++i) {
        const json& element = array[i];
        // The place is made before the record is checked, so a failure in the check or in build
        // can name the file and record.
        ReadPlace at{file, JsonRead::RecordLabel(element, idKey, i), ""};
        try {
            // The check sits inside the try so that a stray number or string in the array costs
            // only that element, and build can rely on getting an object.
            if (!element.is_object()) at.Fail("", "each record must be a JSON object");
            build(element, at);
        } catch (const DataError& e) {
            errors.emplace_back(e.what());
        }
    }
}

// Leaves by way of at.Fail, so code after a call runs only for a new id. The record already in the
// table stays.
[[noreturn]] void Duplicate(const ReadPlace& at, std::string_view key, const std::string& id) {
    at.Fail(key, "duplicate id \"" + id + "\"");
}

} // namespace

// The base class is initialised before problems_, so the message reads the list before it is moved
// away. Three problems give "data tables failed to load (3 problem(s)); first: " and the first
// text.
TableLoadError::TableLoadError(std::vector<std::string> problems)
    : std::runtime_error(problems.empty() ? std::string("data tables failed to load")
                                          : "data tables failed to load (" + std::to_string(problems.size()) +
                                                " problem(s)); first: " + problems.front()),
      problems_(std::move(problems)) {}

void TableManager::Init() {
    std::vector<std::string> errors;
    if (Load(ef::Paths::AssetsDir(), errors)) return;
    // Logging comes before the throw because the throw moves the list into the exception.
    for (const std::string& e : errors) ef::Log::Error(e);
    throw TableLoadError(std::move(errors));
}

// Lowers the two built flags along with the containers, so the getters that test them throw until
// the next load. Shared records live on in their holders, but references and pointers to value
// records become invalid. The assets folder is kept.
void TableManager::Clear() {
    skillInfoList.clear();
    skillInfoIDList.clear();
    skillInfoPassiveList.clear();
    skillStatInfoList.clear();
    playableCharInfos.clear();
    levelInfoList.clear();
    abilityInfoList.clear();
    abilityIdList.clear();
    characterInfoList.clear();
    characterInfoList_ID.clear();
    monsterInfoList.clear();
    expDropInfoList.clear();
    itemDropInfoList.clear();
    itemResInfoList.clear();
    tutorialInfoList.clear();
    localizeDataDict.clear();
    stageList.clear();
    stageIDList.clear();
    stageFiles_.clear();
    itemResInfoBuilt_ = false;
    localizeBuilt_ = false;
}

bool TableManager::Load(const fs::path& assetsDir, std::vector<std::string>& errors) {
    // The caller's list may already hold entries, so success is judged by growth: 2 on entry and 2
    // at the end is true, 3 at the end is false.
    const std::size_t errorsBefore = errors.size();
    Clear();
    // Must be set before the first ReadTable, since GetJsonNode resolves paths against it.
    assetsDir_ = assetsDir;

    ReadTable(*this, filePath_Skill, "SKILLID", errors, [this](const json& element, const ReadPlace& at) {
        auto info = std::make_shared<const SkillInfo>(element, at);
        // Tested before the id lists are touched, so a duplicate leaves no second entry in either
        // of them. The pointer is moved into the map last because the lines before still read it.
        if (skillInfoList.contains(info->Skill_ID)) Duplicate(at, "SKILLID", info->Skill_ID);
        if (info->Skill_Type == SkillInfo::PASSIVE) skillInfoPassiveList.push_back(info->Skill_ID);
        skillInfoIDList.push_back(info->Skill_ID);
        skillInfoList.emplace(info->Skill_ID, std::move(info));
    });

    ReadTable(*this, filePath_SkillStats, "ID", errors, [this](const json& element, const ReadPlace& at) {
        auto info = std::make_shared<const SkillStatInfo>(element, at);
        // The pointer is copied, not moved, so info->ID can still be read for the message when the
        // insert is refused.
        if (!skillStatInfoList.emplace(info->ID, info).second) Duplicate(at, "ID", info->ID);
    });

    ReadTable(*this, filePath_PlayableChar, "CharID", errors, [this](const json& element, const ReadPlace& at) {
        PlayableCharInfo info(element, at);
        // The id is copied first because emplace may consume info even when it inserts nothing,
        // and the duplicate message needs it.
        std::string id = info.CharID;
        if (!playableCharInfos.emplace(id, std::move(info)).second) Duplicate(at, "CharID", id);
    });

    ReadTable(*this, filePath_LevelInfo, "LV", errors, [this](const json& element, const ReadPlace& at) {
        LevelInfo info(element, at);
        if (!levelInfoList.emplace(info.lv, info.exp).second) Duplicate(at, "LV", std::to_string(info.lv));
    });

    ReadTable(*this, filePath_Ability, "ABILITYID", errors, [this](const json& element, const ReadPlace& at) {
        AbilityInfo info(element, at);
        if (abilityInfoList.contains(info.ability_ID)) Duplicate(at, "ABILITYID", info.ability_ID);
        abilityIdList.push_back(info.ability_ID);
        // A separate copy serves as the key, as info itself is moved into the map in the same
        // call.
        std::string id = info.ability_ID;
        abilityInfoList.emplace(std::move(id), std::move(info));
    });

    ReadTable(*this, FILEPATH_CHARACTER_INFO, "CHARID", errors, [this](const json& element, const ReadPlace& at) {
        auto info = std::make_shared<const CharacterInfo>(element, at);
        if (characterInfoList.Contains(info->Char_ID)) Duplicate(at, "CHARID", info->Char_ID);
        characterInfoList_ID.push_back(info->Char_ID);
        characterInfoList.Add(info->Char_ID, info);
    });

    ReadTable(*this, FILEPATH_MONSTERLIST, "ID", errors, [this](const json& element, const ReadPlace& at) {
        // Held as non-const, unlike skills and heroes, because scenarios change monster records
        // during a run.
        auto info = std::make_shared<MonsterInfo>(element, at);
        if (!monsterInfoList.emplace(info->ID, info).second) Duplicate(at, "ID", info->ID);
    });

    ReadTable(*this, FILEPATH_EXPDROP, "Rank", errors, [this](const json& element, const ReadPlace& at) {
        ExpDropInfo info(element, at);
        std::string rank = info.Rank;
        if (!expDropInfoList.emplace(rank, std::move(info)).second) Duplicate(at, "Rank", rank);
    });

    ReadTable(*this, FILEPATH_ITEMDROPINFO, "ItemType", errors, [this](const json& element, const ReadPlace& at) {
        ItemDropInfo info(element, at);
        ItemDropType type = info.ItemType;
        if (!itemDropInfoList.emplace(type, std::move(info)).second) Duplicate(at, "ItemType", std::string(EnumName(type)));
    });

    // Raised before reading, so after a failed read the getter returns an empty list instead of
    // throwing.
    itemResInfoBuilt_ = true;
    ReadTable(*this, FILEPATH_ITEMRESINFO, "ItemID", errors, [this](const json& element, const ReadPlace& at) {
        // Rows are appended without a duplicate check; two rows with one ItemID are both kept.
        itemResInfoList.emplace_back(element, at);
    });

    ReadTable(*this, FILEPATH_TUTORIAL, "TutorialID", errors, [this](const json& element, const ReadPlace& at) {
        TutorialInfo info(element, at);
        std::string id = info.TutorialID;
        if (!tutorialInfoList.emplace(id, std::move(info)).second) Duplicate(at, "TutorialID", id);
    });

    // Texts: a repeated id keeps its first row.
    localizeBuilt_ = true;
    ReadTable(*this, FILEPATH_LOCALIZETABLE, "No", errors, [this](const json& element, const ReadPlace& at) {
        LocalizeDataInfo info(element, at);
        // Unlike in the keyed tables above, a repeated id adds no problem to the list.
        localizeDataDict.try_emplace(info.ID, std::move(info));
    });

    LoadStage(errors);
    return errors.size() == errorsBefore;
}

// Clears its own containers, so it can run again alone, but it needs the assets folder set by an
// earlier Load.
void TableManager::LoadStage(std::vector<std::string>& errors) {
    stageList.clear();
    stageIDList.clear();
    stageFiles_.clear();

    const fs::path folder = assetsDir_ / FolderPATH_STAGE_INFO;
    std::error_code ec;
    // With the error code overload, a folder that cannot be examined counts as missing instead of
    // raising a filesystem exception.
    if (!fs::is_directory(folder, ec)) {
        errors.push_back(DataError::Format(FolderPATH_STAGE_INFO, "", "", "missing stage folder (looked for " +
                                                                             folder.string() + ")"));
        return;
    }
    // The folder's files in name order: that order is the stage list's.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        // Subfolders are not entered, and the extension must match exactly: "A.JSON" is passed
        // over.
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory iteration has no defined order, so sorting makes the list repeatable. Names
    // compare character by character: "Stage_10.json" comes before "Stage_2.json".
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });

    for (const fs::path& file : files) {
        // GetJsonNode appends the extension itself, so the resource path is built from the stem:
        // "A.json" becomes "Data/Stage/A".
        const std::string resource = std::string(FolderPATH_STAGE_INFO) + "/" + file.stem().string();
        const std::string label = FileLabel(resource);
        try {
            json node = GetJsonNode(resource);
            ReadPlace at{label, JsonRead::RecordLabel(node, "StageID", 0), ""};
            // Index 0 is passed for every stage file, so a "[0]" label would not tell them apart;
            // the file's name does.
            if (at.record == "[0]") at.record = file.stem().string();
            if (!node.is_object()) at.Fail("", "a stage file must hold one JSON object");
            auto stage = std::make_shared<StageInfo>(node, at);
            if (stageList.contains(stage->StageID)) {
                // The file later in name order is refused. stageFiles_ is filled together with
                // stageList, so the subscript finds the first file's label and adds nothing.
                at.Fail("StageID", "duplicate stage id \"" + stage->StageID + "\" (also in " + stageFiles_[stage->StageID] + ")");
            }
            // Reached only once the stage is fully built and its id is new, so a failed file
            // leaves no trace in the three containers. The stage is moved last because its id is
            // read until then.
            stageIDList.push_back(stage->StageID);
            stageFiles_.emplace(stage->StageID, label);
            stageList.emplace(stage->StageID, std::move(stage));
        } catch (const DataError& e) {
            errors.emplace_back(e.what());
        }
    }
}

// Opens and parses the file on each call; nothing is cached.
json TableManager::GetJsonNode(std::string_view path) const {
    return ParseFile(assetsDir_ / (std::string(path) + ".json"), FileLabel(path));
}

json TableManager::GetJsonArray(std::string_view path) const {
    json node = GetJsonNode(path);
    // An empty array passes and simply yields a table without records.
    if (!node.is_array()) throw DataError(FileLabel(path), "", "", "the top level must be a JSON array of records");
    return node;
}

std::shared_ptr<const SkillInfo> TableManager::GetSkillInfo(const std::string& id) const {
    auto it = skillInfoList.find(id);
    return it == skillInfoList.end() ? nullptr : it->second;
}

std::shared_ptr<const SkillStatInfo> TableManager::GetSkillStatInfo(const std::string& id) const {
    auto it = skillStatInfoList.find(id);
    return it == skillStatInfoList.end() ? nullptr : it->second;
}

// No id and an unknown id give the same answer, nullptr.
std::shared_ptr<const SkillStatInfo> TableManager::GetSkillStatInfo(const std::optional<std::string>& id) const {
    return id ? GetSkillStatInfo(*id) : nullptr;
}

std::shared_ptr<const CharacterInfo> TableManager::GetCharacterInfo(const std::string& id) const {
    const auto* info = characterInfoList.Find(id);
    return info ? *info : nullptr;
}

// The returned record is the table's own and can be changed; every holder sees the change.
std::shared_ptr<MonsterInfo> TableManager::GetMonsterInfo(const std::string& id) const {
    auto it = monsterInfoList.find(id);
    return it == monsterInfoList.end() ? nullptr : it->second;
}

std::shared_ptr<StageInfo> TableManager::GetStageInfo(const std::string& id) const {
    auto it = stageList.find(id);
    return it == stageList.end() ? nullptr : it->second;
}

// Returns a copy, so changing it does not affect the table.
std::optional<AbilityInfo> TableManager::GetAbilityInfo(const std::string& id) const {
    auto it = abilityInfoList.find(id);
    if (it == abilityInfoList.end()) return std::nullopt;
    return it->second;
}

float TableManager::GetLevelInfoExp(int level) const {
    auto it = levelInfoList.find(level);
    return it == levelInfoList.end() ? -1.0f : it->second;
}

LocalizeDataInfo TableManager::GetLocalizeDataInfo(int id) const {
    const LocalizeDataInfo* info = FindLocalizeDataInfo(id);
    return info ? *info : LocalizeDataInfo(false);
}

const LocalizeDataInfo* TableManager::FindLocalizeDataInfo(int id) const {
    // The flag separates "not loaded" from "id not found", which an empty dictionary alone could
    // not do.
    if (!localizeBuilt_) throw std::runtime_error("Failed Get LocalizeDataInfo");
    auto it = localizeDataDict.find(id);
    return it == localizeDataDict.end() ? nullptr : &it->second;
}

const ItemDropInfo& TableManager::GetItemDropInfo(ItemDropType type) const {
    auto it = itemDropInfoList.find(type);
    if (it == itemDropInfoList.end()) {
        throw std::runtime_error("It doesn't exist Key In Dictionary : TableManager/GetItemDropInfo");
    }
    return it->second;
}

const ExpDropInfo& TableManager::GetExpDropInfo(const std::string& rank) const {
    auto it = expDropInfoList.find(rank);
    if (it == expDropInfoList.end()) throw KeyNotFound(rank, "TableManager/GetExpDropInfo");
    return it->second;
}

const TutorialInfo& TableManager::GetTutorialInfo(const std::string& id) const {
    auto it = tutorialInfoList.find(id);
    if (it == tutorialInfoList.end()) throw KeyNotFound(id, "TableManager/GetTutorialInfo");
    return it->second;
}

const PlayableCharInfo& TableManager::GetPlayableCharInfo(const std::string& id) const {
    auto it = playableCharInfos.find(id);
    if (it == playableCharInfos.end()) throw KeyNotFound(id, "TableManager/GetPlayableCharInfo");
    return it->second;
}

// Sorts pointers rather than the table, whose order stays as it is. Heroes A, B and C with Unlock
// 500, 0 and 500 give B, A, C.
std::vector<std::string> TableManager::GetCharacterInfoIDList_SortGold() const {
    std::vector<const CharacterInfo*> heroes;
    heroes.reserve(characterInfoList.size());
    for (const auto& [id, info] : characterInfoList) heroes.push_back(info.get());
    std::stable_sort(heroes.begin(), heroes.end(),
                     [](const CharacterInfo* a, const CharacterInfo* b) { return a->Unlock < b->Unlock; });
    std::vector<std::string> ids;
    ids.reserve(heroes.size());
    for (const CharacterInfo* hero : heroes) ids.push_back(hero->Char_ID);
    return ids;
}

// Stage ids are unique, so one erase is enough, and a repeated call changes nothing. The list is
// the same one GetStageIDList returns, so references taken earlier see the shorter list and
// iterators into it may become invalid. LoadStage puts the id back.
const std::vector<std::string>& TableManager::GetStageIDList_RemoveTutorial() {
    auto it = std::find(stageIDList.begin(), stageIDList.end(), StageInfo::TUTORIAL_STAGE_ID);
    if (it != stageIDList.end()) stageIDList.erase(it);
    return stageIDList;
}

const std::vector<ItemResInfo>& TableManager::GetItemResInfoList() const {
    if (!itemResInfoBuilt_) throw std::runtime_error("ItemResInfo Is Null : TableManager/GetItemResInfoList");
    return itemResInfoList;
}

float TableManager::GetApplyTraitFigure(const std::string& statId) const {
    auto stat = GetSkillStatInfo(statId);
    if (!stat) throw KeyNotFound(statId, "TableManager/GetApplyTraitFigure");
    return stat->FigureSum();
}

// An unknown id throws before the preference is read. The TutorialID itself is the preference key;
// an unset one reads as 0, and so as not cleared.
bool TableManager::IsTutorialClear(const std::string& tutorialId) const {
    const TutorialInfo& info = GetTutorialInfo(tutorialId);
    return ef::Prefs::GetInt(info.TutorialID, 0) == 1;
}

// A file's name need not match its StageID, hence the recorded label. An unknown id gets a path
// made from the id, with no check that such a file exists.
std::string TableManager::GetStageFile(const std::string& stageId) const {
    auto it = stageFiles_.find(stageId);
    return it == stageFiles_.end() ? FileLabel(std::string(FolderPATH_STAGE_INFO) + "/" + stageId) : it->second;
}
