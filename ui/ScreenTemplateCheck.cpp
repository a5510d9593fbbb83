/*
 * Walks the popup and page entries of ResManager and tests each template file on disk without
 * building the screen. FindScreenTemplateProblems passes each entry to Check, which appends to one
 * shared list; ReportScreenTemplateProblems prints that list and turns it into an exit code.
 */
#include "ui/ScreenTemplateCheck.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "app/ResManager.h"
#include "engine/core/Registry.h"
#include "ui/UIBase.h"

namespace fs = std::filesystem;

namespace {
// The template's root lists a component whose type is a screen.
bool RootIsScreen(const nlohmann::json& tmpl) {
    // Without a registered UIBase there is nothing to compare with, so the answer is false for any
    // template.
    const ef::TypeInfo* screen = ef::TypeRegistry::Get().Find(typeid(UIBase));
    auto components = tmpl.find("components");
    if (!screen || components == tmpl.end() || !components->is_array()) return false;
    for (const auto& c : *components) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const ef::TypeInfo* type = ef::TypeRegistry::Get().Find(c["type"].get<std::string>());
        // IsA also accepts types derived from UIBase; unknown type names and malformed entries are
        // passed over, not reported.
        if (type && type->IsA(screen)) return true;
    }
    return false;
}

// Stops at the first problem found, so an entry adds at most one record.
void Check(const fs::path& assetsDir, const std::string& name, const std::string& path, const char* kind,
           std::vector<ScreenTemplateProblem>& out) {
    if (path.empty()) {
        out.push_back({name, kind, path, "registered without a template path"});
        return;
    }
    // Registered paths carry no extension: "Popup/X" is read from assetsDir/Popup/X.json.
    const fs::path file = assetsDir / (path + ".json");
    std::ifstream in(file);
    if (!in) {
        out.push_back({name, kind, path, "the template is missing"});
        return;
    }
    // The false argument turns parse exceptions off; broken JSON comes back as a discarded value,
    // tested next.
    nlohmann::json tmpl = nlohmann::json::parse(in, nullptr, false);
    if (tmpl.is_discarded() || !tmpl.is_object()) {
        out.push_back({name, kind, path, "the template is not a JSON object"});
        return;
    }
    if (!RootIsScreen(tmpl)) out.push_back({name, kind, path, "the template's root carries no screen component"});
}
} // namespace

std::vector<ScreenTemplateProblem> FindScreenTemplateProblems(const fs::path& assetsDir) {
    ResManager* res = ResManager::Instance();
    // Init comes before the entries are read.
    res->Init();
    std::vector<ScreenTemplateProblem> problems;
    for (const auto& [name, path] : res->PopupEntries()) Check(assetsDir, name, path, "popup", problems);
    for (const auto& [name, path] : res->PageEntries()) Check(assetsDir, name, path, "page", problems);
    return problems;
}

int ReportScreenTemplateProblems(const fs::path& assetsDir, bool strict, std::ostream& out) {
    const auto problems = FindScreenTemplateProblems(assetsDir);
    for (const ScreenTemplateProblem& p : problems)
        out << (strict ? "error: " : "warning: ") << "assets/" << p.path << ".json: " << p.kind << " \"" << p.screen << "\": " << p.problem
            << "\n";
    // Without strict the result stays 0 even when warnings were printed.
    return strict && !problems.empty() ? 1 : 0;
}
