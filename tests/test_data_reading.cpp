// The reading conventions of the data tables, value by value.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/JsonRead.h"
#include "data/SkillStatInfo.h"
#include "data/StageInfo.h"
#include "data/TutorialInfo.h"

using nlohmann::json;

namespace {

// Checks how single JSON values become text, numbers, booleans, lists and enumeration members, and
// then how whole records are read from them. In the JsonRead tests a tiny document with the key
// "k" is parsed and passed on with kPlace, which supplies the file and record that open an error
// message. Refusals go through FailureOf, which turns the thrown DataError into text so that the
// complete message can be compared. The last two tests build real records instead, for the key
// path inside nested errors and for the values that absent keys take.
const ReadPlace kPlace{"Data/Test.json", "REC_1", ""};

// A read that must fail: the message names file, record and key.
template <class Read>
std::string FailureOf(Read&& read) {
    // Only DataError is caught, so an exception of another type escapes to gtest and fails the
    // test instead of being compared as a message.
    try {
        read();
    } catch (const DataError& e) {
        return e.what();
    }
    // A read that wrongly succeeds ends here. The text matches no expected message, so the
    // comparison fails and shows what happened.
    return "(no error)";
}

struct TextCase {
    const char* doc;
    std::string expected;
};

// An absent key and a null differ here: the first gives an empty text, the second the four letters
// "null". Code that reads an optional id must therefore treat "null" as a value of its own.
TEST(DataReading, TextFieldsTakeTheValuesText) {
    const std::vector<TextCase> cases = {
        {R"({"k": "SKILL_AXE01"})", "SKILL_AXE01"},
        {R"({"k": null})", "null"},
        {R"({})", ""},
        {R"({"k": ""})", ""},
        {R"({"k": 1008})", "1008"},
        {R"({"k": -3})", "-3"},
        {R"({"k": 1.5})", "1.5"},
        {R"({"k": true})", "true"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonRead::Text(json::parse(c.doc), "k", kPlace), c.expected) << c.doc;
    EXPECT_EQ(FailureOf([] { JsonRead::Text(json::parse(R"({"k": [1]})"), "k", kPlace); }),
              "Data/Test.json: REC_1: k: expected a text, found an array");
}

struct NumberCase {
    const char* doc;
    float asFloat;
    int asInt;
};

// Int cuts the fraction off towards zero: 3.9 gives 3, -2.7 gives -2 and " -0.1 " gives 0. Strings
// may carry surrounding spaces, a leading plus or an exponent, while absent, null and empty values
// all read as zero.
TEST(DataReading, NumberFieldsAcceptNumbersAndDecimalStrings) {
    const std::vector<NumberCase> cases = {
        {R"({"k": 3})", 3.0f, 3},
        {R"({"k": 3.9})", 3.9f, 3},
        {R"({"k": -2.7})", -2.7f, -2},
        {R"({"k": "4.5"})", 4.5f, 4},
        {R"({"k": " -0.1 "})", -0.1f, 0},
        {R"({"k": "+7"})", 7.0f, 7},
        {R"({"k": "1e2"})", 100.0f, 100},
        {R"({})", 0.0f, 0},
        {R"({"k": null})", 0.0f, 0},
        {R"({"k": ""})", 0.0f, 0},
    };
    for (const auto& c : cases) {
        json doc = json::parse(c.doc);
        EXPECT_FLOAT_EQ(JsonRead::Float(doc, "k", kPlace), c.asFloat) << c.doc;
        EXPECT_EQ(JsonRead::Int(doc, "k", kPlace), c.asInt) << c.doc;
    }
}

// A string has to be a number as a whole: "12abc" is refused, not read as 12. "nan" is refused
// too, although common C parsers accept it, so it cannot slip into later arithmetic.
TEST(DataReading, NumberFieldsRefuseOtherValuesNamingTheKey) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {R"({"k": "lots"})", "Data/Test.json: REC_1: k: expected a number, found the text \"lots\""},
        {R"({"k": "12abc"})", "Data/Test.json: REC_1: k: expected a number, found the text \"12abc\""},
        {R"({"k": "nan"})", "Data/Test.json: REC_1: k: expected a number, found the text \"nan\""},
        {R"({"k": true})", "Data/Test.json: REC_1: k: expected a number, found a boolean"},
        {R"({"k": {"v": 1}})", "Data/Test.json: REC_1: k: expected a number, found an object"},
    };
    for (const auto& [text, message] : cases) {
        const char* doc = text;  // a lambda may not capture a structured binding before clang 16
        EXPECT_EQ(FailureOf([&] { JsonRead::Float(json::parse(doc), "k", kPlace); }), message) << doc;
    }
    // 1e12 is a valid JSON number, so Float's checks would let it pass. It is far above the int
    // maximum of 2147483647, and Int reports that instead of wrapping.
    EXPECT_EQ(FailureOf([] { JsonRead::Int(json::parse(R"({"k": 1e12})"), "k", kPlace); }),
              "Data/Test.json: REC_1: k: integer out of range");
}

// The words are accepted in more than one letter case ("true", "False"), and so are 1, 0 and "1".
// Absent and null count as false, but an unknown word such as "yes" is an error, not false.
TEST(DataReading, BooleanFields) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {R"({"k": true})", true},    {R"({"k": false})", false}, {R"({"k": 1})", true},
        {R"({"k": 0})", false},      {R"({"k": "true"})", true}, {R"({"k": "False"})", false},
        {R"({"k": "1"})", true},     {R"({})", false},           {R"({"k": null})", false},
    };
    for (const auto& [doc, expected] : cases) EXPECT_EQ(JsonRead::Bool(json::parse(doc), "k", kPlace), expected) << doc;
    EXPECT_EQ(FailureOf([] { JsonRead::Bool(json::parse(R"({"k": "yes"})"), "k", kPlace); }),
              "Data/Test.json: REC_1: k: expected true or false, found the text \"yes\"");
}

TEST(DataReading, TextListsAreAbsentUnlessAnArray) {
    using List = std::optional<std::vector<std::string>>;
    // An empty optional and an empty list are different answers: only [] gives a list without
    // entries. A lone string is not promoted to a list of one. Entries follow the text rule, so
    // null becomes "null" and 7 becomes "7".
    const std::vector<std::pair<const char*, List>> cases = {
        {R"({})", std::nullopt},
        {R"({"k": null})", std::nullopt},
        {R"({"k": "SKILL_A"})", std::nullopt},
        {R"({"k": []})", std::vector<std::string>{}},
        {R"({"k": ["SKILL_A", null, "null", 7]})", std::vector<std::string>{"SKILL_A", "null", "null", "7"}},
    };
    for (const auto& [doc, expected] : cases) EXPECT_EQ(JsonRead::TextList(json::parse(doc), "k", kPlace), expected) << doc;
}

TEST(DataReading, EnumerationsTakeTheExactMemberName) {
    EXPECT_EQ(JsonRead::Enum<PivotType>(json::parse(R"({"k": "Bottom"})"), "k", kPlace), PivotType::Bottom);
    EXPECT_EQ(JsonRead::Enum<ItemDropType>(json::parse(R"({"k": "Gold"})"), "k", kPlace), ItemDropType::Gold);
    EXPECT_EQ(JsonRead::Enum<Music>(json::parse(R"({"k": "StageBGM_05"})"), "k", kPlace), Music::StageBGM_05);

    EXPECT_EQ(FailureOf([] { JsonRead::Enum<PivotType>(json::parse(R"({"k": "center"})"), "k", kPlace); }),
              "Data/Test.json: REC_1: k: \"center\" is not one of \"Center\", \"Bottom\" or \"Top\"");
    // Enumerations have no default, unlike numbers and booleans: a missing key is an error. A null
    // goes through its text form and is then refused as an unknown name.
    EXPECT_EQ(FailureOf([] { JsonRead::Enum<ItemDropType>(json::parse(R"({})"), "k", kPlace); }),
              "Data/Test.json: REC_1: k: missing; expected one of \"All\" or \"Gold\"");
    EXPECT_EQ(FailureOf([] { JsonRead::Enum<ItemDropType>(json::parse(R"({"k": null})"), "k", kPlace); }),
              "Data/Test.json: REC_1: k: \"null\" is not one of \"All\" or \"Gold\"");
}

TEST(DataReading, NestedErrorsNameTheKeyPath) {
    // The first scenario is valid and the second holds the bad value, so the expected path has to
    // show the zero-based index 1 as well as the nested key.
    json stage = json::parse(R"({
        "StageID": "S1", "StageBGM": "StageBGM_01",
        "Scenario": [{"Params": 0}, {"Params": 30, "Affact": [{"Type": "HP", "Precent": "fast"}]}]
    })");
    EXPECT_EQ(FailureOf([&] { StageInfo(stage, ReadPlace{"Data/Stage/S1.json", "S1", ""}); }),
              "Data/Stage/S1.json: S1: Scenario[1].Affact[0].Precent: expected a number, found the text \"fast\"");

    json tutorial = json::parse(R"({"TutorialID": "T", "TextList": [{"Pivot": "Top", "Position": [1, 2]}]})");
    EXPECT_EQ(FailureOf([&] { TutorialInfo(tutorial, ReadPlace{"Data/Tutorial.json", "T", ""}); }),
              "Data/Tutorial.json: T: TextList[0].Position: expected an object, found an array");

    json list = json::parse(R"({"StageID": "S1", "StageBGM": "StageBGM_01", "MonsterList": [{"MonsterID": "A"}, 3]})");
    EXPECT_EQ(FailureOf([&] { StageInfo(list, ReadPlace{"Data/Stage/S1.json", "S1", ""}); }),
              "Data/Stage/S1.json: S1: MonsterList[1]: expected an object, found a number");
}

TEST(DataReading, RecordsReadMissingKeysAsDefaults) {
    SkillStatInfo stat(json::parse(R"({"ID": "NO_LV", "DAMAGE": "0.25"})"), kPlace);
    EXPECT_EQ(stat.LV, 0);
    EXPECT_FLOAT_EQ(stat.Damage, 0.25f);

    // A tile without "Precent" stays in the list with weight 0; it is neither dropped nor refused.
    StageResInfo res(json::parse(R"({"Tile": [{"ID": "Prefab/Tile/A"}, {"ID": "Prefab/Tile/B", "Precent": "2.5"}]})"), kPlace);
    ASSERT_EQ(res.TileInfo.size(), 2u);
    EXPECT_EQ(res.TileInfo[0].target, "Prefab/Tile/A");
    EXPECT_FLOAT_EQ(res.TileInfo[0].weight, 0.0f);
    EXPECT_FLOAT_EQ(res.TileInfo[1].weight, 2.5f);
    EXPECT_TRUE(res.GimmickList.empty());

    // A vector that gives only x gets y = 0, for Scale as well, so {"x": 2} reads as (2, 0) and
    // not as (2, 1).
    TutorialTextInfo step(json::parse(R"({"Pivot": "Center", "Scale": {"x": 2}})"), kPlace);
    EXPECT_EQ(step.Position, ef::Vector2(0, 0));
    EXPECT_EQ(step.Scale, ef::Vector2(2, 0));
    EXPECT_FALSE(step.IsLobby());
}

} // namespace
