// libFuzzer driver for the table readers and the data check: the first byte picks a table of a
// private copy of the small test data set, the rest replaces that table's file, then the tables
// are loaded and checked as the game does at start-up. Any crash, hang or sanitizer report is a
// finding; reported problems are not.
//
// Seeds: scripts/fuzz-seeds.sh turns the shipped tables into a corpus (selector byte + file).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/DataChecker.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
// The tables a selector byte can pick, in a fixed order (the seed script uses the same list).
const char* const kTables[] = {"Data/Skill", "Data/SKill_Stats", "Data/PlayableChar", "Data/LV",
                               "Data/Ability", "Data/CharList", "Data/MonsterList", "Data/ExpDropInfo",
                               "Data/ItemDropInfo", "Data/ItemResInfo", "Data/Tutorial", "Data/LocalizeTable",
                               "Data/Stage/Stage01"};
constexpr std::size_t kTableCount = sizeof kTables / sizeof kTables[0];

struct Workspace {
    fs::path root;
    std::vector<std::string> originals;
    Workspace() {
        ef::Log::SetQuiet(true);
        const fs::path fixture = fs::path(EMBERFIELD_SOURCE_ASSETS).parent_path() / "tests/fixtures/data/minimal";
        char pattern[] = "/tmp/ef-fuzz-tables-XXXXXX";
        root = mkdtemp(pattern);
        fs::copy(fixture, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const char* table : kTables) {
            std::ifstream in(root / (std::string(table) + ".json"), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            originals.push_back(text.str());
        }
    }
    void Put(std::size_t table, const char* data, std::size_t size) {
        std::ofstream(root / (std::string(kTables[table]) + ".json"), std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
    }
};

Workspace& Space() {
    static Workspace* space = new Workspace();
    return *space;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Workspace& space = Space();
    const std::size_t table = data[0] % kTableCount;
    space.Put(table, reinterpret_cast<const char*>(data + 1), size - 1);
    TableManager tables;
    std::vector<std::string> errors;
    tables.Load(space.root, errors);
    (void)FindDataErrors(tables, space.root);
    space.Put(table, space.originals[table].data(), space.originals[table].size());
    return 0;
}
