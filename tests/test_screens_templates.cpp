// Every screen name the UI manager registers has a template whose root is a screen, and
// `--check-data --strict` names those that do not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "ui/ScreenTemplateCheck.h"

namespace {

namespace fs = std::filesystem;

// Checks the shipped assets and adds one failure for each problem, so a single run names every
// faulty screen instead of stopping at the first.
TEST(ScreenTemplates, EveryRegisteredScreenOfTheGameHasATemplate) {
    const auto problems = FindScreenTemplateProblems(EMBERFIELD_SOURCE_ASSETS);
    for (const ScreenTemplateProblem& p : problems) ADD_FAILURE() << p.screen << " (" << p.path << "): " << p.problem;
}

TEST(ScreenTemplates, AMissingOrBrokenTemplateIsReportedAndFailsOnlyStrict) {
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/ef-screens-XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    fs::create_directories(dir / "Popup");
    fs::create_directories(dir / "Page");
    // Every screen present and sound except two: one missing, one whose root is no screen.
    for (const auto& e : fs::directory_iterator(fs::path(EMBERFIELD_SOURCE_ASSETS) / "Popup")) fs::copy(e.path(), dir / "Popup");
    for (const auto& e : fs::directory_iterator(fs::path(EMBERFIELD_SOURCE_ASSETS) / "Page")) fs::copy(e.path(), dir / "Page");
    fs::remove(dir / "Popup" / "TraitsPopup.json");
    // The root has a UIPanel but no screen component. The stream is a temporary, so the file is
    // written out and closed at the end of this statement, before the check reads it.
    std::ofstream(dir / "Popup" / "EnoughGoldPopup.json") << R"({"name": "EnoughGoldPopup", "components": [{"type": "UIPanel"}]})";

    const auto problems = FindScreenTemplateProblems(dir);
    // Exactly two, so the copied templates must give no problems of their own. The assertion also
    // guards the two indexed reads that follow.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].screen, "EnoughGoldPopup");
    EXPECT_EQ(problems[0].problem, "the template's root carries no screen component");
    EXPECT_EQ(problems[1].screen, "TraitsPopup");
    EXPECT_EQ(problems[1].problem, "the template is missing");

    std::ostringstream strict, lenient;
    // The same two problems give the result 1 in strict mode and 0 otherwise; only the result and
    // the word before each line differ.
    EXPECT_EQ(ReportScreenTemplateProblems(dir, true, strict), 1);
    EXPECT_EQ(ReportScreenTemplateProblems(dir, false, lenient), 0);
    // The reported path starts with assets/ although the folder checked is a temporary one, so the
    // message does not depend on where the assets lie.
    EXPECT_NE(strict.str().find("error: assets/Popup/TraitsPopup.json: popup \"TraitsPopup\": the template is missing"), std::string::npos)
        << strict.str();
    EXPECT_NE(lenient.str().find("warning: assets/Popup/TraitsPopup.json"), std::string::npos) << lenient.str();
    fs::remove_all(dir);
}

} // namespace
