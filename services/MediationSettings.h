#pragma once
// The advertisement settings of the build (assets/Settings/Mediation.json): the mediation SDK key,
// the two ad unit ids, and how the local ad network behaves (delays, fill and failure rates).
#include <filesystem>
#include <string>
#include <vector>

struct LocalAdNetworkSettings {
    std::string networkName = "Emberfield House Ads";
    // Every load fills at once and every show rewards at once, on the next frame (the autoplay bot,
    // tests). Also switched on by the environment variable EMBERFIELD_ADS=instant; EMBERFIELD_ADS=none
    // makes every load fail instead (no ad is ever ready).
    bool instant = false;
    float initSeconds = 0.5f;             // SDK start-up, real time
    bool initSucceeds = true;
    float loadSeconds = 1.5f;             // one ad load, real time
    float fillRate = 0.9f;                // share of completed loads that bring an ad
    float loadFailureRate = 0.05f;        // share of loads that fail outright (before the fill draw)
    float displayFailureRate = 0.0f;      // share of shows that fail to display
    float rewardedSeconds = 5.0f;         // the countdown to the reward, real time
    float closeAfterRewardSeconds = 3.0f; // the ad closes itself this long after the reward; < 0: never
    std::string rewardLabel = "Reward";
    int rewardAmount = 1;
    double rewardedRevenue = 0.012;       // USD per rewarded impression
    double bannerRevenue = 0.0004;        // USD per banner impression
    float bannerRefreshSeconds = 30.0f;
};

struct MediationSettings {
    std::string sdkKey;            // 86 characters of letters, digits and '-'
    std::string rewardedAdUnitId;  // 16 lowercase hexadecimal characters
    std::string bannerAdUnitId;    // 16 lowercase hexadecimal characters
    std::string platformName = "Emberfield Local Mediation";  // sent as "ad_platform"
    LocalAdNetworkSettings localNetwork;

    static constexpr const char* RESOURCE_PATH = "Settings/Mediation";

    // Reads the file; every problem is appended as "<file>: <key>: <message>" and the value it
    // concerns keeps its default (an SDK key or unit id then stays empty, so the SDK does not start).
    static MediationSettings Load(const std::filesystem::path& file, std::vector<std::string>& problems);
    // The packaged settings (AssetsDir()/Settings/Mediation.json) with EMBERFIELD_ADS applied; each
    // problem is logged as an error.
    static MediationSettings LoadPackaged();
    // True when the key and both unit ids have their forms.
    bool Valid() const;
};
