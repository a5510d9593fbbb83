/*
 * Turns the mediation JSON file into a MediationSettings, starting from the defaults and
 * overwriting only values that pass their checks. Load sends the keys through a Reader, which
 * appends to the caller's problem list and carries on, so one run can report several bad keys; an
 * unreadable file, invalid JSON or a wrong container type ends it early. LoadPackaged logs that
 * list and then lets the environment override the result. Valid repeats the form checks on the
 * three ids, so an id that Load rejected makes it false.
 */
#include "services/MediationSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace {
using nlohmann::json;

// std::isalnum is undefined for most negative values, so the lambda takes unsigned char; a plain
// char outside ASCII could arrive negative.
bool IsSdkKey(const std::string& s) {
    return s.size() == 86 && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

// std::isxdigit would also accept 'A' to 'F'; the explicit ranges reject upper case.
bool IsAdUnitId(const std::string& s) {
    return s.size() == 16 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

class Reader {
public:
    // Keeps a reference to the problem list, so the list must outlive the Reader.
    Reader(std::string file, std::vector<std::string>& problems) : file_(std::move(file)), problems_(problems) {}

    void Problem(const std::string& key, const std::string& message) { problems_.push_back(file_ + ": " + key + ": " + message); }

    // Required text with a form check.
    void Id(const json& node, const char* key, bool (*form)(const std::string&), const char* formText, std::string& out) {
        auto it = node.find(key);
        if (it == node.end()) return Problem(key, "missing");
        if (!it->is_string()) return Problem(key, std::string("must be a string, found ") + it->type_name());
        const std::string value = it->get<std::string>();
        if (!form(value)) return Problem(key, std::string("must be ") + formText);
        // Reached only when all the checks pass, so a rejected id stays empty.
        out = value;
    }

    // Optional values: absent keeps the default; a wrong type is a problem and keeps it too.
    void Text(const json& node, const std::string& where, const char* key, std::string& out) {
        auto it = node.find(key);
        if (it == node.end()) return;
        if (!it->is_string()) return Problem(where + key, std::string("must be a string, found ") + it->type_name());
        out = it->get<std::string>();
    }
    void Flag(const json& node, const std::string& where, const char* key, bool& out) {
        auto it = node.find(key);
        if (it == node.end()) return;
        if (!it->is_boolean()) return Problem(where + key, std::string("must be true or false, found ") + it->dump());
        out = it->get<bool>();
    }
    // Both bounds are inclusive, and a value outside them is refused, not clamped: fillRate 1.2
    // keeps the default 0.9.
    template <class T>
    void Number(const json& node, const std::string& where, const char* key, T& out, double min, double max) {
        auto it = node.find(key);
        if (it == node.end()) return;
        if (!it->is_number()) return Problem(where + key, std::string("must be a number, found ") + it->dump());
        const double v = it->get<double>();
        if (v < min || v > max)
            return Problem(where + key, "must be between " + json(min).dump() + " and " + json(max).dump() + ", found " + it->dump());
        // For an int target the fraction is cut: rewardAmount 2.9 becomes 2. The range check has
        // to come first, since casting a double that the target cannot hold is undefined.
        out = static_cast<T>(v);
    }

private:
    std::string file_;
    std::vector<std::string>& problems_;
};
} // namespace

MediationSettings MediationSettings::Load(const std::filesystem::path& file, std::vector<std::string>& problems) {
    MediationSettings s;
    Reader r(file.string(), problems);
    std::ifstream in(file);
    if (!in) {
        r.Problem("(file)", "cannot be read; ads stay off");
        return s;
    }
    // The false turns parse exceptions off; a syntax error or an empty file gives a discarded
    // value instead, which must be tested before root is used.
    json root = json::parse(in, nullptr, false);
    if (root.is_discarded()) {
        r.Problem("(file)", "is not valid JSON; ads stay off");
        return s;
    }
    // find() on an array or a number answers end(), so without this test the three ids would be
    // reported as missing.
    if (!root.is_object()) {
        r.Problem("(file)", std::string("must hold a JSON object, found ") + root.type_name());
        return s;
    }
    r.Id(root, "sdkKey", IsSdkKey, "86 characters of letters, digits and '-'", s.sdkKey);
    r.Id(root, "rewardedAdUnitId", IsAdUnitId, "16 lowercase hexadecimal characters", s.rewardedAdUnitId);
    r.Id(root, "bannerAdUnitId", IsAdUnitId, "16 lowercase hexadecimal characters", s.bannerAdUnitId);
    r.Text(root, "", "platformName", s.platformName);

    // The whole block is optional; without it the local network runs on its defaults.
    auto net = root.find("localNetwork");
    if (net == root.end()) return s;
    if (!net->is_object()) {
        r.Problem("localNetwork", std::string("must be an object, found ") + net->type_name());
        return s;
    }
    LocalAdNetworkSettings& n = s.localNetwork;
    const std::string at = "localNetwork.";
    r.Text(*net, at, "networkName", n.networkName);
    r.Flag(*net, at, "instant", n.instant);
    r.Number(*net, at, "initSeconds", n.initSeconds, 0, 60);
    r.Flag(*net, at, "initSucceeds", n.initSucceeds);
    r.Number(*net, at, "loadSeconds", n.loadSeconds, 0, 600);
    r.Number(*net, at, "fillRate", n.fillRate, 0, 1);
    r.Number(*net, at, "loadFailureRate", n.loadFailureRate, 0, 1);
    r.Number(*net, at, "displayFailureRate", n.displayFailureRate, 0, 1);
    r.Number(*net, at, "rewardedSeconds", n.rewardedSeconds, 0, 600);
    // The one range that reaches below zero, because a negative value means the ad never closes
    // itself.
    r.Number(*net, at, "closeAfterRewardSeconds", n.closeAfterRewardSeconds, -1, 600);
    r.Text(*net, at, "rewardLabel", n.rewardLabel);
    r.Number(*net, at, "rewardAmount", n.rewardAmount, 0, 1e9);
    r.Number(*net, at, "rewardedRevenue", n.rewardedRevenue, 0, 1e6);
    r.Number(*net, at, "bannerRevenue", n.bannerRevenue, 0, 1e6);
    r.Number(*net, at, "bannerRefreshSeconds", n.bannerRefreshSeconds, 1, 3600);
    return s;
}

MediationSettings MediationSettings::LoadPackaged() {
    std::vector<std::string> problems;
    MediationSettings s = Load(ef::Paths::AssetsDir() / (std::string(RESOURCE_PATH) + ".json"), problems);
    for (const auto& p : problems) ef::Log::Error(p);
    // Applied after Load, so it wins over the file. Unset and empty both mean no override, and the
    // mode names are case-sensitive.
    if (const char* mode = std::getenv("EMBERFIELD_ADS"); mode && *mode) {
        if (std::string(mode) == "instant") s.localNetwork.instant = true;
        // Every load fails: how the screens look and behave while no ad is ready.
        else if (std::string(mode) == "none") s.localNetwork.loadFailureRate = 1;
        else ef::Log::Warning(std::string("EMBERFIELD_ADS: unknown mode \"") + mode + "\" ignored (known: instant, none)");
    }
    return s;
}

bool MediationSettings::Valid() const {
    return IsSdkKey(sdkKey) && IsAdUnitId(rewardedAdUnitId) && IsAdUnitId(bannerAdUnitId);
}
