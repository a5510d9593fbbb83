// The layers of the tree, read from its #include lines: the engine never includes the game; the
// backbone (app/ outside app/root/) includes only the engine and data; and no two game folders
// include each other's headers from their headers, however long the way round.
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
// What the backbone must never reach up into.
const char* const kAboveBackbone[] = {"app/root", "hero", "stage", "skills", "ui", "services"};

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

// One line per include that breaks the layers, naming the file, the line and the include.
std::vector<std::string> FindLayeringProblems(const fs::path& root) {
    std::vector<std::string> problems;
    // Folder to folder through headers, with the first include that makes each step.
    std::map<std::string, std::map<std::string, Include>> headerEdges;
    for (const Include& inc : ReadIncludes(root)) {
        const std::string from = FolderOf(inc.file), to = FolderOf(inc.target);
        if (to.empty() || from == to) continue;
        if (from == "engine") {
            problems.push_back(Where(inc) + ": the engine includes the game (" + to + "/)");
            continue;
        }
        if (from == "app" &&
            std::find(std::begin(kAboveBackbone), std::end(kAboveBackbone), to) != std::end(kAboveBackbone))
            problems.push_back(Where(inc) + ": the backbone (app/ outside app/root/) includes " + to + "/");
        if (IsHeader(inc.file) && to != "engine") headerEdges[from].emplace(to, inc);
    }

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
        std::vector<std::string> expected; // each must appear in one problem line; none when empty
    };
    const Case cases[] = {
        {"the backbone reaches up into the screens",
         {{"app/ResManager.cpp", "#include \"app/ResManager.h\"\n#include \"ui/UIBase.h\"\n"}},
         {"app/ResManager.cpp:2: #include \"ui/UIBase.h\": the backbone (app/ outside app/root/) includes ui/"}},
        {"the backbone reaches up into the root",
         {{"app/ObjectPool.cpp", "  #  include \"app/root/APP.h\"\n"}},
         {"app/ObjectPool.cpp:1: #include \"app/root/APP.h\": the backbone (app/ outside app/root/) includes app/root/"}},
        {"the engine includes the game",
         {{"engine/core/World.h", "#pragma once\n#include \"engine/core/Object.h\"\n#include \"stage/Enemy.h\"\n"}},
         {"engine/core/World.h:3: #include \"stage/Enemy.h\": the engine includes the game (stage/)"}},
        {"two folders through headers",
         {{"app/Sounds.h", "#include \"data/DataEnums.h\"\n"}, {"data/TableManager.h", "#include \"app/QXSingleton.h\"\n"}},
         {"folders include each other through headers: app -> data -> app (app/Sounds.h:1: #include "
          "\"data/DataEnums.h\"; data/TableManager.h:1: #include \"app/QXSingleton.h\")"}},
        {"three folders round, sub-folders of ui included",
         {{"hero/Player.h", "#include \"stage/Character.h\"\n"},
          {"stage/Character.h", "#include \"ui/run/HpBar.h\"\n"},
          {"ui/run/HpBar.h", "#include \"hero/HeroHealth.h\"\n"}},
         {"folders include each other through headers: hero -> stage -> ui -> hero (hero/Player.h:1",
          "ui/run/HpBar.h:1: #include \"hero/HeroHealth.h\")"}},
        {"sources may include upwards, headers may include down",
         {{"stage/Exp.cpp", "#include \"app/root/APP.h\"\n#include \"hero/Player.h\"\n"},
          {"hero/Player.h", "#include \"stage/Character.h\"\n#include \"app/QXSingleton.h\"\n"},
          {"app/root/APP.h", "#include \"data/StageInfo.h\"\n#include \"app/Multicast.h\"\n"},
          {"app/QXSingleton.h", "#include \"engine/core/Object.h\"\n"},
          {"data/Sounds.h", "#include \"data/DataEnums.h\"\n"}},
         {}},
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
        else EXPECT_EQ(problems.size(), 1u) << Joined(problems);
        for (const std::string& e : c.expected)
            EXPECT_NE(Joined(problems).find(e), std::string::npos) << "wanted: " << e << "\ngot:\n" << Joined(problems);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
}
