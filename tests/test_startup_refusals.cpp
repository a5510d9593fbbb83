// Content that would break every run is refused when the game starts (and by --check-data
// --strict), with the file, the record, the key and the bound in the message. Real starts of the
// game on a copy of the shipped assets with one file changed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Paths.h"
#include "test_environment.h"

namespace {
namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, not an error, so a missing output file shows
// up as a failed search for the message.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped assets seen through links, with the given files (relative paths) replaced.
fs::path MirrorAssets(const fs::path& root, const std::map<std::string, std::string>& replaced) {
    const fs::path shipped = ef::Paths::AssetsDir();
    const fs::path assets = root / "assets";
    // Folders on the way to a replaced file are real folders; everything else is a link.
    std::map<fs::path, bool> real;
    // Walks up from each file to the top: "Data/Skill.json" marks "Data", and the empty path after
    // it ends the loop.
    for (const auto& [file, text] : replaced)
        for (fs::path p = fs::path(file).parent_path(); !p.empty(); p = p.parent_path()) real[p] = true;
    // The lambda receives itself as an argument because it can't name itself while its own type is
    // still being deduced.
    auto mirror = [&](auto& self, const fs::path& rel) -> void {
        fs::create_directories(assets / rel);
        for (const auto& e : fs::directory_iterator(shipped / rel)) {
            const fs::path child = rel / e.path().filename();
            // A replaced file must get no link here, or the write below would go through the link
            // and change the shipped asset.
            if (real.count(child)) self(self, child);
            else if (!replaced.count(child.generic_string())) fs::create_symlink(e.path(), assets / child);
        }
    };
    mirror(mirror, fs::path());
    // Runs after the mirror, which has made the folders; each temporary stream closes at the end
    // of its statement, so the text is on disk before the game starts.
    for (const auto& [file, text] : replaced) std::ofstream(assets / file, std::ios::binary) << text;
    return assets;
}

// The exit code, or -1 when the program did not exit by itself, with stdout and stderr together.
struct Outcome {
    int status;
    std::string said;
};

Outcome RunWith(const fs::path& assets, const fs::path& dir, const std::string& args) {
    const fs::path err = dir / "out.txt";
    // The shell parses this line, so the paths go in unquoted and must hold no spaces; 2>&1 has to
    // follow the file redirection for both streams to land there.
    const std::string cmd = "EMBERFIELD_ASSETS=" + assets.string() + " " + EMBERFIELD_BINARY + " " + args + " >" + err.string() + " 2>&1";
    const int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(err)};
}

// Sets one BASIC_INFO number in the rows with this id and keeps the key order; an unknown id
// returns the table unchanged in content. A value of 0 is stored as 0.0, yet the expected message
// prints it as 0.
std::string SkillTableWith(const char* skill, const char* key, double value) {
    nlohmann::ordered_json rows = nlohmann::ordered_json::parse(ReadFile(ef::Paths::AssetsDir() / "Data/Skill.json"));
    for (auto& row : rows)
        if (row["SKILLID"] == skill) row["BASIC_INFO"][key] = value;
    return rows.dump(2);
}

} // namespace

TEST(StartupRefusals, WhatBreaksEveryRunStopsTheStartWithFileRecordKeyAndBound) {
    // The keys of files are relative to the assets folder, in the form MirrorAssets compares them.
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string message;
    };
    const Case cases[] = {
        {"cool time 0", {{"Data/Skill.json", SkillTableWith("SKILL_DAGGER01", "COOLTIME", 0)}},
         "Data/Skill.json: SKILL_DAGGER01: BASIC_INFO.COOLTIME: 0 is outside the sane range [0.1, 600] of a cool time in seconds"},
        {"scale -3", {{"Data/Skill.json", SkillTableWith("SKILL_AXE01", "SCALE", -3)}},
         "Data/Skill.json: SKILL_AXE01: BASIC_INFO.SCALE: -3 is outside the sane range [0, 20] of a size factor"},
        {"search range -5", {{"Data/Skill.json", SkillTableWith("SKILL_SEARCHRANGEUP", "SEARCHRANGE", -5)}},
         "Data/Skill.json: SKILL_SEARCHRANGEUP: BASIC_INFO.SEARCHRANGE: -5 is outside the sane range [-0.9, 10]"},
        {"the run's page as {}", {{"Page/InGamePopup.json", "{}"}},
         "assets/Page/InGamePopup.json: page \"InGamePopup\": the template's root carries no screen component"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = test_env::UniqueTempPath("refusal");
        const fs::path assets = MirrorAssets(dir, c.files);
        // The data folder lies inside the case's own temporary folder, so no case sees what
        // another one saved.
        const Outcome start = RunWith(assets, dir, "--headless --frames 30 --data-dir " + (dir / "data").string());
        // The two ways in answer differently for the same content: a refused start exits with 2,
        // the strict check with 1.
        EXPECT_EQ(start.status, 2) << start.said;
        EXPECT_NE(start.said.find(c.message), std::string::npos) << start.said;
        const Outcome check = RunWith(assets, dir, "--check-data --strict");
        EXPECT_EQ(check.status, 1) << check.said;
        EXPECT_NE(check.said.find("error: " + c.message), std::string::npos) << check.said;
        // Removes the links themselves and not what they point to, so the shipped assets stay.
        fs::remove_all(dir);
    }
}
