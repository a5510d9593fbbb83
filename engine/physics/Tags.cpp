/*
 * Keeps one process-wide list of defined tag names, read from a JSON settings file the first time
 * it is asked for. Lookups go through All, which triggers that load; Reload replaces the list's
 * contents in place.
 */
#include "engine/physics/Tags.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace ef {
namespace {

struct TagState {
    bool loaded = false;
    std::vector<std::string> tags;
};

TagState& State() {
    static TagState s;
    return s;
}

void Load() {
    TagState& s = State();
    // Set before reading, so a missing or bad file is logged once, not on every lookup.
    s.loaded = true;
    s.tags = {"Untagged"};
    const auto file = Paths::AssetsDir() / "Settings" / "Tags.json";
    std::ifstream in(file);
    if (!in) {
        Log::Error(file.string() + " not found; only the tag \"Untagged\" is defined");
        return;
    }
    try {
        auto j = nlohmann::json::parse(in);
        const auto& list = j.at("tags");
        if (!list.is_array()) throw std::runtime_error("must be a list of names");
        for (const auto& t : list) {
            std::string name = t.get<std::string>();
            if (std::find(s.tags.begin(), s.tags.end(), name) == s.tags.end()) s.tags.push_back(std::move(name));
        }
    } catch (const std::exception& e) {
        Log::Error(file.string() + ": \"tags\": " + e.what());
        // Drops names added before the error: ["Player", 5] leaves just "Untagged", not a partial
        // list.
        s.tags = {"Untagged"};
    }
}

} // namespace

const std::vector<std::string>& Tags::All() {
    if (!State().loaded) Load();
    return State().tags;
}

bool Tags::IsDefined(std::string_view tag) {
    const auto& all = All();
    return std::find(all.begin(), all.end(), tag) != all.end();
}

void Tags::Reload() { Load(); }

} // namespace ef
