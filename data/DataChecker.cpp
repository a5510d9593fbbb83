/*
 * Checks the game's tables against each other, against the template files under the assets folder
 * and against names fixed in the code, and reports each problem as a line naming file, record and
 * key. RunDataCheck loads fresh tables and prints a report with counts; FindDataErrors takes
 * tables that are already loaded and returns just the errors. Both drive one DataCheck, whose Run
 * calls the checks in turn, while small helpers look up each reference. The checks share the set
 * of unreadable files, which silences references into them, the texts already looked at, and the
 * item ids, which must be collected before an item reference is checked.
 */
#include "data/DataChecker.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/TableManager.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

// Names the game itself uses, so the tables must provide them.
constexpr std::array<const char*, 2> kSystemStages = {"Tutorial_Stage", "Stage01"};
constexpr std::array<const char*, 3> kSystemHeroes = {"1001", "1008", "1009"}; // default, tutorial run, tutorial purchase
constexpr std::array<const char*, 23> kSystemSkills = {
    "SKILL_DAGGER01",     "SKILL_MACESLICE01",  "SKILL_WEB01",         "SKILL_STRONCRASH01",  "SKILL_FIREBALL01",
    "SKILL_SPIRT01",      "SKILL_SNAKE01",      "SKILL_AXE01",         "SKILL_SHIELD01",      "SKILL_HOWLING01",
    "SKILL_ARROWRAIN01",  "SKILL_BLESS01",      "SKILL_SNAKE02",       "SKILL_FIREBALL03",    "SKILL_MACESLICE04",
    "SKILL_SHIELD03",     "SKILL_STRONCRASH03", "SKILL_DAGGER03",      "SKILL_COOLTIMEDOWN",  "SKILL_SKILLRANGEUP",
    "SKILL_BULLETSPEEDUP", "SKILL_HOLDINGTIMEUP", "SKILL_FIREBALL04"};
constexpr std::array<const char*, 2> kSystemStats = {"DAMAGE_UP_10", "COOLTIME_DOWN_10"};
constexpr std::array<const char*, 7> kSystemItems = {"Box_Bronze", "Box_Silver", "Box_Gold", "FloatingText",
                                                     "HitEffect",  "WebApplyEffect", "BlockEnemy"};
constexpr std::array<int, 4> kSystemTexts = {900, 901, 902, 903};
constexpr std::array<const char*, 6> kSystemTutorials = {"TutorialDead", "Heroes_FirstIn", "Heroes_Buy",
                                                         "Heroes_Get",   "Heroes_Equip",   "Ability"};
// The values a tutorial step may give as EventMethodName or CloseEvent; CheckTutorials reports a
// name outside this list as an error.
constexpr std::array<const char*, 13> kTutorialMethods = {
    "OpenHeroesPopup",   "OpenAbilityPopup", "OpenSelectStage",     "TraitOkeyBtnClick", "StartGame",
    "LevelUpClick",      "OnClickCharBuy",   "OnClickGetCharBuy",   "OnClickGetCharClose", "OnClickCharUse",
    "OnClickCharClose",  "OnInGameTutorialDeadEvent", "OnClickTutorialButton"};
// Run looks for these files itself, whether or not a table refers to them.
constexpr std::array<const char*, 3> kSystemTemplates = {"Prefab/Manager/ObjectPool_Temp", "Prefab/Effect/LevelUpEffect",
                                                         "Prefab/Skill/Skill_Spirt_Bullet"};
// The scenario effects CheckAffact accepts. A name added here without a branch of its own there is
// treated like HP, SPEED and DAMAGE: its MonsterID must exist in Data/MonsterList.
constexpr std::array<const char*, 7> kAffactTypes = {"SpawnUP", "HP", "SPEED", "DAMAGE", "Gimmick", "BossSpawn", "Ring"};
constexpr std::array<const char*, 3> kRanks = {MonsterInfo::RANK_NORMAL, MonsterInfo::RANK_ELITE, MonsterInfo::RANK_BOSS};
// Put before a skill's PREFABNAME to form the path that Template looks up.
constexpr const char* kSkillPrefabPath = "Prefab/Skill/";
// A boss template's attack (stage/BossAttack): its kinds, and the bounds of a readable ring of shots
// (the same as BossAttack's MAX_SHOTS_PER_RING and MAX_SHOT_RINGS).
constexpr std::array<const char*, 3> kBossAttacks = {"Charge", "Summon", "Shots"};
// Together the two bounds allow at most 48 * 3 = 144 shots for one attack.
constexpr int kMaxShotsPerRing = 48;
constexpr int kMaxShotRings = 3;
constexpr const char* kDefaultShotTemplate = "Prefab/Effect/BossShot";

// Comparing through string_view compares the characters, not the addresses, and is case-sensitive:
// "Boss" does not match "BOSS".
template <std::size_t N>
bool OneOf(const std::array<const char*, N>& names, std::string_view value) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == n; });
}

std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }
// Gives the file name as error lines carry it. Usable looks up the same form in brokenFiles_, so
// the two must stay alike.
std::string File(const char* path) { return std::string(path) + ".json"; }
// Names a list entry counted from 0: Index("TRAIT_LIST", 2) gives "TRAIT_LIST[2]".
std::string Index(std::string_view key, std::size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }

// Copies and sorts the keys so that the report comes in the same order on each run, whatever order
// the map itself keeps.
template <class Map>
std::vector<std::string> SortedKeys(const Map& map) {
    std::vector<std::string> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// One pass over one set of tables. The counters and sets are not cleared, so an object serves for
// a single Run: a second one would find each item id already taken and report it as a duplicate.
class DataCheck {
public:
    // Tables and stream are held by reference and must outlive the object; the folder path is
    // copied.
    DataCheck(TableManager& tables, const fs::path& assetsDir, bool strict, std::ostream& out)
        : assetsDir_(assetsDir), strict_(strict), out_(out), tables_(tables) {}

    // The errors found, "<file>: <record>: <key>: <problem>" each.
    std::vector<std::string> errorLines;

    // Returns 1 when there is at least one error, else 0; warnings do not change the result. With
    // `load` false the tables are checked as they stand, and since no load errors are known, no
    // file counts as broken.
    int Run(bool load = true) {
        std::vector<std::string> loadErrors;
        if (load) tables_.Load(assetsDir_, loadErrors);
        // Load errors arrive already formatted, so they are recorded directly instead of through
        // Error, which would format them again.
        for (const std::string& line : loadErrors) {
            out_ << "error: " << line << '\n';
            errorLines.push_back(line);
            ++errors_;
            // "<file>: -: -: ..." means the whole file could not be read; skip references into it.
            std::size_t colon = line.find(": ");
            // The marker is 8 characters long and must follow the first ": ". "Data/Skill.json: -:
            // -: ..." has its colon at 15, so "Data/Skill.json" is stored, just as File builds it.
            // An error that names a record does not match, and its file stays usable.
            if (colon != std::string::npos && line.compare(colon, 8, ": -: -: ") == 0) brokenFiles_.insert(line.substr(0, colon));
        }
        // The order sets the order of the report, and also which user an empty text is blamed on,
        // since Text looks at the contents of a row only the first time it is used.
        CheckSkills();
        CheckStats();
        CheckHeroes();
        CheckLevels();
        CheckAbilities();
        CheckMonsters();
        CheckDrops();
        CheckTutorials();
        CheckStages();
        CheckSystemTexts();
        CheckRanges();
        // No table names these templates, so "(game)" takes the place of the file in the message.
        for (const char* path : kSystemTemplates) Template("(game)", path, "-", path);
        out_ << "data check: " << errors_ << " error(s), " << warnings_ << " warning(s)\n";
        return errors_ > 0 ? 1 : 0;
    }

private:
    // Keeps the line without its "error: " prefix in errorLines, which is what FindDataErrors
    // hands back, and counts it for the result of Run.
    void Error(std::string_view file, std::string_view record, std::string_view key, std::string_view message) {
        errorLines.push_back(DataError::Format(file, record, key, message));
        out_ << "error: " << errorLines.back() << '\n';
        ++errors_;
    }
    // Goes to the stream and the counter but not into errorLines, so a caller of FindDataErrors
    // does not see warnings.
    void Warning(std::string_view file, std::string_view record, std::string_view key, std::string_view message) {
        out_ << "warning: " << DataError::Format(file, record, key, message) << '\n';
        ++warnings_;
    }
    // False when the whole file failed to load. Checks ask this first, so that one unreadable file
    // gives one error and not another for each reference into it.
    bool Usable(const char* path) const { return !brokenFiles_.contains(File(path)); }

    // A template is a file assets/<path>.json. A family still to be made is a warning unless strict:
    // a folder with no templates yet, or, for numbered templates ("Skill_Fireball01"), a folder with
    // none of that number's family ("Skill_Fireball...").
    void Template(std::string_view file, std::string_view record, std::string_view key, const std::string& path) {
        if (path.empty()) {
            Error(file, record, key, "no template named");
            return;
        }
        // With an error_code the file test does not throw; a path that cannot be examined counts
        // as not found.
        std::error_code ec;
        if (fs::is_regular_file(assetsDir_ / (path + ".json"), ec)) return;
        std::string message = "template " + Quote(path) + " not found (no file " + path + ".json)";
        fs::path family = (assetsDir_ / path).parent_path();
        // Say "Prefab/Skill/Skill_Fireball02" is missing. If the folder holds no template, or none
        // starting with "Skill_Fireball", this is a warning; if Skill_Fireball01.json is there,
        // the family has been started and the gap is an error. A strict check makes an error of
        // all three cases.
        if (!strict_ && !HasTemplates(family)) {
            Warning(file, record, key, message + "; its folder has no templates yet");
        } else if (!strict_ && !HasNumberedFamily(assetsDir_ / path)) {
            Warning(file, record, key, message + "; its family has no templates yet");
        } else {
            Error(file, record, key, message);
        }
    }

    // False when `templatePath` ends in digits and no template of its folder shares the name before them.
    static bool HasNumberedFamily(const fs::path& templatePath) {
        std::string stem = templatePath.filename().string();
        // For "Skill_Fireball02" the last character that is no digit is at 13, so the stem is cut
        // to its first 14 characters, "Skill_Fireball".
        const std::size_t end = stem.find_last_not_of("0123456789");
        // A name without a trailing number, or made of digits alone, has no family to look for.
        // True sends Template on to its error branch, so the missing file is not excused.
        if (end == std::string::npos || end + 1 == stem.size()) return true;
        stem.resize(end + 1);
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(templatePath.parent_path(), ec))
            if (entry.path().extension() == ".json" && entry.path().stem().string().rfind(stem, 0) == 0) return true;
        return false;
    }

    // Looks at the direct entries of the folder only. A folder that is missing or cannot be read
    // gives the same answer as an empty one.
    static bool HasTemplates(const fs::path& folder) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return false;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.path().extension() == ".json") return true;
        }
        return false;
    }

    // A folder of templates (a stage's decorations).
    void TemplateFolder(std::string_view file, std::string_view record, std::string_view key, const std::string& path) {
        if (HasTemplates(assetsDir_ / path)) return;
        std::string message = "template folder " + Quote(path) + " holds no templates";
        // Looks one level up to see whether such folders have been started. If a neighbouring
        // folder holds templates, or the parent itself does, an empty folder is an error; if
        // nothing is there yet, it is a warning.
        if (!strict_ && !HasTemplates((assetsDir_ / path).parent_path()) && !HasSubfolders((assetsDir_ / path).parent_path())) {
            Warning(file, record, key, message + "; its family has none yet");
        } else {
            Error(file, record, key, message);
        }
    }

    // Subfolders without templates do not count: the answer is true only if a direct subfolder
    // holds at least one.
    static bool HasSubfolders(const fs::path& folder) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) return false;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_directory(ec) && HasTemplates(entry.path())) return true;
        }
        return false;
    }

    // A text id must have a row with English, Korean and Thai texts.
    void Text(std::string_view file, std::string_view record, std::string_view key, int id) {
        // With an unreadable text table each id would look missing, so nothing is reported here.
        if (!Usable(TableManager::FILEPATH_LOCALIZETABLE)) return;
        const LocalizeDataInfo* row = tables_.FindLocalizeDataInfo(id);
        if (!row) {
            Error(file, record, key, "text " + std::to_string(id) + " is not in Data/LocalizeTable");
            return;
        }
        // A row's contents are checked once, however many records share it. This stands after the
        // lookup, so an id without a row is still reported for each place that uses it.
        if (!checkedTexts_.insert(id).second) return;
        const std::string where = "used by " + std::string(file) + " " + std::string(record) + " " + std::string(key);
        // Each column is paired with the key it has in the message. The strings are held by
        // pointer, so no text is copied.
        const std::array<std::pair<const char*, const std::string*>, 3> columns = {
            std::pair{"ENG", &row->ENG}, std::pair{"KOR", &row->KOR}, std::pair{"TH", &row->THAI}};
        for (const auto& [column, text] : columns) {
            // The error is filed under the text table, where it has to be mended; the message adds
            // the first place that uses the text.
            if (text->empty()) {
                Error(File(TableManager::FILEPATH_LOCALIZETABLE), std::to_string(id), column, "empty text (" + where + ")");
            } else if (*text == "null") {
                Error(File(TableManager::FILEPATH_LOCALIZETABLE), std::to_string(id), column, "text is null (" + where + ")");
            }
        }
    }

    // Reports a reference to a skill that does not exist. The first condition keeps it quiet when
    // the skill table itself could not be read; Stat and Item work the same way.
    void Skill(std::string_view file, std::string_view record, std::string_view key, const std::string& id) {
        if (Usable(TableManager::filePath_Skill) && !tables_.GetSkillInfo(id)) {
            Error(file, record, key, "no skill " + Quote(id) + " in Data/Skill");
        }
    }

    void Stat(std::string_view file, std::string_view record, std::string_view key, const std::string& id) {
        if (Usable(TableManager::filePath_SkillStats) && !tables_.GetSkillStatInfo(id)) {
            Error(file, record, key, "no stat record " + Quote(id) + " in Data/SKill_Stats");
        }
    }

    // Looks in itemIds_, which the first loop of CheckDrops fills. Called before that, it would
    // report each item as missing.
    void Item(std::string_view file, std::string_view record, std::string_view key, const std::string& id) {
        if (Usable(TableManager::FILEPATH_ITEMRESINFO) && !itemIds_.contains(id)) {
            Error(file, record, key, "no item " + Quote(id) + " in Data/ItemResInfo");
        }
    }

    // Checks each skill's type, texts, level steps, evolutions and effect template, then that the
    // skills named in the code exist.
    void CheckSkills() {
        const std::string file = File(TableManager::filePath_Skill);
        // Many skills may point to the same stat record; remembering the ids has each description
        // checked and reported once.
        std::unordered_set<std::string> describedStats;
        for (const std::string& id : tables_.skillInfoIDList) {
            // The pointer is used without a test, so each id in the list must have its record in
            // the table.
            auto skill = tables_.GetSkillInfo(id);
            if (id.empty()) Error(file, "-", "SKILLID", "a skill without an id");
            if (!skill->IsActive() && !skill->IsPassive()) {
                Error(file, id, "SKILLTYPE", Quote(skill->Skill_Type) + " is neither \"ACTIVE\" nor \"PASSIVE\"");
            }
            Text(file, id, "SKILLNAME", skill->Skill_Name);
            Text(file, id, "SKILLDESC", skill->Skill_Desc);

            if (skill->AffectList) {
                for (std::size_t i = 0; i < skill->AffectList->size(); ++i) {
                    const std::string& statId = (*skill->AffectList)[i];
                    Stat(file, id, Index("AFFECTlIST", i), statId);
                    auto stat = tables_.GetSkillStatInfo(statId);
                    // A missing record was reported by Stat just above, so it is passed over here.
                    // Testing the pointer first also keeps its id out of describedStats.
                    if (stat && describedStats.insert(statId).second) {
                        Text(File(TableManager::filePath_SkillStats), statId, "DESC", stat->SkillDesc);
                    }
                }
            }
            // Zero or less means that the skill does not level up, and the checks on steps and
            // evolution are skipped.
            const int t = skill->Trait_Change_Level;
            if (t > 0) {
                // Active skills step through AFFECTlIST entries 0..T-3, passive ones through 0..T-2.
                std::size_t needed = static_cast<std::size_t>(std::max(0, skill->IsPassive() ? t - 1 : t - 2));
                // With T = 5 an active skill needs 3 entries (0 to 2) and a passive one 4 (0 to
                // 3). An active skill with T = 1 would come to -1; max lifts that to 0 before the
                // cast, which would otherwise turn it into a huge number.
                std::size_t have = skill->AffectList ? skill->AffectList->size() : 0;
                if (!skill->AffectList) {
                    Error(file, id, "AFFECTlIST", "missing; a skill with TRAIT_CHANGE_LEVEL " + std::to_string(t) + " levels up");
                } else if (have < needed) {
                    Error(file, id, "AFFECTlIST", "has " + std::to_string(have) + " entries; TRAIT_CHANGE_LEVEL " +
                                                      std::to_string(t) + " needs at least " + std::to_string(needed));
                }
                // Only active skills have to evolve. A list that is absent and one that is present
                // but empty are told apart, so each gets its own message.
                if (skill->IsActive() && !skill->Trait_List) {
                    Error(file, id, "TRAIT_LIST", "missing; an active skill with TRAIT_CHANGE_LEVEL " + std::to_string(t) + " evolves");
                } else if (skill->IsActive() && skill->Trait_List->empty()) {
                    Error(file, id, "TRAIT_LIST", "empty: the skill evolves into nothing");
                }
            }
            if (skill->Trait_List) {
                for (std::size_t i = 0; i < skill->Trait_List->size(); ++i) {
                    const std::string& next = (*skill->Trait_List)[i];
                    Skill(file, id, Index("TRAIT_LIST", i), next);
                    if (next == id) Error(file, id, Index("TRAIT_LIST", i), "a skill cannot evolve into itself");
                }
            }
            if (skill->IsActive()) {
                // Tested here because the folder prefix is added below: Template would get
                // "Prefab/Skill/", which is not empty, and would report a file not found instead
                // of a missing name.
                if (skill->basicInfo.PrefabName.empty()) {
                    Error(file, id, "BASIC_INFO.PREFABNAME", "an active skill needs its effect template");
                } else {
                    Template(file, id, "BASIC_INFO.PREFABNAME", kSkillPrefabPath + skill->basicInfo.PrefabName);
                }
            }
        }
        // These ids are used from code, so no reference in a table would reveal that one is gone.
        if (Usable(TableManager::filePath_Skill)) {
            for (const char* id : kSystemSkills) {
                if (!tables_.GetSkillInfo(id)) Error(file, id, "SKILLID", "skill named by the game is missing");
            }
        }
    }

    // Covers only ids; whether a stat record that a table refers to exists is checked at the
    // reference, through Stat. The number ranges come in CheckRanges.
    void CheckStats() {
        const std::string file = File(TableManager::filePath_SkillStats);
        if (!Usable(TableManager::filePath_SkillStats)) return;
        if (tables_.skillStatInfoList.contains("")) Error(file, "-", "ID", "a stat record without an id");
        for (const char* id : kSystemStats) {
            if (!tables_.GetSkillStatInfo(std::string(id))) Error(file, id, "ID", "stat record named by the game is missing");
        }
    }

    // Checks each hero's texts, starting skills, personal bonus, health, speed and template, then
    // the heroes the code asks for by id.
    void CheckHeroes() {
        const std::string file = File(TableManager::FILEPATH_CHARACTER_INFO);
        for (const std::string& id : tables_.characterInfoList_ID) {
            auto hero = tables_.GetCharacterInfo(id);
            if (id.empty()) Error(file, "-", "CHARID", "a hero without an id");
            Text(file, id, "CHARNAME", hero->Char_Name);
            Text(file, id, "CHARNAMEDESC", hero->Char_DESC);
            bool anySkill = false;
            for (std::size_t i = 0; i < hero->Char_BaseSkill.size(); ++i) {
                // An empty text is an empty slot and is allowed. Only when all slots are empty
                // does the hero get a warning, given after the loop.
                if (hero->Char_BaseSkill[i].empty()) continue;
                anySkill = true;
                Skill(file, id, Index("CHARSKILL", i), hero->Char_BaseSkill[i]);
            }
            if (!anySkill) Warning(file, id, "CHARSKILL", "the hero starts without a skill");
            // The two bonus fields belong together. A skill without a stat record is an error, a
            // stat record without a skill is only unused and gets a warning, and with neither the
            // hero has no bonus, so PRIVATETEXT is not looked at.
            if (hero->PRIVATESKILLID) {
                Skill(file, id, "PRIVATESKILLID", *hero->PRIVATESKILLID);
                if (!hero->PRIVATESKILLABILITY) {
                    Error(file, id, "PRIVATESKILLABILITY", "missing; PRIVATESKILLID needs the bonus's stat record");
                } else {
                    Stat(file, id, "PRIVATESKILLABILITY", *hero->PRIVATESKILLABILITY);
                }
                Text(file, id, "PRIVATETEXT", hero->PRIVATETEXT);
            } else if (hero->PRIVATESKILLABILITY) {
                Warning(file, id, "PRIVATESKILLABILITY", "unused: the hero has no PRIVATESKILLID");
            }
            if (hero->Char_HP <= 0) Error(file, id, "CHARHP", "a hero needs positive health");
            if (hero->Char_Speed <= 0) Warning(file, id, "MOVESPEED", "the hero cannot move");
            // As for skills, the empty name must be caught before PREFAB_PATH is put in front of
            // it.
            if (hero->Char_PrefabName.empty()) {
                Error(file, id, "CHARPREFABNAME", "no template named");
            } else {
                Template(file, id, "CHARPREFABNAME", CharacterInfo::PREFAB_PATH + hero->Char_PrefabName);
            }
        }
        if (Usable(TableManager::FILEPATH_CHARACTER_INFO)) {
            for (const char* id : kSystemHeroes) {
                if (!tables_.GetCharacterInfo(id)) Error(file, id, "CHARID", "hero named by the game is missing");
            }
        }
    }

    // The level indices must run from 0 to the highest one without a gap, each with positive
    // experience.
    void CheckLevels() {
        const std::string file = File(TableManager::filePath_LevelInfo);
        if (!Usable(TableManager::filePath_LevelInfo)) return;
        if (tables_.levelInfoList.empty()) {
            Error(file, "-", "LV", "the experience curve is empty");
            return;
        }
        // Starts at 0, so level 0 is required even if the table holds nothing but negative
        // indices. With levels 0, 1 and 3 the top is 3, and the second loop reports 2 as missing.
        int top = 0;
        for (const auto& [lv, exp] : tables_.levelInfoList) {
            top = std::max(top, lv);
            if (exp <= 0) Error(file, std::to_string(lv), "EXP", "a level needs positive experience");
            if (lv < 0) Error(file, std::to_string(lv), "LV", "level indices start at 0");
        }
        for (int lv = 0; lv <= top; ++lv) {
            if (!tables_.levelInfoList.contains(lv)) {
                Error(file, std::to_string(lv), "LV", "level " + std::to_string(lv) + " is missing below level " + std::to_string(top));
            }
        }
    }

    // Checks the texts of each ability and the stat record and price of each of its levels. An
    // ability without levels is only a warning, because it harms nothing but itself.
    void CheckAbilities() {
        const std::string file = File(TableManager::filePath_Ability);
        for (const std::string& id : tables_.abilityIdList) {
            const AbilityInfo& ability = tables_.abilityInfoList.at(id);
            if (id.empty()) Error(file, "-", "ABILITYID", "an ability without an id");
            Text(file, id, "ABILITYNAME", ability.ability_Name);
            Text(file, id, "ABILITYDESC", ability.ability_Desc);
            Text(file, id, "ABILITYTEXT", ability.ability_TEXT);
            if (ability.ability_List.empty()) Warning(file, id, "ABILITY_LIST", "no levels: the ability cannot be raised");
            for (std::size_t i = 0; i < ability.ability_List.size(); ++i) {
                const AbilityElement& level = *ability.ability_List[i];
                Stat(file, id, Index("ABILITY_LIST", i) + ".ID", level.ID);
                if (level.Price < 0) Error(file, id, Index("ABILITY_LIST", i) + ".PRICE", "a price cannot be negative");
            }
        }
    }

    void CheckMonsters() {
        const std::string file = File(TableManager::FILEPATH_MONSTERLIST);
        for (const std::string& id : SortedKeys(tables_.monsterInfoList)) {
            const MonsterInfo& monster = *tables_.monsterInfoList.at(id);
            if (id.empty()) Error(file, "-", "ID", "a monster without an id");
            // The gem drop is looked up only for a rank that is known, so a misspelt rank gives
            // one error and not two.
            if (!OneOf(kRanks, monster.Rank)) {
                Error(file, id, "RANK", Quote(monster.Rank) + " is not \"NORMAL\", \"ELITE\" or \"BOSS\"");
            } else if (Usable(TableManager::FILEPATH_EXPDROP) && !tables_.expDropInfoList.contains(monster.Rank)) {
                Error(file, id, "RANK", "no gem drop for rank " + Quote(monster.Rank) + " in Data/ExpDropInfo");
            }
            if (monster.HP <= 0) Error(file, id, "HP", "a monster needs positive health");
            Template(file, id, "Prefab", monster.Prefab);
            // The boss attack is read from the template's own file, so there must be a path to
            // open.
            if (!monster.Prefab.empty()) CheckBossAttack(id, monster.Prefab);
        }
    }

    // The BossAttack on a monster's template, if it has one: a known kind and figures it can play.
    void CheckBossAttack(const std::string& id, const std::string& prefab) {
        const std::string file = prefab + ".json";
        std::ifstream in(assetsDir_ / file);
        if (!in) return; // a missing template is reported above
        // The last argument turns exceptions off: broken JSON comes back as a discarded value,
        // which becomes an ordinary error line instead of ending the whole check.
        nlohmann::json tmpl = nlohmann::json::parse(in, nullptr, false);
        if (tmpl.is_discarded()) {
            Error(file, id, "-", "not valid JSON");
            return;
        }
        // A template without a list of components has no attack to check; that is not an error
        // here.
        if (!tmpl.contains("components") || !tmpl["components"].is_array()) return;
        for (const nlohmann::json& part : tmpl["components"]) {
            // Other components are passed over. Testing for "type" first matters, because reading
            // an absent key of a const object is not allowed.
            if (!part.is_object() || !part.contains("type") || part["type"] != "BossAttack") continue;
            const auto key = [](std::string_view field) { return "BossAttack." + std::string(field); };
            // A number when present; nullopt (and an error) when it is not one, defaults stand when absent.
            const auto number = [&](std::string_view field, double fallback) -> std::optional<double> {
                auto it = part.find(std::string(field));
                // The fallback goes through the same bounds as a value from the file. A default
                // that broke its bound would be reported for each template that leaves the field
                // out.
                if (it == part.end()) return fallback;
                if (!it->is_number()) {
                    Error(file, id, key(field), "expected a number, found " + it->dump());
                    return std::nullopt;
                }
                return it->get<double>();
            };
            // The figure as the file writes it (a default as a plain number).
            const auto shown = [&](std::string_view field, double v) {
                // Shows an integer 0 from the file as "0", while the converted double would read
                // "0.0".
                auto it = part.find(std::string(field));
                return it != part.end() ? it->dump() : nlohmann::json(v).dump();
            };
            // An empty optional means that number has already reported a wrong type, so the bound
            // is skipped and the field gets one error.
            const auto positive = [&](std::string_view field, double fallback) {
                if (auto v = number(field, fallback); v && !(*v > 0))
                    Error(file, id, key(field), "must be above 0 (found " + shown(field, *v) + ")");
            };
            // Both ends are allowed. The comparison with floor refuses fractions: 12.5 lies within
            // 1 to 48 but differs from 12, while 12.0 passes.
            const auto within = [&](std::string_view field, double fallback, int low, int high) {
                if (auto v = number(field, fallback); v && (*v < low || *v > high || *v != std::floor(*v)))
                    Error(file, id, key(field), "must be a whole number from " + std::to_string(low) + " to " +
                                                    std::to_string(high) + " (found " + shown(field, *v) + ")");
            };
            // An absent field gives the fallback, a field of the wrong type an error and an empty
            // text, which the checks below do not take for the fallback.
            const auto text = [&](std::string_view field, const char* fallback) {
                auto it = part.find(std::string(field));
                if (it == part.end()) return std::string(fallback);
                if (!it->is_string()) {
                    Error(file, id, key(field), "expected a text, found " + it->dump());
                    return std::string();
                }
                return it->get<std::string>();
            };
            const std::string attack = text("attack", "Charge");
            // Without a known kind there is no telling which figures apply, so the rest of this
            // component is left alone and the loop goes on to the next.
            if (!OneOf(kBossAttacks, attack)) {
                Error(file, id, key("attack"), Quote(attack) + " is no boss attack (Charge, Summon, Shots)");
                continue;
            }
            // Period and windup are common to the three kinds. A period must be above 0, whereas a
            // windup of 0 is fine. From here on only the fields of the chosen kind are looked at;
            // those of another kind are ignored.
            positive("period", 7);
            if (auto v = number("windup", 1); v && *v < 0) Error(file, id, key("windup"), "cannot be negative");
            if (attack == "Charge") {
                positive("chargeSpeed", 7);
                positive("chargeTime", 0.9);
            } else if (attack == "Summon") {
                // There is no default monster: a missing summonId becomes an empty id, which the
                // lookup below reports unless a monster has an empty id.
                const std::string summon = text("summonId", "");
                if (!tables_.monsterInfoList.contains(summon))
                    Error(file, id, key("summonId"), "no monster " + Quote(summon) + " in " + File(TableManager::FILEPATH_MONSTERLIST));
                within("summonCount", 12, 1, 200);
            } else {
                within("shotCount", 12, 1, kMaxShotsPerRing);
                within("shotRings", 1, 1, kMaxShotRings);
                positive("shotSpeed", 3);
                positive("shotRange", 9);
                if (auto v = number("shotDamage", 10); v && *v < 0) Error(file, id, key("shotDamage"), "cannot be negative");
                if (auto v = number("shotGap", 0.4); v && *v < 0) Error(file, id, key("shotGap"), "cannot be negative");
                // The default goes through Template as well, so its file must exist even if the
                // boss does not name it.
                Template(file, id, key("shotTemplate"), text("shotTemplate", kDefaultShotTemplate));
            }
        }
    }

    // Checks the pooled items, then the gem drops by rank, then the item drop lists. The items
    // come first because the two other parts refer to them through itemIds_.
    void CheckDrops() {
        const std::string resFile = File(TableManager::FILEPATH_ITEMRESINFO);
        for (std::size_t i = 0; i < tables_.itemResInfoList.size(); ++i) {
            const ItemResInfo& item = tables_.itemResInfoList[i];
            // An item without an id is named by its position, such as "[3]", so that the line
            // still leads to the record.
            std::string record = item.ItemID.empty() ? "[" + std::to_string(i) + "]" : item.ItemID;
            if (item.ItemID.empty()) Error(resFile, record, "ItemID", "an item without an id");
            // The insert both collects the id for later lookups and shows, by failing, that an
            // earlier item already has it.
            if (!itemIds_.insert(item.ItemID).second) Error(resFile, record, "ItemID", "duplicate item id (pool keys are unique)");
            if (item.ItemCreateCount < 0) Error(resFile, record, "CreateCount", "a pool size cannot be negative");
            Template(resFile, record, "PrefabPath", item.PrefabPath);
        }
        if (Usable(TableManager::FILEPATH_ITEMRESINFO)) {
            for (const char* id : kSystemItems) {
                if (!itemIds_.contains(id)) Error(resFile, id, "ItemID", "item named by the game is missing");
            }
        }

        const std::string expFile = File(TableManager::FILEPATH_EXPDROP);
        for (const std::string& rank : SortedKeys(tables_.expDropInfoList)) {
            const ExpDropInfo& drop = tables_.expDropInfoList.at(rank);
            if (!OneOf(kRanks, rank)) Warning(expFile, rank, "Rank", "no monster can have this rank");
            // An entry with an empty list would leave the rank without a gem. A rank with no entry
            // at all is caught in CheckMonsters instead.
            if (drop.WeightInfos.empty()) Error(expFile, rank, "WeightInfo", "a rank must drop a gem");
            for (std::size_t i = 0; i < drop.WeightInfos.size(); ++i) {
                Item(expFile, rank, Index("WeightInfo", i) + ".PrefabName", drop.WeightInfos[i].PrefabName);
            }
        }

        const std::string dropFile = File(TableManager::FILEPATH_ITEMDROPINFO);
        // Goes through the types that need a list instead of the lists that exist, so that an
        // absent one is noticed.
        for (ItemDropType type : {ItemDropType::All, ItemDropType::Gold}) {
            std::string record(EnumName(type));
            auto it = tables_.itemDropInfoList.find(type);
            if (it == tables_.itemDropInfoList.end()) {
                // The error depends on the file being readable, but the continue below does not:
                // without it the code would go on with the end iterator.
                if (Usable(TableManager::FILEPATH_ITEMDROPINFO)) {
                    Error(dropFile, record, "ItemType", "no drop list: a box asking for this type fails");
                }
                continue;
            }
            for (std::size_t i = 0; i < it->second.ItemList.size(); ++i) {
                Item(dropFile, record, Index("Items", i) + ".ItemID", it->second.ItemList[i].ItemID);
            }
        }
    }

    // Checks that each tutorial has steps, that the steps have texts, and that the methods they
    // name are known.
    void CheckTutorials() {
        const std::string file = File(TableManager::FILEPATH_TUTORIAL);
        for (const std::string& id : SortedKeys(tables_.tutorialInfoList)) {
            const TutorialInfo& tutorial = tables_.tutorialInfoList.at(id);
            if (id.empty()) Error(file, "-", "TutorialID", "a tutorial without an id");
            if (tutorial.TutorialTextList.empty()) Error(file, id, "TextList", "a tutorial needs at least one step");
            for (std::size_t i = 0; i < tutorial.TutorialTextList.size(); ++i) {
                const TutorialTextInfo& step = tutorial.TutorialTextList[i];
                const std::string key = Index("TextList", i);
                Text(file, id, key + ".Text", step.Text);
                // Both method names are optional and an empty one means none; anything else must
                // match kTutorialMethods exactly.
                if (!step.EventMethodName.empty() && !OneOf(kTutorialMethods, step.EventMethodName)) {
                    Error(file, id, key + ".EventMethodName", Quote(step.EventMethodName) + " is no tutorial event method");
                }
                if (!step.CloseEvent.empty() && !OneOf(kTutorialMethods, step.CloseEvent)) {
                    Error(file, id, key + ".CloseEvent", Quote(step.CloseEvent) + " is no tutorial event method");
                }
            }
        }
        if (Usable(TableManager::FILEPATH_TUTORIAL)) {
            for (const char* id : kSystemTutorials) {
                if (!tables_.tutorialInfoList.contains(id)) Error(file, id, "TutorialID", "tutorial named by the game is missing");
            }
        }
    }

    // Checks each loaded stage on its own, then that the stages the code names are among them. The
    // second part has no single table file to name, so its errors name the stage folder.
    void CheckStages() {
        for (const std::string& id : tables_.stageIDList) CheckStage(*tables_.GetStageInfo(id));
        for (const char* id : kSystemStages) {
            if (!tables_.GetStageInfo(id)) {
                Error(TableManager::FolderPATH_STAGE_INFO, id, "StageID", "stage named by the game is missing");
            }
        }
    }

    // Checks one stage from its resources to its scenarios. Gimmick ids are collected on the way,
    // because the scenario effects checked afterwards refer to them.
    void CheckStage(const StageInfo& stage) {
        const std::string file = tables_.GetStageFile(stage.StageID);
        const std::string& id = stage.StageID;
        if (id.empty()) Error(file, "-", "StageID", "a stage without an id");
        Text(file, id, "Desc", stage.Desc);
        // An empty GoldStatsID means that the stage has none, and is allowed.
        if (!stage.GoldStatsID.empty()) Stat(file, id, "GoldStatsID", stage.GoldStatsID);

        const StageResInfo& res = stage.StageRes;
        if (res.TileInfo.empty()) Error(file, id, "StageRes.Tile", "the field needs at least one tile");
        for (std::size_t i = 0; i < res.TileInfo.size(); ++i) {
            Template(file, id, "StageRes." + Index("Tile", i) + ".ID", res.TileInfo[i].target);
        }
        if (res.Props.empty()) {
            Warning(file, id, "StageRes.Props", "no decoration folder");
        } else {
            TemplateFolder(file, id, "StageRes.Props", res.Props);
        }
        std::unordered_set<std::string> gimmicks;
        for (std::size_t i = 0; i < res.GimmickList.size(); ++i) {
            const GimmickListInfo& gimmick = res.GimmickList[i];
            const std::string key = "StageRes." + Index("GimmickList", i);
            if (gimmick.GimmickID.empty()) Error(file, id, key + ".GimmickID", "a gimmick without an id");
            // The set serves both to find duplicates here and to resolve GimmickID in CheckAffact.
            if (!gimmicks.insert(gimmick.GimmickID).second) Error(file, id, key + ".GimmickID", "duplicate gimmick id");
            Template(file, id, key + ".GimmickPath", gimmick.GimmickPath);
        }

        // The list is walked as pairs of id and entry, so the position for the message is counted
        // by hand, and moved on for valid entries too.
        std::size_t index = 0;
        for (const auto& [monsterId, entry] : stage.monsterInfoList) {
            if (Usable(TableManager::FILEPATH_MONSTERLIST) && !tables_.GetMonsterInfo(monsterId)) {
                Error(file, id, Index("MonsterList", index) + ".MonsterID", "no monster " + Quote(monsterId) + " in Data/MonsterList");
            }
            ++index;
        }

        if (stage.ScenarioInfos.empty()) Error(file, id, "Scenario", "a stage needs at least one scenario");
        // Passed by reference through all scenarios: a single BossSpawn anywhere in the stage is
        // enough to set it.
        bool hasBoss = false;
        for (std::size_t s = 0; s < stage.ScenarioInfos.size(); ++s) {
            const ScenarioInfo& scenario = stage.ScenarioInfos[s];
            const std::string key = Index("Scenario", s);
            if (scenario.SpawnMin > scenario.SpawnMax) Error(file, id, key + ".SPAWNMIN", "greater than SPAWNMAX (the spawn count is drawn between them)");
            // Each start is compared with the one before: for 0, 60, 30 the warning falls on
            // Scenario[2], while equal starts pass. The test of s comes first because s - 1 would
            // wrap around for the first entry.
            if (s > 0 && scenario.Params < stage.ScenarioInfos[s - 1].Params) {
                Warning(file, id, key + ".Params", "earlier than the scenario before it");
            }
            for (std::size_t a = 0; a < scenario.Affact.size(); ++a) {
                CheckAffact(stage, file, key + "." + Index("Affact", a), scenario.Affact[a], gimmicks, hasBoss);
            }
        }
        // The tutorial stage is left out: it may go without a boss.
        if (!hasBoss && id != StageInfo::TUTORIAL_STAGE_ID) {
            Warning(file, id, "Scenario", "no \"BossSpawn\": the stage can never be cleared");
        }
    }

    void CheckAffact(const StageInfo& stage, const std::string& file, const std::string& key, const ScenarioAffactInfo& affact,
                     const std::unordered_set<std::string>& gimmicks, bool& hasBoss) {
        const std::string& id = stage.StageID;
        // Each type has its own rule for what it refers to, so an unknown one ends the check after
        // a single error.
        if (!OneOf(kAffactTypes, affact.Type)) {
            Error(file, id, key + ".Type", Quote(affact.Type) + " is no scenario effect (SpawnUP, HP, SPEED, DAMAGE, Gimmick, BossSpawn, Ring)");
            return;
        }
        // These three bring monsters into the run, so the monster must be in this stage's own
        // MonsterList; being in the game's table is not enough.
        if (affact.Type == "SpawnUP" || affact.Type == "BossSpawn" || affact.Type == "Ring") {
            if (!stage.monsterInfoList.Contains(affact.MonsterID)) {
                Error(file, id, key + ".MonsterID", "monster " + Quote(affact.MonsterID) + " is not in this stage's MonsterList");
            }
            if (affact.Type == "Ring") {
                auto monster = tables_.GetMonsterInfo(affact.MonsterID);
                // A null monster is passed over here; the other lookups report an id that does not
                // exist.
                if (monster && monster->Rank == MonsterInfo::RANK_BOSS)
                    Error(file, id, key + ".MonsterID", "a ring of bosses: the boss comes only through BossSpawn");
                // For a ring, Percent is the number of monsters, not a percentage. This bound is
                // tighter than the general one in CheckRanges, which lets values up to 100000
                // through.
                if (affact.Percent < 1 || affact.Percent > 2000)
                    Error(file, id, key + ".Precent", "a ring of " + std::to_string(affact.Percent) + " monsters (1 to 2000)");
            }
            if (affact.Type == "BossSpawn") {
                // Set even if the monster turns out to be wrong, so that a faulty BossSpawn does
                // not also bring the warning that the stage has none.
                hasBoss = true;
                auto monster = tables_.GetMonsterInfo(affact.MonsterID);
                if (monster && monster->Rank != MonsterInfo::RANK_BOSS) {
                    Warning(file, id, key + ".MonsterID", "BossSpawn of a monster whose rank is " + Quote(monster->Rank));
                }
            }
        } else if (affact.Type == "Gimmick") {
            // The gimmick must be declared by this same stage; one from another stage does not
            // count.
            if (!gimmicks.contains(affact.GimmickID)) {
                Error(file, id, key + ".GimmickID", "gimmick " + Quote(affact.GimmickID) + " is not in this stage's GimmickList");
            }
        } else if (Usable(TableManager::FILEPATH_MONSTERLIST) && !tables_.GetMonsterInfo(affact.MonsterID)) {
            // HP, SPEED and DAMAGE end up here. Their monster must exist in the game's table but
            // need not be in this stage's MonsterList.
            Error(file, id, key + ".MonsterID", "no monster " + Quote(affact.MonsterID) + " in Data/MonsterList");
        }
    }

    // Right type, absurd value: numbers the game loops over, allocates for or divides by must lie
    // in sane bounds, named in the message.
    void Range(std::string_view file, std::string_view record, std::string_view key, double value, double low, double high,
               std::string_view what) {
        // Both ends belong to the range. Infinities and values that are not numbers fail the first
        // test, whatever the bounds are.
        if (std::isfinite(value) && value >= low && value <= high) return;
        std::ostringstream message;
        message << value << " is outside the sane range [" << low << ", " << high << "] of " << what;
        Error(file, record, key, message.str());
    }

    // Bounds the size of numbers, where the checks above look at references and meaning. A value
    // can be reported by both: a monster with HP -5 fails CheckMonsters and the range here.
    void CheckRanges() {
        constexpr double MAX_SPAWN = 200, MAX_POOL = 5000, MAX_WEIGHT = 1e6, MAX_SPEED = 50, MAX_PERCENT = 100000;
        constexpr double MAX_HEALTH = 1e9, MAX_GOLD = 1e8, MAX_SECONDS = 86400, MAX_COUNT = 100;
        // A passive's bonus may go down to -0.9, which leaves a tenth of the original value, and
        // up to 10, which adds ten times that value.
        constexpr double MIN_COOLTIME = 0.1, MAX_SCALE = 20, MAX_RANGE = 50, MAX_BONUS = 10, MAX_BONUS_CUT = 0.9;
        for (const std::string& id : tables_.stageIDList) {
            const StageInfo& stage = *tables_.GetStageInfo(id);
            const std::string file = tables_.GetStageFile(id);
            Range(file, id, "GoldPercent", stage.GoldPercent, 0, 1000, "a gold bonus in percent");
            Range(file, id, "StageClearGold", stage.StageClearGold, 0, MAX_GOLD, "a gold reward");
            std::size_t index = 0;
            for (const auto& [monsterId, entry] : stage.monsterInfoList) {
                // Moves the index on inside the call, so it must stay the only use of it in the
                // loop. A weight of 0 is allowed here and for tiles and drops.
                Range(file, id, Index("MonsterList", index++) + ".Percent", entry->Percent, 0, MAX_WEIGHT, "a spawn weight");
            }
            for (std::size_t i = 0; i < stage.StageRes.TileInfo.size(); ++i) {
                Range(file, id, "StageRes." + Index("Tile", i) + ".Precent", stage.StageRes.TileInfo[i].weight, 0, MAX_WEIGHT, "a tile weight");
            }
            for (std::size_t s = 0; s < stage.ScenarioInfos.size(); ++s) {
                const ScenarioInfo& scenario = stage.ScenarioInfos[s];
                const std::string key = Index("Scenario", s);
                // The upper bound is one day: 24 * 3600 = 86400 seconds.
                Range(file, id, key + ".Params", scenario.Params, 0, MAX_SECONDS, "a run second");
                Range(file, id, key + ".SPAWNMIN", scenario.SpawnMin, 0, MAX_SPAWN, "a spawn count per second");
                Range(file, id, key + ".SPAWNMAX", scenario.SpawnMax, 0, MAX_SPAWN, "a spawn count per second");
                for (std::size_t a = 0; a < scenario.Affact.size(); ++a) {
                    // Applies to effects of any type, so the number is bounded even where
                    // CheckAffact gave up on an unknown one.
                    Range(file, id, key + "." + Index("Affact", a) + ".Precent", scenario.Affact[a].Percent, 0, MAX_PERCENT,
                          "a percentage");
                }
            }
        }
        const std::string monsters = File(TableManager::FILEPATH_MONSTERLIST);
        for (const std::string& id : SortedKeys(tables_.monsterInfoList)) {
            const MonsterInfo& m = *tables_.monsterInfoList.at(id);
            // Zero lies within this range; it is CheckMonsters that turns down a monster without
            // health. The same split holds for a hero's CHARHP.
            Range(monsters, id, "HP", m.HP, 0, MAX_HEALTH, "a monster's health");
            Range(monsters, id, "SPEED", m.Speed, 0, MAX_SPEED, "a speed in units per second");
            Range(monsters, id, "DAMAGE", m.Damage, 0, MAX_HEALTH, "a monster's damage");
        }
        const std::string heroes = File(TableManager::FILEPATH_CHARACTER_INFO);
        for (const std::string& id : tables_.characterInfoList_ID) {
            auto hero = tables_.GetCharacterInfo(id);
            Range(heroes, id, "CHARHP", hero->Char_HP, 0, MAX_HEALTH, "a hero's health");
            Range(heroes, id, "MOVESPEED", hero->Char_Speed, 0, MAX_SPEED, "a speed in units per second");
            Range(heroes, id, "UNLOCK", hero->Unlock, 0, MAX_GOLD, "a price in gold");
        }
        const std::string items = File(TableManager::FILEPATH_ITEMRESINFO);
        for (const ItemResInfo& item : tables_.itemResInfoList) {
            Range(items, item.ItemID, "CreateCount", item.ItemCreateCount, 0, MAX_POOL, "a pool size");
        }
        const std::string expFile = File(TableManager::FILEPATH_EXPDROP);
        for (const std::string& rank : SortedKeys(tables_.expDropInfoList)) {
            const auto& weights = tables_.expDropInfoList.at(rank).WeightInfos;
            for (std::size_t i = 0; i < weights.size(); ++i)
                Range(expFile, rank, Index("WeightInfo", i) + ".Weight", weights[i].Weight, 0, MAX_WEIGHT, "a drop weight");
        }
        const std::string dropFile = File(TableManager::FILEPATH_ITEMDROPINFO);
        // Walks the lists that are present, whatever their type, while CheckDrops asks only for
        // All and Gold.
        for (const auto& [type, drop] : tables_.itemDropInfoList) {
            for (std::size_t i = 0; i < drop.ItemList.size(); ++i)
                Range(dropFile, EnumName(type), Index("Items", i) + ".Weight", drop.ItemList[i].Weight, 0, MAX_WEIGHT, "a drop weight");
        }
        const std::string skills = File(TableManager::filePath_Skill);
        for (const std::string& id : tables_.skillInfoIDList) {
            // The reference is used after the returned pointer is gone, so the record must be one
            // that the tables keep.
            const BasicInfo& b = tables_.GetSkillInfo(id)->basicInfo;
            // Count, speed and damage have the same bounds for both kinds of skill; cool time,
            // scale and search range do not, because a passive holds fractions there.
            Range(skills, id, "BASIC_INFO.COUNT", b.Count, 0, MAX_COUNT, "a number of effects per use");
            Range(skills, id, "BASIC_INFO.SPEED", b.Speed, 0, MAX_SPEED, "a speed in units per second");
            if (tables_.GetSkillInfo(id)->IsPassive()) {
                // A passive's values are bonuses (-0.06: 6 % shorter); -1 or less would leave nothing.
                Range(skills, id, "BASIC_INFO.COOLTIME", b.CoolTime, -MAX_BONUS_CUT, MAX_BONUS, "a cool time bonus (a fraction)");
                // With these bounds -0.06 passes and -1 is refused, as for the cool time.
                Range(skills, id, "BASIC_INFO.SCALE", b.Scale, -MAX_BONUS_CUT, MAX_BONUS, "a size bonus (a fraction)");
                Range(skills, id, "BASIC_INFO.SEARCHRANGE", b.SearchRange, -MAX_BONUS_CUT, MAX_BONUS, "a search range bonus (a fraction)");
            } else {
                // A cool time of 0 fires every step: a run then takes many times longer than its clock.
                Range(skills, id, "BASIC_INFO.COOLTIME", b.CoolTime, MIN_COOLTIME, 600, "a cool time in seconds");
                // Unlike the cool time, an active skill's scale and search range may be 0.
                Range(skills, id, "BASIC_INFO.SCALE", b.Scale, 0, MAX_SCALE, "a size factor");
                Range(skills, id, "BASIC_INFO.SEARCHRANGE", b.SearchRange, 0, MAX_RANGE, "a search range in units");
            }
            Range(skills, id, "BASIC_INFO.DAMAGE", b.Damage, 0, MAX_HEALTH, "a skill's damage");
        }
        const std::string stats = File(TableManager::filePath_SkillStats);
        for (const std::string& id : SortedKeys(tables_.skillStatInfoList)) {
            const auto& stat = tables_.skillStatInfoList.at(id);
            // The range reaches below zero, so a stat record may also take effects away. COUNT is
            // the only figure of a stat record that is bounded here.
            Range(stats, id, "COUNT", stat->Count, -MAX_COUNT, MAX_COUNT, "a number of extra effects");
        }
        const std::string abilities = File(TableManager::filePath_Ability);
        for (const std::string& id : tables_.abilityIdList) {
            const AbilityInfo& ability = tables_.abilityInfoList.at(id);
            for (std::size_t i = 0; i < ability.ability_List.size(); ++i)
                Range(abilities, id, Index("ABILITY_LIST", i) + ".PRICE", ability.ability_List[i]->Price, 0, MAX_GOLD, "a price in gold");
        }
        const std::string levels = File(TableManager::filePath_LevelInfo);
        // An experience of 0 passes here but is already an error in CheckLevels; this line adds
        // the upper bound.
        for (const auto& [lv, exp] : tables_.levelInfoList) Range(levels, std::to_string(lv), "EXP", exp, 0, MAX_HEALTH, "an amount of experience");
    }

    // A missing id gets an error filed under the text table itself. One that exists goes through
    // Text, which then checks its three columns with "(game)" as the user.
    void CheckSystemTexts() {
        if (!Usable(TableManager::FILEPATH_LOCALIZETABLE)) return;
        for (int id : kSystemTexts) {
            if (!tables_.FindLocalizeDataInfo(id)) {
                Error(File(TableManager::FILEPATH_LOCALIZETABLE), std::to_string(id), "No", "text named by the game is missing");
            } else {
                Text("(game)", "-", "text " + std::to_string(id), id);
            }
        }
    }

    fs::path assetsDir_;
    bool strict_;
    std::ostream& out_;
    // Not const, because Run may load the tables through it.
    TableManager& tables_;
    int errors_ = 0;
    int warnings_ = 0;
    // File names in the form File gives them, filled from the load errors before the first check
    // starts.
    std::set<std::string> brokenFiles_;
    // Ids of rows whose columns have been looked at, whether or not they were found good.
    std::unordered_set<int> checkedTexts_;
    // Ids from the item table, an empty one included; complete only after the first loop of
    // CheckDrops.
    std::unordered_set<std::string> itemIds_;
};

} // namespace

// Loads and checks an assets folder and writes the report to `out`. Returns 0 when there are no
// errors, even if there are warnings, and 1 otherwise, also when the folder does not exist. It
// switches the log to quiet and leaves it so on return.
int RunDataCheck(const fs::path& assetsDir, bool strict, std::ostream& out) {
    std::error_code ec;
    // Tested up front, so that a wrong path gives one line in the usual form instead of an error
    // for each table.
    if (!fs::is_directory(assetsDir, ec)) {
        out << "error: " << assetsDir.string() << ": -: -: not an assets folder\n";
        return 1;
    }
    // Building hero records writes development log lines; keep them out of the report.
    ef::Log::SetQuiet(true);
    // Lives only for this call; the check fills it, and its contents are dropped once the result
    // is known.
    TableManager tables;
    return DataCheck(tables, assetsDir, strict, out).Run();
}

// Checks tables the caller has loaded, without reading them again; the folder is still needed to
// look for templates. The check is not strict, and the report, warnings included, goes into a
// stream that is thrown away.
std::vector<std::string> FindDataErrors(TableManager& tables, const fs::path& assetsDir) {
    std::ostringstream ignored;
    DataCheck check(tables, assetsDir, false, ignored);
    // Its result is not needed, since an empty list says the same: without loading, each counted
    // error has its line in errorLines.
    check.Run(false);
    return check.errorLines;
}
