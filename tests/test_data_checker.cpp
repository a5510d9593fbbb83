// The data checker: a consistent data set passes; each broken cross-reference is reported.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataChecker.h"
#include "test_data_fixture.h"

using data_test::DataFixture;
using nlohmann::json;

namespace {

// What one run of the checker gives back: the status, 0 for a pass and 1 when errors were found,
// and everything it printed.
struct CheckResult {
    int status;
    std::string output;
};

// Runs the checker on the fixture's folder on disk, so any edit must be made before this call. The
// output goes to a string stream, which lets the tests compare whole lines. Without the second
// argument the run is not strict.
CheckResult Check(const DataFixture& fixture, bool strict = false) {
    std::ostringstream out;
    int status = RunDataCheck(fixture.Root(), strict, out);
    return {status, out.str()};
}

TEST(DataChecker, ConsistentDataPasses) {
    DataFixture fixture;
    // The strict run is the harder one to pass, because it turns the warning for a template family
    // not made yet into an error.
    CheckResult result = Check(fixture, true);
    EXPECT_EQ(result.status, 0) << result.output;
    // The whole output is compared, so the summary must be the only line: one stray warning would
    // fail the test even with status 0.
    EXPECT_EQ(result.output, "data check: 0 error(s), 0 warning(s)\n");
}

TEST(DataChecker, MissingAssetsFolderFails) {
    std::ostringstream out;
    // Any status but 0 will do here; the message below tells this failure apart from the others.
    EXPECT_NE(RunDataCheck("/nonexistent/emberfield-assets", false, out), 0);
    EXPECT_NE(out.str().find("not an assets folder"), std::string::npos);
}

// One way to spoil a data set that is otherwise consistent, with the complaint it must cause.
struct BrokenReference {
    // Printed when the case fails, since all the cases share one test.
    const char* name;
    // Changes the fixture's files before the checker runs. Most cases build it with the edit
    // helper; the system stage case removes a file instead.
    std::function<void(DataFixture&)> breakIt;
    std::string line; // expected among the output lines
};

// Table-driven: each case damages a fresh fixture in one place and looks for one exact line. Lines
// read as severity, file, record, field and message. The file named is the one holding the faulty
// reference, which need not be the one edited: dropping the ELITE row from Data/ExpDropInfo is
// reported against M_BAT in Data/MonsterList.
TEST(DataChecker, ReportsEachBrokenReference) {
    // Wraps a change to one table as a step to run later. The lambda captures by copy because it
    // is called long after edit has returned; the resource pointer stays valid because the callers
    // pass string literals. Resource names carry no extension, while the expected lines show the
    // file with .json.
    auto edit = [](const char* resource, std::function<void(json&)> change) {
        return [=](DataFixture& f) { f.Edit(resource, change); };
    };
    // Rows are picked by position, so these cases depend on the row order in DataFixture: erasing
    // row 15 of Data/Skill must lose SKILL_FIREBALL04. Add fixture rows at the end, or the numbers
    // here shift. When a needed record is gone, the line names the missing id, as with level 1 in
    // the level gap case. Type and rank words are matched by case, so "Active" and "Elite" are
    // refused. Numeric limits depend on the kind of skill: a search range of -5 is judged against
    // 0 to 50 for a dagger but -0.9 to 10 for a passive bonus.
    const std::vector<BrokenReference> cases = {
        {"load error", edit("Data/MonsterList", [](json& rows) { rows[0]["HP"] = "many"; }),
         "error: Data/MonsterList.json: M_SLIME: HP: expected a number, found the text \"many\""},
        {"level stat record", edit("Data/Skill", [](json& rows) { rows[0]["AFFECTlIST"][1] = "DAGGER_LV9"; }),
         "error: Data/Skill.json: SKILL_DAGGER01: AFFECTlIST[1]: no stat record \"DAGGER_LV9\" in Data/SKill_Stats"},
        {"too few levels", edit("Data/Skill", [](json& rows) { rows[0]["TRAIT_CHANGE_LEVEL"] = 6; }),
         "error: Data/Skill.json: SKILL_DAGGER01: AFFECTlIST: has 2 entries; TRAIT_CHANGE_LEVEL 6 needs at least 4"},
        {"evolution skill", edit("Data/Skill", [](json& rows) { rows[0]["TRAIT_LIST"] = {"SKILL_DAGGER09"}; }),
         "error: Data/Skill.json: SKILL_DAGGER01: TRAIT_LIST[0]: no skill \"SKILL_DAGGER09\" in Data/Skill"},
        {"skill type", edit("Data/Skill", [](json& rows) { rows[3]["SKILLTYPE"] = "Active"; }),
         "error: Data/Skill.json: SKILL_WEB01: SKILLTYPE: \"Active\" is neither \"ACTIVE\" nor \"PASSIVE\""},
        {"system skill", edit("Data/Skill", [](json& rows) { rows.erase(rows.begin() + 15); }),
         "error: Data/Skill.json: SKILL_FIREBALL04: SKILLID: skill named by the game is missing"},
        {"effect template", edit("Data/Skill", [](json& rows) { rows[1]["BASIC_INFO"]["PREFABNAME"] = "Skill_Nope"; }),
         "error: Data/Skill.json: SKILL_DAGGER03: BASIC_INFO.PREFABNAME: template \"Prefab/Skill/Skill_Nope\" not found "
         "(no file Prefab/Skill/Skill_Nope.json)"},
        {"hero base skill", edit("Data/CharList", [](json& rows) { rows[1]["CHARSKILL"][1] = "SKILL_WEB09"; }),
         "error: Data/CharList.json: 1008: CHARSKILL[1]: no skill \"SKILL_WEB09\" in Data/Skill"},
        {"hero bonus record", edit("Data/CharList", [](json& rows) { rows[3]["PRIVATESKILLABILITY"] = "null"; }),
         "error: Data/CharList.json: 1009: PRIVATESKILLABILITY: missing; PRIVATESKILLID needs the bonus's stat record"},
        {"hero bonus stat", edit("Data/CharList", [](json& rows) { rows[3]["PRIVATESKILLABILITY"] = "DAMAGE_UP_99"; }),
         "error: Data/CharList.json: 1009: PRIVATESKILLABILITY: no stat record \"DAMAGE_UP_99\" in Data/SKill_Stats"},
        {"system hero", edit("Data/CharList", [](json& rows) { rows.erase(rows.begin() + 3); }),
         "error: Data/CharList.json: 1009: CHARID: hero named by the game is missing"},
        {"ability level", edit("Data/Ability", [](json& rows) { rows[1]["ABILITY_LIST"][0]["ID"] = "GOLD_UP_99"; }),
         "error: Data/Ability.json: GOLD: ABILITY_LIST[0].ID: no stat record \"GOLD_UP_99\" in Data/SKill_Stats"},
        {"stage gold", edit("Data/Stage/Stage02", [](json& s) { s["GoldStatsID"] = "GOLD_UP_99"; }),
         "error: Data/Stage/Stage02.json: Stage02: GoldStatsID: no stat record \"GOLD_UP_99\" in Data/SKill_Stats"},
        {"stage monster", edit("Data/Stage/Stage01", [](json& s) { s["MonsterList"][1]["MonsterID"] = "M_GHOST"; }),
         "error: Data/Stage/Stage01.json: Stage01: MonsterList[1].MonsterID: no monster \"M_GHOST\" in Data/MonsterList"},
        {"spawn of a monster not in the stage",
         edit("Data/Stage/Stage01", [](json& s) { s["Scenario"][0]["Affact"][0]["MonsterID"] = "M_GHOST"; }),
         "error: Data/Stage/Stage01.json: Stage01: Scenario[0].Affact[0].MonsterID: monster \"M_GHOST\" is not in this "
         "stage's MonsterList"},
        {"effect type", edit("Data/Stage/Stage01", [](json& s) { s["Scenario"][1]["Affact"][0]["Type"] = "Hp"; }),
         "error: Data/Stage/Stage01.json: Stage01: Scenario[1].Affact[0].Type: \"Hp\" is no scenario effect (SpawnUP, HP, "
         "SPEED, DAMAGE, Gimmick, BossSpawn, Ring)"},
        {"ring of the boss", edit("Data/Stage/Stage01", [](json& s) {
             // The whole effect is replaced, not one field of it. M_BOSS is a monster the data
             // knows, so the complaint has to be about a boss in a ring and not about an unknown
             // id.
             s["Scenario"][1]["Affact"][0] = {{"Type", "Ring"}, {"MonsterID", "M_BOSS"}, {"Precent", 30}};
         }),
         "error: Data/Stage/Stage01.json: Stage01: Scenario[1].Affact[0].MonsterID: a ring of bosses: the boss comes "
         "only through BossSpawn"},
        {"gimmick", edit("Data/Stage/Stage01", [](json& s) { s["Scenario"][1]["Affact"][1]["GimmickID"] = "Lava"; }),
         "error: Data/Stage/Stage01.json: Stage01: Scenario[1].Affact[1].GimmickID: gimmick \"Lava\" is not in this "
         "stage's GimmickList"},
        {"no scenario", edit("Data/Stage/Stage02", [](json& s) { s["Scenario"] = json::array(); }),
         "error: Data/Stage/Stage02.json: Stage02: Scenario: a stage needs at least one scenario"},
        {"tile template", edit("Data/Stage/Stage02", [](json& s) { s["StageRes"]["Tile"][1]["ID"] = "Prefab/Tile/Lava"; }),
         "error: Data/Stage/Stage02.json: Stage02: StageRes.Tile[1].ID: template \"Prefab/Tile/Lava\" not found "
         "(no file Prefab/Tile/Lava.json)"},
        {"gimmick template",
         edit("Data/Stage/Stage02", [](json& s) { s["StageRes"]["GimmickList"][0]["GimmickPath"] = "Prefab/Gimmick/Lava"; }),
         "error: Data/Stage/Stage02.json: Stage02: StageRes.GimmickList[0].GimmickPath: template \"Prefab/Gimmick/Lava\" "
         "not found (no file Prefab/Gimmick/Lava.json)"},
        {"prop folder", edit("Data/Stage/Stage02", [](json& s) { s["StageRes"]["Props"] = "Prefab/Props/Desert"; }),
         "error: Data/Stage/Stage02.json: Stage02: StageRes.Props: template folder \"Prefab/Props/Desert\" holds no templates"},
        {"system stage", [](DataFixture& f) { f.Remove("Data/Stage/Tutorial_Stage"); },
         "error: Data/Stage: Tutorial_Stage: StageID: stage named by the game is missing"},
        {"monster template", edit("Data/MonsterList", [](json& rows) { rows[2]["Prefab"] = "Prefab/Monster/Dragon"; }),
         "error: Data/MonsterList.json: M_BOSS: Prefab: template \"Prefab/Monster/Dragon\" not found "
         "(no file Prefab/Monster/Dragon.json)"},
        {"monster rank", edit("Data/MonsterList", [](json& rows) { rows[1]["RANK"] = "Elite"; }),
         "error: Data/MonsterList.json: M_BAT: RANK: \"Elite\" is not \"NORMAL\", \"ELITE\" or \"BOSS\""},
        {"gem drop of a rank", edit("Data/ExpDropInfo", [](json& rows) { rows.erase(rows.begin() + 1); }),
         "error: Data/MonsterList.json: M_BAT: RANK: no gem drop for rank \"ELITE\" in Data/ExpDropInfo"},
        {"gem item", edit("Data/ExpDropInfo", [](json& rows) { rows[0]["WeightInfo"][1]["PrefabName"] = "Exp_Huge"; }),
         "error: Data/ExpDropInfo.json: NORMAL: WeightInfo[1].PrefabName: no item \"Exp_Huge\" in Data/ItemResInfo"},
        {"drop item", edit("Data/ItemDropInfo", [](json& rows) { rows[0]["Items"][1]["ItemID"] = "Elixir"; }),
         "error: Data/ItemDropInfo.json: All: Items[1].ItemID: no item \"Elixir\" in Data/ItemResInfo"},
        {"item template", edit("Data/ItemResInfo", [](json& rows) { rows[3]["PrefabPath"] = "Prefab/Item/Elixir"; }),
         "error: Data/ItemResInfo.json: Potion: PrefabPath: template \"Prefab/Item/Elixir\" not found "
         "(no file Prefab/Item/Elixir.json)"},
        {"system item", edit("Data/ItemResInfo", [](json& rows) { rows.erase(rows.begin() + 10); }),
         "error: Data/ItemResInfo.json: BlockEnemy: ItemID: item named by the game is missing"},
        {"text row", edit("Data/Ability", [](json& rows) { rows[0]["ABILITYTEXT"] = 7777; }),
         "error: Data/Ability.json: HP: ABILITYTEXT: text 7777 is not in Data/LocalizeTable"},
        {"text language", edit("Data/LocalizeTable", [](json& rows) { rows[9].erase("TH"); }),
         "error: Data/LocalizeTable.json: 130: TH: empty text (used by Data/Tutorial.json Ability TextList[0].Text)"},
        {"system text", edit("Data/LocalizeTable", [](json& rows) { rows.erase(rows.begin() + 13); }),
         "error: Data/LocalizeTable.json: 902: No: text named by the game is missing"},
        {"system tutorial", edit("Data/Tutorial", [](json& rows) { rows.erase(rows.begin() + 2); }),
         "error: Data/Tutorial.json: Heroes_Buy: TutorialID: tutorial named by the game is missing"},
        {"tutorial method", edit("Data/Tutorial", [](json& rows) { rows[2]["TextList"][0]["EventMethodName"] = "OpenShop"; }),
         "error: Data/Tutorial.json: Heroes_Buy: TextList[0].EventMethodName: \"OpenShop\" is no tutorial event method"},
        {"tutorial close event", edit("Data/Tutorial", [](json& rows) { rows[0]["TextList"][0]["CloseEvent"] = "GoHome"; }),
         "error: Data/Tutorial.json: TutorialDead: TextList[0].CloseEvent: \"GoHome\" is no tutorial event method"},
        {"empty tutorial", edit("Data/Tutorial", [](json& rows) { rows[5]["TextList"] = json::array(); }),
         "error: Data/Tutorial.json: Ability: TextList: a tutorial needs at least one step"},
        {"system stat", edit("Data/SKill_Stats", [](json& rows) { rows.erase(rows.begin() + 2); }),
         "error: Data/SKill_Stats.json: DAMAGE_UP_10: ID: stat record named by the game is missing"},
        {"level gap", edit("Data/LV", [](json& rows) { rows[1]["LV"] = 5; }),
         "error: Data/LV.json: 1: LV: level 1 is missing below level 5"},
        {"cool time 0", edit("Data/Skill", [](json& rows) { rows[0]["BASIC_INFO"]["COOLTIME"] = 0; }),
         "error: Data/Skill.json: SKILL_DAGGER01: BASIC_INFO.COOLTIME: 0 is outside the sane range [0.1, 600] of a cool time in seconds"},
        {"negative scale", edit("Data/Skill", [](json& rows) { rows[0]["BASIC_INFO"]["SCALE"] = -3; }),
         "error: Data/Skill.json: SKILL_DAGGER01: BASIC_INFO.SCALE: -3 is outside the sane range [0, 20] of a size factor"},
        {"negative search range", edit("Data/Skill", [](json& rows) { rows[1]["BASIC_INFO"]["SEARCHRANGE"] = -5; }),
         "error: Data/Skill.json: SKILL_DAGGER03: BASIC_INFO.SEARCHRANGE: -5 is outside the sane range [0, 50] of a search range in units"},
        {"passive search range", edit("Data/Skill", [](json& rows) { rows[20]["BASIC_INFO"]["SEARCHRANGE"] = -5; }),
         "error: Data/Skill.json: SKILL_SKILLRANGEUP: BASIC_INFO.SEARCHRANGE: -5 is outside the sane range [-0.9, 10] of a search range bonus (a fraction)"},
        {"passive cool time", edit("Data/Skill", [](json& rows) { rows[19]["BASIC_INFO"]["COOLTIME"] = -1; }),
         "error: Data/Skill.json: SKILL_COOLTIMEDOWN: BASIC_INFO.COOLTIME: -1 is outside the sane range [-0.9, 10] of a cool time bonus (a fraction)"},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so the damage of one never reaches the next and the order
        // of the cases does not matter.
        DataFixture fixture;
        c.breakIt(fixture);
        // Not strict on purpose: status 1 then shows that the fault is an error in its own right,
        // not a warning raised to one.
        CheckResult result = Check(fixture);
        // An expectation and not an assertion, so one failing case does not hide the rest; the
        // full output is printed with it.
        EXPECT_EQ(result.status, 1) << c.name << "\n" << result.output;
        // Only this line is looked for, since one edit may cause further complaints. The added
        // newline pins the end of the message: a line that carried on with more text would not
        // match.
        EXPECT_NE(result.output.find(c.line + "\n"), std::string::npos) << c.name << "\n" << result.output;
    }
}

// With the stat table gone, every reference into it would fail its lookup. The checker must report
// the cause once and leave out those follow-up lines, which would bury it.
TEST(DataChecker, BrokenTableDoesNotCascade) {
    DataFixture fixture;
    // The file itself is deleted, which differs from a table that loads but lacks a row: the cases
    // above expect a "no stat record" line for that.
    fixture.Remove("Data/SKill_Stats");
    CheckResult result = Check(fixture);
    EXPECT_EQ(result.status, 1);
    // One line for the missing file and the count; no "no stat record" line per reference.
    EXPECT_EQ(result.output.find("no stat record"), std::string::npos) << result.output;
    // The two dashes fill the places of record and field, because the fault belongs to the file as
    // a whole.
    EXPECT_NE(result.output.find("error: Data/SKill_Stats.json: -: -: missing data file"), std::string::npos) << result.output;
}

// The same data is checked twice and only the strict flag differs. An empty template family is
// work still to come in a relaxed run, and an error in a strict one.
TEST(DataChecker, TemplatesOfAFamilyNotMadeYetWarnUnlessStrict) {
    DataFixture fixture;
    // The whole folder has to go. With only one template missing from a folder that holds others,
    // a relaxed run already reports an error, as the gimmick template case above shows.
    std::filesystem::remove_all(fixture.Root() / "Prefab/Gimmick");
    // The part both runs share. The relaxed run puts "warning: " before it and a note about the
    // empty folder after it; the strict run puts "error: " before it and nothing after.
    const std::string line = "Data/Stage/Stage01.json: Stage01: StageRes.GimmickList[0].GimmickPath: template "
                             "\"Prefab/Gimmick/Spikes\" not found (no file Prefab/Gimmick/Spikes.json)";

    CheckResult relaxed = Check(fixture, false);
    // Warnings alone leave the status at 0.
    EXPECT_EQ(relaxed.status, 0) << relaxed.output;
    EXPECT_NE(relaxed.output.find("warning: " + line + "; its folder has no templates yet\n"), std::string::npos)
        << relaxed.output;

    // The fixture is used again as it stands, with the folder still missing.
    CheckResult strict = Check(fixture, true);
    EXPECT_EQ(strict.status, 1);
    // The newline right after the shared text shows that the note about the empty folder is left
    // out in a strict run.
    EXPECT_NE(strict.output.find("error: " + line + "\n"), std::string::npos) << strict.output;
}

} // namespace

namespace {
// A number too large for a double is a broken table, reported with its file, not a crash.
TEST(DataChecker, ANumberPastAnyDoubleIsReportedNotFatal) {
    // The largest double is about 1.8e308, so 1e999 has no finite value. The JSON library throws
    // an out-of-range error for it, a different type from its syntax error, so a loader that
    // caught only syntax errors would let this one through.
    DataFixture fixture;
    // Written as raw text because a json value could not hold the number, which rules out the edit
    // route used by the other cases.
    fixture.WriteText("Data/LV", R"([{"LV": 0, "EXP": 1e999}])");
    CheckResult result = Check(fixture);
    EXPECT_EQ(result.status, 1);
    // Parsing stops before there are any rows, so record and field are dashes here too, and the
    // line still names the file to mend.
    EXPECT_NE(result.output.find("error: Data/LV.json: -: -: not valid JSON"), std::string::npos) << result.output;
}
} // namespace
