// The layers of the tree, read from its #include lines, headers and sources alike: every file includes
// only its own layer and the layers below it (root > ui > hero and skills > field > data, services > backbone
// > engine),
// except the lines listed in cmake/layer-exceptions.txt, and no two game folders include each
// other's headers from their headers, however long the way round. The build enforces the same
// layers (cmake/Layers.cmake); this names every file and line at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <queue>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "test_environment.h"

namespace fs = std::filesystem;

namespace {

// The game's folders as the layers see them: app/root/ is a folder of its own, ui/'s sub-folders
// belong to ui/.
const char* const kGameFolders[] = {"app/root", "app", "data", "hero", "stage", "skills", "ui", "services"};

// The layers, bottom up, as cmake/Layers.cmake builds them; each stands on the ones it names.
struct Layer {
    const char* name;
    const char* what; // for messages
    std::vector<std::string> folders;
    std::vector<std::string> below;
};
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> layers = {
        {"engine", "the engine", {"engine"}, {}},
        {"backbone", "the backbone (app/ outside app/root/)", {"app"}, {"engine"}},
        {"data", "data/", {"data"}, {"backbone"}},
        {"services", "services/", {"services"}, {"backbone"}},
        {"field", "the field (stage/)", {"stage"}, {"data", "services"}},
        {"hero", "the hero and its skills (hero/, skills/)", {"hero", "skills"}, {"field"}},
        {"ui", "ui/", {"ui"}, {"hero"}},
        {"root", "the application root (app/root/)", {"app/root"}, {"ui"}},
    };
    return layers;
}

const Layer* LayerOfFolder(const std::string& folder) {
    for (const Layer& l : Layers())
        if (std::find(l.folders.begin(), l.folders.end(), folder) != l.folders.end()) return &l;
    return nullptr;
}

// The layers a layer stands on, however far down.
std::set<std::string> LayersBelow(const Layer& layer) {
    std::set<std::string> out;
    std::vector<std::string> open = layer.below;
    while (!open.empty()) {
        const std::string name = open.back();
        open.pop_back();
        if (!out.insert(name).second) continue;
        for (const Layer& l : Layers())
            if (l.name == name) open.insert(open.end(), l.below.begin(), l.below.end());
    }
    return out;
}

// A line of cmake/layer-exceptions.txt: a source file that may still include a header up the layers.
struct Exception {
    int line = 0;
    std::string file, include, reason;
};
const char* const kExceptionsFile = "cmake/layer-exceptions.txt";

struct Include {
    std::string file;   // relative to the tree, e.g. "app/ResManager.cpp"
    int line = 0;
    std::string target; // as written, e.g. "ui/UIBase.h"
};

std::string Where(const Include& inc) {
    return inc.file + ":" + std::to_string(inc.line) + ": #include \"" + inc.target + "\"";
}

bool IsHeader(const std::string& path) {
    const std::string ext = fs::path(path).extension().string();
    return ext == ".h" || ext == ".hpp";
}

// The game folder a path lies in, the engine as "engine", or "" for anything else.
std::string FolderOf(const std::string& path) {
    if (path.rfind("engine/", 0) == 0) return "engine";
    for (const char* folder : kGameFolders)
        if (path.rfind(std::string(folder) + "/", 0) == 0) return folder;
    return {};
}

// Every quoted include of the sources under the engine and the game folders.
std::vector<Include> ReadIncludes(const fs::path& root) {
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> out;
    for (const char* top : {"engine", "app", "data", "hero", "stage", "skills", "ui", "services"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".hpp" && ext != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::string text;
            int number = 0;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            while (std::getline(in, text)) {
                ++number;
                std::smatch m;
                if (std::regex_search(text, m, includeLine)) out.push_back({file, number, m[1].str()});
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const Include& a, const Include& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    return out;
}

// The exception lines (comments and blank lines skipped); a line that is not FILE INCLUDE REASON,
// or names a header, is a problem of its own.
std::vector<Exception> ReadExceptions(const fs::path& root, std::vector<std::string>& problems) {
    std::vector<Exception> out;
    std::ifstream in(root / kExceptionsFile);
    std::string text;
    int number = 0;
    static const std::regex entry(R"re(^(\S+)\s+(\S+)\s+(\S.*)$)re");
    while (std::getline(in, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        const std::string where = std::string(kExceptionsFile) + ":" + std::to_string(number) + ": ";
        std::smatch m;
        if (!std::regex_match(text, m, entry)) {
            problems.push_back(where + "'" + text + "' is not FILE INCLUDE REASON");
            continue;
        }
        if (IsHeader(m[1].str())) {
            problems.push_back(where + m[1].str() + " is a header: only .cpp files can be listed, a header's "
                               "includes reach every file that includes it");
            continue;
        }
        out.push_back({number, m[1].str(), m[2].str(), m[3].str()});
    }
    return out;
}

// One line per include that breaks the layers, naming the file, the line and the include.
std::vector<std::string> FindLayeringProblems(const fs::path& root) {
    std::vector<std::string> problems;
    std::vector<Exception> exceptions = ReadExceptions(root, problems);
    std::vector<bool> used(exceptions.size(), false);
    // Folder to folder through headers, with the first include that makes each step.
    std::map<std::string, std::map<std::string, Include>> headerEdges;
    for (const Include& inc : ReadIncludes(root)) {
        // The build's layers show headers under their names from the tree's root; a path relative to
        // the including file ("../ui/X.h", or "root/APP.h" from app/) would reach past them.
        if (FolderOf(inc.target).empty() || inc.target.find("./") != std::string::npos) {
            problems.push_back(Where(inc) + ": names its header relative to the file or outside the layers; write it from the tree's root");
            continue;
        }
        const std::string from = FolderOf(inc.file), to = FolderOf(inc.target);
        if (to.empty() || from == to) continue;
        const Layer* fromLayer = LayerOfFolder(from);
        const Layer* toLayer = LayerOfFolder(to);
        if (fromLayer && toLayer && fromLayer != toLayer && !LayersBelow(*fromLayer).count(toLayer->name)) {
            const auto listed = std::find_if(exceptions.begin(), exceptions.end(), [&](const Exception& e) {
                return e.file == inc.file && e.include == inc.target;
            });
            if (listed != exceptions.end()) {
                used[listed - exceptions.begin()] = true;
            } else if (fromLayer->name == std::string("engine")) {
                problems.push_back(Where(inc) + ": the engine includes the game (" + to + "/)");
            } else {
                const bool beside = LayersBelow(*toLayer).count(fromLayer->name) == 0;
                problems.push_back(Where(inc) + ": " + fromLayer->what + " includes " + to + "/, a layer " +
                                   (beside ? "beside" : "above") + " it");
            }
        }
        if (IsHeader(inc.file) && to != "engine") headerEdges[from].emplace(to, inc);
    }
    for (std::size_t i = 0; i < exceptions.size(); ++i)
        if (!used[i])
            problems.push_back(std::string(kExceptionsFile) + ":" + std::to_string(exceptions[i].line) + ": " +
                               exceptions[i].file + " no longer includes " + exceptions[i].include +
                               " against the layers: remove the line");

    // A cycle is reported once, from its first folder in name order, as the shortest way round.
    std::set<std::string> reported;
    for (const auto& [start, _] : headerEdges) {
        std::map<std::string, std::string> cameFrom;
        std::queue<std::string> open;
        for (const auto& [next, inc] : headerEdges[start])
            if (next > start && !cameFrom.count(next)) cameFrom[next] = start, open.push(next);
        std::string last;
        while (!open.empty() && last.empty()) {
            const std::string at = open.front();
            open.pop();
            for (const auto& [next, inc] : headerEdges[at]) {
                if (next == start) { last = at; break; }
                if (next > start && !cameFrom.count(next)) cameFrom[next] = at, open.push(next);
            }
        }
        if (last.empty()) continue;
        std::vector<std::string> path{start};
        for (std::string at = last; at != start; at = cameFrom[at]) path.insert(path.begin() + 1, at);
        path.push_back(start);
        std::string line = "folders include each other through headers:";
        for (std::size_t i = 0; i + 1 < path.size(); ++i) line += (i ? " -> " : " ") + path[i];
        line += " -> " + start + " (";
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            line += (i ? "; " : "") + Where(headerEdges[path[i]].at(path[i + 1]));
        line += ")";
        if (reported.insert(line).second) problems.push_back(line);
    }
    return problems;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

fs::path SourceRoot() { return fs::path(EMBERFIELD_SOURCE_ASSETS).parent_path(); }

} // namespace

TEST(IncludeLayeringTest, TheTreeKeepsItsLayers) {
    ASSERT_TRUE(fs::is_directory(SourceRoot() / "app" / "root")) << SourceRoot();
    const std::vector<Include> includes = ReadIncludes(SourceRoot());
    ASSERT_FALSE(includes.empty()) << "no includes read under " << SourceRoot();
    const std::vector<std::string> problems = FindLayeringProblems(SourceRoot());
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// The check itself, on small trees that each break one rule: it must name the file and include.
TEST(IncludeLayeringTest, EachBrokenRuleIsNamedWithItsFileAndInclude) {
    struct Source {
        const char* file;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Source> sources;
        std::vector<std::string> expected; // each must appear in a problem line; none when empty
        std::size_t problems = 1;          // lines wanted when `expected` is not empty
    };
    const Case cases[] = {
        {"the backbone reaches up into the screens",
         {{"app/ResManager.cpp", "#include \"app/ResManager.h\"\n#include \"ui/UIBase.h\"\n"}},
         {"app/ResManager.cpp:2: #include \"ui/UIBase.h\": the backbone (app/ outside app/root/) includes ui/, a layer above it"}},
        {"the backbone reaches up into the root",
         {{"app/ObjectPool.cpp", "  #  include \"app/root/APP.h\"\n"}},
         {"app/ObjectPool.cpp:1: #include \"app/root/APP.h\": the backbone (app/ outside app/root/) includes app/root/, a layer above it"}},
        {"the backbone reaches up into the tables",
         {{"app/Sounds.h", "#pragma once\n#include \"data/DataEnums.h\"\n"}},
         {"app/Sounds.h:2: #include \"data/DataEnums.h\": the backbone (app/ outside app/root/) includes data/, a layer above it"}},
        {"the engine includes the game",
         {{"engine/core/World.h", "#pragma once\n#include \"engine/core/Object.h\"\n#include \"stage/Enemy.h\"\n"}},
         {"engine/core/World.h:3: #include \"stage/Enemy.h\": the engine includes the game (stage/)"}},
        {"a run source opens a screen",
         {{"stage/Enemy.cpp", "#include \"stage/Enemy.h\"\n#include \"ui/UIManager.h\"\n"}},
         {"stage/Enemy.cpp:2: #include \"ui/UIManager.h\": the field (stage/) includes ui/, a layer above it"}},
        {"the field reaches for the hero",
         {{"stage/Exp.cpp", "#include \"hero/Player.h\"\n"}},
         {"stage/Exp.cpp:1: #include \"hero/Player.h\": the field (stage/) includes hero/, a layer above it"}},
        {"a screen source reaches the root",
         {{"ui/run/SkillPopup.cpp", "#include \"app/root/APP.h\"\n"}},
         {"ui/run/SkillPopup.cpp:1: #include \"app/root/APP.h\": ui/ includes app/root/, a layer above it"}},
        {"the tables include a service beside them",
         {{"data/StageInfo.cpp", "#include \"services/Ads.h\"\n"}},
         {"data/StageInfo.cpp:1: #include \"services/Ads.h\": data/ includes services/, a layer beside it"}},
        {"a header relative to the file",
         {{"stage/Exp.cpp", "#include \"../ui/UIManager.h\"\n"}},
         {"stage/Exp.cpp:1: #include \"../ui/UIManager.h\": names its header relative to the file"}},
        {"a header beside the file's folder",
         {{"app/ObjectPool.cpp", "#include \"root/APP.h\"\n"}},
         {"app/ObjectPool.cpp:1: #include \"root/APP.h\": names its header relative to the file"}},
        {"two folders through headers",
         {{"hero/Player.h", "#include \"skills/BaseSkill.h\"\n"}, {"skills/BaseSkill.h", "#include \"hero/HeroHealth.h\"\n"}},
         {"folders include each other through headers: hero -> skills -> hero (hero/Player.h:1: #include "
          "\"skills/BaseSkill.h\"; skills/BaseSkill.h:1: #include \"hero/HeroHealth.h\")"}},
        {"three folders round, through a sub-folder",
         {{"hero/Player.h", "#include \"stage/Character.h\"\n"},
          {"stage/Character.h", "#include \"skills/run/Slots.h\"\n"},
          {"skills/run/Slots.h", "#include \"hero/HeroHealth.h\"\n"}},
         {"folders include each other through headers: hero -> stage -> skills -> hero",
          "skills/run/Slots.h:1: #include \"hero/HeroHealth.h\"",
          "stage/Character.h:1: #include \"skills/run/Slots.h\": the field (stage/) includes skills/, a layer above it"},
         2},
        {"a listed source includes upwards, headers and sources include down",
         {{"cmake/layer-exceptions.txt", "# why\n\nstage/Exp.cpp app/root/APP.h the pickup sound through APP\n"},
          {"stage/Exp.cpp", "#include \"app/root/APP.h\"\n#include \"data/Sounds.h\"\n"},
          {"hero/Player.h", "#include \"stage/Character.h\"\n#include \"app/QXSingleton.h\"\n#include \"data/Sounds.h\"\n"},
          {"app/root/APP.h", "#include \"ui/UIManager.h\"\n#include \"data/StageInfo.h\"\n#include \"app/Multicast.h\"\n"},
          {"ui/UIManager.h", "#include \"services/Ads.h\"\n#include \"skills/SkillManager.h\"\n"},
          {"app/QXSingleton.h", "#include \"engine/core/Object.h\"\n"},
          {"data/Sounds.h", "#include \"data/DataEnums.h\"\n#include \"app/QXUtility.h\"\n"}},
         {}},
        {"a listed include that is gone",
         {{"cmake/layer-exceptions.txt", "stage/Exp.cpp app/root/APP.h the pickup sound through APP\n"},
          {"stage/Exp.cpp", "#include \"stage/Exp.h\"\n"}},
         {"cmake/layer-exceptions.txt:1: stage/Exp.cpp no longer includes app/root/APP.h against the layers: remove the line"}},
        {"a listed include that runs down",
         {{"cmake/layer-exceptions.txt", "stage/Exp.cpp data/Sounds.h no reason needed\n"},
          {"stage/Exp.cpp", "#include \"data/Sounds.h\"\n"}},
         {"cmake/layer-exceptions.txt:1: stage/Exp.cpp no longer includes data/Sounds.h"}},
        {"a header cannot be listed, and a line needs its reason",
         {{"cmake/layer-exceptions.txt", "stage/Enemy.h ui/UIManager.h opens screens\nstage/Exp.cpp app/root/APP.h\n"},
          {"stage/Enemy.h", "#include \"ui/UIManager.h\"\n"},
          {"stage/Exp.cpp", "#include \"app/root/APP.h\"\n"}},
         {"cmake/layer-exceptions.txt:1: stage/Enemy.h is a header: only .cpp files can be listed",
          "stage/Enemy.h:1: #include \"ui/UIManager.h\": the field (stage/) includes ui/, a layer above it",
          "cmake/layer-exceptions.txt:2: 'stage/Exp.cpp app/root/APP.h' is not FILE INCLUDE REASON",
          "stage/Exp.cpp:1: #include \"app/root/APP.h\": the field (stage/) includes app/root/"},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = test_env::UniqueTempPath("layering");
        for (const Source& s : c.sources) {
            fs::create_directories((root / s.file).parent_path());
            std::ofstream(root / s.file) << s.text;
        }
        const std::vector<std::string> problems = FindLayeringProblems(root);
        if (c.expected.empty()) EXPECT_TRUE(problems.empty()) << Joined(problems);
        else EXPECT_EQ(problems.size(), c.problems) << Joined(problems);
        for (const std::string& e : c.expected)
            EXPECT_NE(Joined(problems).find(e), std::string::npos) << "wanted: " << e << "\ngot:\n" << Joined(problems);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
}
