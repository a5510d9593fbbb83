// The table manager over a small data set: lookups, lists, derived values and the load errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/Paths.h"
#include "test_data_fixture.h"

using data_test::DataFixture;
using data_test::Joined;
using nlohmann::json;

namespace {

// Runs the table manager against a private copy of the small data set and checks what its lookups
// return and what Load reports. The DataTables fixture loads the unbroken set before each test;
// some tests then edit a file and load again into the same manager. The error tests work without
// that fixture, because they have to break the files before the first load. They check that a
// problem is reported with its place, that healthy tables stay usable, and that Init turns the
// collected problems into one exception.
class DataTables : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ASSERT_TRUE(tables.Load(fixture.Root(), errors)) << Joined(errors);
    }

    DataFixture fixture;
    TableManager tables;
    std::vector<std::string> errors;
};

// Catches std::exception, so it serves lookups that throw different error types. The text returned
// when nothing was thrown differs from the expected messages, so a lookup that wrongly succeeds
// fails its comparison.
template <class Call>
std::string ThrownBy(Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// The hero ids show that nothing is sorted: "1008" stands before "1002", as in the file. Other
// code may depend on positions, such as the first skill or the first item.
TEST_F(DataTables, ListsKeepFileOrder) {
    EXPECT_EQ(tables.GetCharacterInfoIDList(), (std::vector<std::string>{"1001", "1008", "1002", "1009"}));
    EXPECT_EQ(tables.GetAbilityIDList(), (std::vector<std::string>{"HP", "GOLD"}));
    EXPECT_EQ(tables.GetPassiveSkillIDList(), (std::vector<std::string>{"SKILL_COOLTIMEDOWN", "SKILL_SKILLRANGEUP",
                                                                         "SKILL_BULLETSPEEDUP", "SKILL_HOLDINGTIMEUP"}));
    ASSERT_EQ(tables.GetSkillInfoIDList().size(), 23u);
    EXPECT_EQ(tables.GetSkillInfoIDList().front(), "SKILL_DAGGER01");
    EXPECT_EQ(tables.GetStageIDList(), (std::vector<std::string>{"Stage01", "Stage02", "Tutorial_Stage"}));
    ASSERT_EQ(tables.GetItemResInfoList().size(), 11u);
    EXPECT_EQ(tables.GetItemResInfoList()[0].ItemID, "Exp_Small");
    EXPECT_EQ(tables.GetItemResInfoList()[0].ItemCreateCount, 20);
}

// Each kind of lookup has its own way to say "not found": a null pointer, an empty optional, -1
// for experience, or a blank record for texts. None of these throws, so the caller has to check.
TEST_F(DataTables, LookupsAnswerNothingForUnknownIds) {
    EXPECT_EQ(tables.GetSkillInfo("SKILL_NOPE"), nullptr);
    EXPECT_EQ(tables.GetSkillInfo("skill_dagger01"), nullptr); // ids are case-sensitive
    EXPECT_EQ(tables.GetSkillStatInfo(std::string("NOPE")), nullptr);
    // An optional id without a value is accepted and answered with null, so an unset field of a
    // record can be passed on without a check first.
    EXPECT_EQ(tables.GetSkillStatInfo(std::optional<std::string>()), nullptr);
    EXPECT_EQ(tables.GetCharacterInfo("9999"), nullptr);
    EXPECT_EQ(tables.GetMonsterInfo("M_NOPE"), nullptr);
    EXPECT_EQ(tables.GetStageInfo("Stage99"), nullptr);
    EXPECT_FALSE(tables.GetAbilityInfo("NOPE").has_value());
    EXPECT_FLOAT_EQ(tables.GetLevelInfoExp(3), -1.0f); // beyond the last row
    EXPECT_FLOAT_EQ(tables.GetLevelInfoExp(1), 25.0f);

    // The blank record can be told from a real row by its ID of -1; its empty texts alone prove
    // nothing, since a real row may lack a language.
    LocalizeDataInfo empty = tables.GetLocalizeDataInfo(424242);
    EXPECT_EQ(empty.ID, -1);
    EXPECT_FALSE(empty.bNullable);
    EXPECT_TRUE(empty.ENG.empty() && empty.KOR.empty() && empty.THAI.empty() && empty.JAP.empty() && empty.CHA.empty());
}

TEST_F(DataTables, StrictLookupsThrowForUnknownIds) {
    EXPECT_EQ(ThrownBy([&] { tables.GetExpDropInfo("MINIBOSS"); }),
              "The given key 'MINIBOSS' was not present in the dictionary : TableManager/GetExpDropInfo");
    EXPECT_EQ(ThrownBy([&] { tables.GetTutorialInfo("Nope"); }),
              "The given key 'Nope' was not present in the dictionary : TableManager/GetTutorialInfo");
    // "1002" is a known hero for GetCharacterInfo but has no playable entry, so an id that is
    // valid in one table must not be assumed to exist in another.
    EXPECT_EQ(ThrownBy([&] { tables.GetPlayableCharInfo("1002"); }),
              "The given key '1002' was not present in the dictionary : TableManager/GetPlayableCharInfo");
    // The message names GetTutorialInfo: the id is checked against the tutorial table first, so a
    // misspelt name throws instead of counting as "not clear".
    EXPECT_EQ(ThrownBy([&] { tables.IsTutorialClear("Nope"); }),
              "The given key 'Nope' was not present in the dictionary : TableManager/GetTutorialInfo");
    EXPECT_EQ(ThrownBy([&] { tables.GetApplyTraitFigure("NOPE"); }),
              "The given key 'NOPE' was not present in the dictionary : TableManager/GetApplyTraitFigure");

    // Gold is a valid drop type, but after this edit no row describes it. The second Load replaces
    // the earlier content; had it merged, the old Gold row would still be found and nothing would
    // be thrown.
    fixture.Write("Data/ItemDropInfo", json::parse(R"([{"ItemType": "All", "Items": []}])"));
    ASSERT_TRUE(tables.Load(fixture.Root(), errors)) << Joined(errors);
    EXPECT_TRUE(tables.GetItemDropInfo(ItemDropType::All).ItemList.empty());
    EXPECT_EQ(ThrownBy([&] { tables.GetItemDropInfo(ItemDropType::Gold); }),
              "It doesn't exist Key In Dictionary : TableManager/GetItemDropInfo");
}

// Without a Load, the text and item lookups throw, while the stage list is merely empty. An empty
// stage list is therefore no sign that the tables were loaded.
TEST(DataTablesBeforeLoad, TextAndItemTablesReportThatTheyAreMissing) {
    TableManager tables;
    EXPECT_EQ(ThrownBy([&] { tables.GetLocalizeDataInfo(1); }), "Failed Get LocalizeDataInfo");
    EXPECT_EQ(ThrownBy([&] { tables.GetItemResInfoList(); }), "ItemResInfo Is Null : TableManager/GetItemResInfoList");
    EXPECT_TRUE(tables.GetStageIDList_RemoveTutorial().empty());
}

TEST_F(DataTables, SharedRecordsAreOneObjectValueRecordsAreCopies) {
    auto monster = tables.GetMonsterInfo("M_SLIME");
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster, tables.GetMonsterInfo("M_SLIME"));
    EXPECT_EQ(tables.GetStageInfo("Stage01"), tables.GetStageInfo("Stage01"));
    EXPECT_EQ(tables.GetSkillInfo("SKILL_AXE01"), tables.GetSkillInfo("SKILL_AXE01"));
    // The write goes through the shared pointer into the table's own record, so other holders of
    // M_SLIME see HP 1 as well. This is why run-time changes to a monster need an explicit undo.
    monster->HP = 1;
    EXPECT_FLOAT_EQ(tables.GetMonsterInfo("M_SLIME")->HP, 1.0f);

    std::optional<AbilityInfo> ability = tables.GetAbilityInfo("HP");
    ASSERT_TRUE(ability);
    // GetAbilityInfo hands out a copy, so this change stays local and the next lookup still shows
    // the loaded image name.
    ability->ability_IMG = "changed";
    EXPECT_EQ(tables.GetAbilityInfo("HP")->ability_IMG, "ability_hp");
}

TEST_F(DataTables, RecordsCarryTheirFields) {
    auto dagger = tables.GetSkillInfo("SKILL_DAGGER01");
    ASSERT_NE(dagger, nullptr);
    EXPECT_EQ(dagger->Skill_Type, "ACTIVE");
    EXPECT_EQ(dagger->AffectList, (std::vector<std::string>{"DAGGER_LV1", "DAGGER_LV2"}));
    EXPECT_EQ(dagger->Trait_List, (std::vector<std::string>{"SKILL_DAGGER03"}));
    // No value here means that the record has no list at all, which differs from a list without
    // entries. Code that walks AffectList has to test for it first.
    EXPECT_FALSE(tables.GetSkillInfo("SKILL_AXE01")->AffectList.has_value());
    EXPECT_FLOAT_EQ(dagger->basicInfo.Damage, 12.5f);
    EXPECT_EQ(dagger->basicInfo.Count, 2);
    EXPECT_EQ(dagger->basicInfo.PrefabName, "Skill_Dagger");

    auto first = tables.GetCharacterInfo("1001");
    // The second skill slot always exists, because loading refuses a hero with fewer than two
    // entries. A slot without a skill holds an empty text, so index 1 can be read but must be
    // compared with "".
    EXPECT_EQ(first->Char_BaseSkill, (std::vector<std::string>{"SKILL_DAGGER01", ""}));
    EXPECT_FLOAT_EQ(first->Char_Speed, 3.5f);
    EXPECT_FALSE(first->PRIVATESKILLID.has_value()); // "null"
    // Ids are kept as text, so a number in the file is found under its digits. The text "null" for
    // hero 1001 and a real JSON null here both leave PRIVATESKILLID without a value.
    auto numeric = tables.GetCharacterInfo("1002"); // CHARID given as a number
    ASSERT_NE(numeric, nullptr);
    EXPECT_FALSE(numeric->PRIVATESKILLID.has_value()); // JSON null
    EXPECT_EQ(numeric->Char_BaseSkill[1], "");
    auto bonus = tables.GetCharacterInfo("1009");
    EXPECT_EQ(bonus->PRIVATESKILLID, "SKILL_SNAKE01");
    EXPECT_EQ(bonus->PRIVATESKILLABILITY, "DAMAGE_UP_10");

    const ExpDropInfo& normal = tables.GetExpDropInfo("NORMAL");
    ASSERT_EQ(normal.WeightInfos.size(), 2u);
    EXPECT_EQ(normal.WeightInfos[1].PrefabName, "Exp_Big");
    EXPECT_FLOAT_EQ(tables.GetItemDropInfo(ItemDropType::All).ItemList[0].Weight, 6.2f);

    const TutorialInfo& firstIn = tables.GetTutorialInfo("Heroes_FirstIn");
    ASSERT_EQ(firstIn.TutorialTextList.size(), 2u);
    EXPECT_EQ(firstIn.TutorialTextList[0].Pivot, PivotType::Top);
    EXPECT_EQ(firstIn.TutorialTextList[0].EventMethodName, "OpenHeroesPopup");
    EXPECT_TRUE(firstIn.TutorialTextList[0].IsLobby());
    EXPECT_EQ(firstIn.TutorialTextList[0].Scale, ef::Vector2(2, 1.5f));
    EXPECT_EQ(firstIn.TutorialTextList[1].Position, ef::Vector2(10, -20));
    EXPECT_TRUE(firstIn.TutorialTextList[1].IsMask);

    EXPECT_EQ(tables.GetPlayableCharInfo("1001").BasicSkill, "SKILL_DAGGER01");
    EXPECT_EQ(tables.GetStageInfo("Stage02")->StageBGM, Music::StageBGM_02);
}

TEST_F(DataTables, AbilityLevelsAndPrices) {
    // The argument is the current level and the answer is the cost of the next one. With the
    // prices 100 and 250 the highest level is 2: level 0 costs 100 to leave, level 1 costs 250,
    // and level 2 gives -1. A negative level also gives -1 instead of reading before the list.
    AbilityInfo hp = *tables.GetAbilityInfo("HP");
    EXPECT_EQ(hp.GetMaxLevel(), 2);
    EXPECT_EQ(hp.GetNextPrice(0), 100);
    EXPECT_EQ(hp.GetNextPrice(1), 250);
    EXPECT_EQ(hp.GetNextPrice(hp.GetMaxLevel()), -1);
    EXPECT_EQ(hp.GetNextPrice(-1), -1);

    // With no prices the highest level is 0, so level 0 is already the end and has no next price.
    fixture.Edit("Data/Ability", [](json& rows) { rows.push_back({{"ABILITYID", "EMPTY"}, {"ABILITY_LIST", json::array()}}); });
    ASSERT_TRUE(tables.Load(fixture.Root(), errors)) << Joined(errors);
    EXPECT_EQ(tables.GetAbilityInfo("EMPTY")->GetMaxLevel(), 0);
    EXPECT_EQ(tables.GetAbilityInfo("EMPTY")->GetNextPrice(0), -1);
}

TEST_F(DataTables, HeroesByPriceKeepFileOrderForEqualPrices) {
    // 1008 and 1009 both cost 500; 1008 comes first in the file.
    EXPECT_EQ(tables.GetCharacterInfoIDList_SortGold(), (std::vector<std::string>{"1001", "1002", "1008", "1009"}));
    // Asked again after the sorted list was built: the sort has to work on a copy, or the file
    // order would be lost for later callers.
    EXPECT_EQ(tables.GetCharacterInfoIDList(), (std::vector<std::string>{"1001", "1008", "1002", "1009"}));
}

// The order of the first two checks matters. GetStageIDList names three stages after a load, but
// two once the other call has run, because that call edits the stored list itself.
TEST_F(DataTables, RemovingTheTutorialStageChangesTheStoredList) {
    EXPECT_EQ(tables.GetStageIDList_RemoveTutorial(), (std::vector<std::string>{"Stage01", "Stage02"}));
    EXPECT_EQ(tables.GetStageIDList(), (std::vector<std::string>{"Stage01", "Stage02"}));
    // Only the id leaves the list; the stage record stays and can still be fetched by name.
    ASSERT_NE(tables.GetStageInfo("Tutorial_Stage"), nullptr);
    EXPECT_EQ(tables.GetStageInfo("Tutorial_Stage")->StageID, "Tutorial_Stage");
    // A second call finds no tutorial stage left and must not remove another entry in its place.
    EXPECT_EQ(tables.GetStageIDList_RemoveTutorial().size(), 2u);
}

TEST_F(DataTables, TraitFigureSumsEveryBonusButEvasion) {
    EXPECT_FLOAT_EQ(tables.GetApplyTraitFigure("HP_UP_10"), 0.1f);
    // Signs are kept, so a reduction lowers the sum. A trait that mixes bonuses and reductions can
    // therefore come out near zero although it has an effect.
    EXPECT_FLOAT_EQ(tables.GetApplyTraitFigure("COOLTIME_DOWN_10"), -0.1f);
    EXPECT_FLOAT_EQ(tables.GetApplyTraitFigure("DAGGER_LV2"), 1.1f); // DAMAGE 0.1 + COUNT 1
    EXPECT_FLOAT_EQ(tables.GetApplyTraitFigure("EVASION_ONLY"), 0.0f); // EvasionRate and DESC are not summed

    // Twenty fields are set to 1 and one of them, EVASIONRATE, is left out of the sum, which gives
    // 19. A forgotten field would give 18, counting evasion would give 20, and DESC would add
    // 1000. A new bonus field needs an entry here and a higher total.
    SkillStatInfo all(json::parse(R"({"ID": "ALL", "DAMAGE": 1, "MOVESPEED": 1, "COOLTIME": 1, "EXPERIENCE": 1,
        "COUNT": 1, "SKILLRANGE": 1, "PENETRATE": 1, "HP": 1, "SEARCHRANGE": 1, "HOLDINGTIME": 1, "CRITICALCHANCE": 1,
        "EMOVESPEED": 1, "ROTATIONSPEED": 1, "BULLETSPEED": 1, "EVASIONRATE": 1, "DAMAGERECEIVED": 1, "HPRECOVERY": 1,
        "EHP": 1, "LV": 1, "GOLD": 1, "DESC": 1000})"));
    EXPECT_FLOAT_EQ(all.FigureSum(), 19.0f);
}

TEST_F(DataTables, TutorialIsClearOnlyWhenItsPreferenceHoldsOne) {
    // The store lies in the fixture's folder, so the values written here vanish with it. It is
    // opened here because SetUp does not do it.
    ef::Prefs::Open(fixture.Root() / "prefs.db");
    // Only exactly 1 means clear. The 2 and -1 rule out a test for "not zero" or "greater than
    // zero".
    const std::vector<std::pair<int, bool>> cases = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& [stored, clear] : cases) {
        ef::Prefs::SetInt("Heroes_Buy", stored);
        EXPECT_EQ(tables.IsTutorialClear("Heroes_Buy"), clear) << stored;
    }
    EXPECT_FALSE(tables.IsTutorialClear("Ability")); // never written
    // The checks above are EXPECTs, which do not leave the test on failure, so the store is closed
    // before the fixture deletes its folder.
    ef::Prefs::Close();
}

// A repeated row number is not a load error here, unlike a repeated id in the skill or hero
// tables: the later row for 100 is ignored and "Skill" stays. The second row gives its number as
// the text "555" and is still found by the integer.
TEST_F(DataTables, FirstLocalisationRowWins) {
    fixture.Edit("Data/LocalizeTable", [](json& rows) {
        rows.push_back({{"No", 100}, {"ENG", "Second"}, {"KOR", "K2"}, {"TH", "T2"}});
        rows.push_back({{"No", "555"}, {"ENG", "Five"}});
    });
    ASSERT_TRUE(tables.Load(fixture.Root(), errors)) << Joined(errors);
    EXPECT_EQ(tables.GetLocalizeDataInfo(100).ENG, "Skill");
    EXPECT_EQ(tables.GetLocalizeDataInfo(555).ENG, "Five");
    EXPECT_EQ(tables.GetLocalizeDataInfo(555).THAI, "");
}

// A data set broken in one place, and the problem Load must report for it.
struct BrokenCase {
    // Printed with a failed check, since the cases share one loop and could not be told apart
    // otherwise.
    const char* name;
    std::function<void(DataFixture&)> breakIt;
    std::string expected; // the whole problem line
};

TEST(DataTableErrors, EveryProblemNamesFileRecordAndKey) {
    ef::Log::SetQuiet(true);
    // Wraps a change to one resource as a function that can run later on a given fixture. The
    // inner lambda copies both arguments, because the parameters are gone by the time the loop
    // calls it. The copied resource pointer stays valid since the callers pass string literals.
    auto edit = [](const char* resource, std::function<void(json&)> change) {
        return [=](DataFixture& f) { f.Edit(resource, change); };
    };
    // A problem line reads file, record, key, message, with "-" where a part does not apply. A
    // record without a readable id is named by its zero-based position, so the fourth row of
    // MonsterList is "[3]". A stage file that holds no object is named after the file, while the
    // duplicate stage is named by the id inside it, Stage02, although the file is Stage03.
    const std::vector<BrokenCase> cases = {
        {"missing file", [](DataFixture& f) { f.Remove("Data/Skill"); },
         "Data/Skill.json: -: -: missing data file (looked for "},
        {"top level not an array", [](DataFixture& f) { f.Write("Data/LV", json::parse(R"({"LV": 0})")); },
         "Data/LV.json: -: -: the top level must be a JSON array of records"},
        {"not JSON", [](DataFixture& f) { f.WriteText("Data/Ability", "[{\"ABILITYID\": \"HP\",]"); },
         "Data/Ability.json: -: -: not valid JSON: "},
        {"record not an object", edit("Data/MonsterList", [](json& rows) { rows.push_back("M_X"); }),
         "Data/MonsterList.json: [3]: -: each record must be a JSON object"},
        {"duplicate skill", edit("Data/Skill", [](json& rows) { rows.push_back(rows[2]); }),
         "Data/Skill.json: SKILL_MACESLICE01: SKILLID: duplicate id \"SKILL_MACESLICE01\""},
        {"duplicate stat", edit("Data/SKill_Stats", [](json& rows) { rows.push_back({{"ID", "HP_UP_10"}}); }),
         "Data/SKill_Stats.json: HP_UP_10: ID: duplicate id \"HP_UP_10\""},
        {"duplicate hero", edit("Data/CharList", [](json& rows) { rows.push_back(rows[2]); }),
         "Data/CharList.json: 1002: CHARID: duplicate id \"1002\""},
        {"duplicate level", edit("Data/LV", [](json& rows) { rows.push_back({{"LV", "1"}, {"EXP", 5}}); }),
         "Data/LV.json: 1: LV: duplicate id \"1\""},
        {"duplicate rank", edit("Data/ExpDropInfo", [](json& rows) { rows.push_back({{"Rank", "BOSS"}}); }),
         "Data/ExpDropInfo.json: BOSS: Rank: duplicate id \"BOSS\""},
        {"duplicate drop type", edit("Data/ItemDropInfo", [](json& rows) { rows.push_back({{"ItemType", "Gold"}}); }),
         "Data/ItemDropInfo.json: Gold: ItemType: duplicate id \"Gold\""},
        {"duplicate tutorial", edit("Data/Tutorial", [](json& rows) { rows.push_back(rows[0]); }),
         "Data/Tutorial.json: TutorialDead: TutorialID: duplicate id \"TutorialDead\""},
        {"unknown drop type", edit("Data/ItemDropInfo", [](json& rows) { rows[1]["ItemType"] = "Silver"; }),
         "Data/ItemDropInfo.json: Silver: ItemType: \"Silver\" is not one of \"All\" or \"Gold\""},
        {"unknown pivot", edit("Data/Tutorial", [](json& rows) { rows[5]["TextList"][0]["Pivot"] = "Middle"; }),
         "Data/Tutorial.json: Ability: TextList[0].Pivot: \"Middle\" is not one of \"Center\", \"Bottom\" or \"Top\""},
        {"text in a number", edit("Data/MonsterList", [](json& rows) { rows[1]["SPEED"] = "quick"; }),
         "Data/MonsterList.json: M_BAT: SPEED: expected a number, found the text \"quick\""},
        {"no hero skills", edit("Data/CharList", [](json& rows) { rows[0].erase("CHARSKILL"); }),
         "Data/CharList.json: 1001: CHARSKILL: missing; a hero needs its skill list"},
        {"one hero skill", edit("Data/CharList", [](json& rows) { rows[1]["CHARSKILL"] = {"SKILL_WEB01"}; }),
         "Data/CharList.json: 1008: CHARSKILL: needs at least two entries (the second may be \"null\")"},
        {"hero skills not a list", edit("Data/CharList", [](json& rows) { rows[1]["CHARSKILL"] = "SKILL_WEB01"; }),
         "Data/CharList.json: 1008: CHARSKILL: must be an array of skill ids"},
        {"stage without music", edit("Data/Stage/Stage02", [](json& s) { s.erase("StageBGM"); }),
         "Data/Stage/Stage02.json: Stage02: StageBGM: Can't Find StageBGM"},
        {"stage with empty music", edit("Data/Stage/Stage02", [](json& s) { s["StageBGM"] = ""; }),
         "Data/Stage/Stage02.json: Stage02: StageBGM: Can't Find StageBGM"},
        {"stage with unknown music", edit("Data/Stage/Stage01", [](json& s) { s["StageBGM"] = "StageBGM_09"; }),
         "Data/Stage/Stage01.json: Stage01: StageBGM: \"StageBGM_09\" is not one of \"LobbyBGM\", \"StageBGM_01\", "
         "\"StageBGM_02\", \"StageBGM_03\", \"StageBGM_04\" or \"StageBGM_05\""},
        {"stage monster twice", edit("Data/Stage/Stage01", [](json& s) { s["MonsterList"].push_back(s["MonsterList"][0]); }),
         "Data/Stage/Stage01.json: Stage01: MonsterList[3].MonsterID: duplicate monster \"M_SLIME\" in this stage"},
        {"stage id twice", [](DataFixture& f) { f.Write("Data/Stage/Stage03", f.Read("Data/Stage/Stage02")); },
         "Data/Stage/Stage03.json: Stage02: StageID: duplicate stage id \"Stage02\" (also in Data/Stage/Stage02.json)"},
        {"stage not an object", [](DataFixture& f) { f.WriteText("Data/Stage/Stage03", "[]"); },
         "Data/Stage/Stage03.json: Stage03: -: a stage file must hold one JSON object"},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so that one breakage does not add to the next.
        DataFixture fixture;
        c.breakIt(fixture);
        TableManager tables;
        std::vector<std::string> errors;
        EXPECT_FALSE(tables.Load(fixture.Root(), errors)) << c.name;
        // One breakage must give exactly one line, without follow-up problems from other tables.
        // As an ASSERT it also protects the access to errors[0] below, at the price of ending the
        // loop at the first wrong count.
        ASSERT_EQ(errors.size(), 1u) << c.name << "\n" << Joined(errors);
        // Compares only the start of the line, as long as the expected text. The cases for a
        // missing file and for invalid JSON stop before the folder path and the parser's own
        // wording, which vary.
        EXPECT_EQ(errors[0].substr(0, c.expected.size()), c.expected) << c.name;
    }
}

// The two breakages differ in reach. The bad level in the first skill costs only that record, so
// SKILL_AXE01 from the same file is still found, and the missing LV file does not touch monsters
// or stages. Load returns false all the same, so a successful lookup does not show that loading
// went well.
TEST(DataTableErrors, ABrokenTableLeavesTheOthersReadable) {
    ef::Log::SetQuiet(true);
    DataFixture fixture;
    fixture.Edit("Data/Skill", [](json& rows) { rows[0]["TRAIT_CHANGE_LEVEL"] = "four"; });
    fixture.Remove("Data/LV");
    TableManager tables;
    std::vector<std::string> errors;
    EXPECT_FALSE(tables.Load(fixture.Root(), errors));
    EXPECT_EQ(errors.size(), 2u) << Joined(errors);
    EXPECT_EQ(tables.GetSkillInfo("SKILL_DAGGER01"), nullptr);
    EXPECT_NE(tables.GetSkillInfo("SKILL_AXE01"), nullptr);
    EXPECT_NE(tables.GetMonsterInfo("M_BOSS"), nullptr);
    EXPECT_EQ(tables.GetStageIDList().size(), 3u);
}

TEST(DataTableErrors, InitStopsWithEveryProblem) {
    ef::Log::SetQuiet(true);
    DataFixture fixture;
    fixture.Remove("Data/Tutorial");
    // An empty skill list breaks a hero in one way, and the removed tutorial file adds the second
    // problem. Two problems in different tables show that Init does not stop at the first.
    fixture.Edit("Data/CharList", [](json& rows) { rows[0]["CHARSKILL"] = json::array(); });
    // Init takes no folder and reads from the assets directory, so this has to be set before the
    // call.
    ef::Paths::SetAssetsDir(fixture.Root());
    TableManager tables;
    try {
        tables.Init();
        FAIL() << "Init accepted broken tables";
    } catch (const TableLoadError& e) {
        EXPECT_EQ(e.Problems().size(), 2u) << Joined(e.Problems());
        // The exception's own text has to contain the problem lines too, so that a handler that
        // knows only std::exception can still show which record is wrong.
        EXPECT_NE(std::string(e.what()).find("Data/CharList.json: 1001: CHARSKILL"), std::string::npos) << e.what();
    }
    // The setting belongs to the process and would otherwise go on naming a folder that the
    // fixture is about to delete.
    ef::Paths::SetAssetsDir({});
}

} // namespace
