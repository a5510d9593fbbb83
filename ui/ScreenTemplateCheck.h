#pragma once
// Checks the UI manager's screen registry against an assets folder: every registered page and popup
// name must have a template file whose root carries a screen. `--check-data` prints what is missing
// (an error with --strict, a warning otherwise).
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

struct ScreenTemplateProblem {
    std::string screen;   // registry name
    std::string kind;     // "popup" or "page"
    std::string path;     // template path, as registered
    std::string problem;  // what is wrong
};

// The registered screens (from ResManager's registry) whose template is missing or is no screen.
std::vector<ScreenTemplateProblem> FindScreenTemplateProblems(const std::filesystem::path& assetsDir);
// Prints one line per problem ("error: assets/Popup/X.json: screen \"X\": ..." or "warning: ...").
// Returns 1 when strict and anything is wrong, otherwise 0.
int ReportScreenTemplateProblems(const std::filesystem::path& assetsDir, bool strict, std::ostream& out);
