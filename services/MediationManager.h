#pragma once
// The game's one contact with the advertisement mediation SDK: starts it, keeps one rewarded ad
// loaded (reloading after every show, retrying failed loads after 2, 4, 8, 16, 32, then 64 seconds
// of real time, so that it also loads while a screen pauses the run), shows it on request and tells the requester the outcome, shows and hides the
// banner, and reports ad revenue to analytics.
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/QXSingleton.h"
#include "services/LocalAdNetwork.h"
#include "services/MediationSettings.h"

// Receives the outcome: {"AD_ID", "WATCH_SUCCESS": true, "Reward_Label", "Reward_Amount"} when the
// ad was watched to its reward, {"AD_ID", "WATCH_SUCCESS": false} otherwise.
using MediationCallback = std::function<void(const nlohmann::json& info)>;

class MediationManager : public QXSingleton<MediationManager> {
public:
    static constexpr const char* kClassName = "MediationManager";

    ~MediationManager() override;

    // Starts the SDK with the packaged settings (assets/Settings/Mediation.json).
    void Init();
    // The same with given settings (tests, tools).
    void Init(const MediationSettings& settings);

    void LoadRewardedAd();
    bool IsRewardedAdReady();
    // rewardAction replaces any earlier requester and hears exactly one outcome for this show.
    void ShowRewardAd(MediationCallback rewardAction);
    void LoadBannerAD();
    void ShowBannerAD();
    void HideBannerAD();

    // Called (with a null object) once the SDK has started, if set.
    MediationCallback OnSdkInitializedEvent;
    // The requester waiting for the outcome of the ad on screen.
    MediationCallback OnRewardEvent;
    // Consecutive failed rewarded loads.
    std::int32_t retryAttempt = 0;

    // The wait before the next load after `attempt` failures in a row: 2^min(6, attempt) seconds.
    static float RetryDelaySeconds(std::int32_t attempt);

    const MediationSettings& Settings() const { return settings_; }

private:
    void OnSdkInitializedRewarded(const AdSdkConfiguration& config);
    void OnSdkInitializedBanner(const AdSdkConfiguration& config);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const AdErrorInfo& error);
    void OnRewardedAdDisplayFailedEvent(const std::string& adUnitId, const AdErrorInfo& error, const AdInfo& info);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const AdInfo& info);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo& info);
    void OnRewardedAdHiddenOutcome(const std::string& adUnitId, const AdInfo& info);
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& info);
    // Hands the outcome to the waiting requester, if any, and forgets it.
    void DeliverOutcome(const nlohmann::json& outcome);
    void Unsubscribe();

    MediationSettings settings_;
    bool started_ = false;
    int rewardedSetupToken_ = 0, bannerSetupToken_ = 0;
    std::vector<std::function<void()>> unsubscribe_;
};
