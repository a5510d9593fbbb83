// Language choice and text lookup.
#include <gtest/gtest.h>

#include <string>

#include "data/StringConstants.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/core/World.h"
#include "test_data_fixture.h"

using data_test::DataFixture;
using data_test::Joined;
using nlohmann::json;

namespace {

// Checks how a language code selects a column of the text table and how texts are then found by
// row number. SetUp opens a preference store inside the temporary folder, adds a row and only then
// loads the tables, since later edits to the files would not be seen. StringTableInit sets the
// language and stores the code, and GetString reads the column of the current language. Language
// and store are shared by the whole process, so TearDown closes the one and puts the other back to
// Korean.
class DataStrings : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::Prefs::Open(fixture.Root() / "prefs.db");
        fixture.Edit("Data/LocalizeTable", [](json& rows) {
            rows.push_back({{"No", 700}, {"KOR", "K"}, {"ENG", "E"}, {"JAP", "J"}}); // no "TH"
        });
        std::vector<std::string> errors;
        ASSERT_TRUE(tables.Load(fixture.Root(), errors)) << Joined(errors);
    }
    void TearDown() override {
        ef::Prefs::Close();
        StringConstants::localizeType = LocalizeType::KOR;
    }

    DataFixture fixture;
    TableManager tables;
};

TEST_F(DataStrings, SystemLanguageChoosesTheTableLanguageAndIsStored) {
    struct Case {
        int code;
        LocalizeType type;
    };
    // Codes 10 and 0 both end up as English, yet the store keeps the code itself and not the
    // resulting language.
    const Case cases[] = {{22, LocalizeType::ENG}, {23, LocalizeType::KOR}, {36, LocalizeType::THAI},
                          {10, LocalizeType::ENG}, {0, LocalizeType::ENG}};
    for (const Case& c : cases) {
        StringConstants::StringTableInit(c.code);
        EXPECT_EQ(StringConstants::GetLocalizeType(), c.type) << c.code;
        // The fallback 42 is not among the codes above, so a missing write cannot pass as a stored
        // value.
        EXPECT_EQ(ef::Prefs::GetInt("Language", 42), c.code) << c.code;
    }
}

TEST_F(DataStrings, ChoiceSurvivesARestart) {
    StringConstants::StringTableInit(36);
    ef::Prefs::Close(); // saved at once by the choice, not by this close
    ef::Prefs::Open(fixture.Root() / "prefs.db");
    EXPECT_EQ(ef::Prefs::GetInt("Language", 42), 36);
}

TEST_F(DataStrings, UnknownLanguageCodeIsNotStoredOverTheDefault) {
    StringConstants::StringTableInit(42);
    EXPECT_EQ(StringConstants::GetLocalizeType(), LocalizeType::ENG);
    // 42 selects English like other codes, but unlike 0 or 10 it leaves no key behind.
    EXPECT_FALSE(ef::Prefs::HasKey("Language"));
}

TEST_F(DataStrings, TextsComeFromTheCurrentLanguagesColumn) {
    struct Case {
        LocalizeType type;
        int id;
        std::string text;
    };
    // A language value outside the named ones, here 9, falls back to the English column. An empty
    // cell does not.
    const Case cases[] = {
        {LocalizeType::ENG, 900, "Buy hero"},
        {LocalizeType::KOR, 900, "K Buy hero"},
        {LocalizeType::THAI, 900, "T Buy hero"},
        {LocalizeType::JAP, 900, "J Buy hero"},
        {LocalizeType::CHA, 900, "C Buy hero"},
        {LocalizeType::THAI, 700, ""}, // a missing "TH" is an empty text, not the English one
        {LocalizeType::KOR, 700, "K"},
        {LocalizeType::ENG, 123456, ""}, // no such row
        {static_cast<LocalizeType>(9), 900, "Buy hero"},
    };
    for (const Case& c : cases) {
        StringConstants::localizeType = c.type;
        EXPECT_EQ(StringConstants::GetString(c.id, tables), c.text) << static_cast<int>(c.type) << " " << c.id;
    }
}

TEST_F(DataStrings, TheGamesLookupGoesThroughTheOneTableManager) {
    TableManager* shared = TableManager::Instance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(TableManager::Instance(), shared);
    std::vector<std::string> errors;
    ASSERT_TRUE(shared->Load(fixture.Root(), errors)) << Joined(errors);
    StringConstants::localizeType = LocalizeType::THAI;
    // This overload takes no manager and finds the shared one itself, which is why that one had to
    // be loaded first.
    EXPECT_EQ(StringConstants::GetString(903), "T Reset");
    // The shared manager is not owned by the test, so it is destroyed by hand; its tables would
    // otherwise outlast the fixture's folder.
    ef::World::Get().DestroyImmediate(shared->gameObject());
}

// Before loading, a lookup throws; after loading, an unknown row gives an empty text. The two
// cases stay distinguishable.
TEST(DataStringsBeforeLoad, LookupFailsUntilTheTablesAreLoaded) {
    TableManager empty;
    try {
        StringConstants::GetString(900, empty);
        FAIL() << "no error before loading";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed Get LocalizeDataInfo");
    }
}

} // namespace
