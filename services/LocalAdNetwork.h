#pragma once
// The advertisement mediation SDK as a local ad network: it starts after a short delay, loads a
// rewarded ad after a short delay (with the fill and failure rates of the settings), shows it full
// screen with a countdown to the reward and a close button (closing before the reward gives none),
// and keeps a banner at the top of the screen that refreshes itself. Impressions pay revenue.
//
// Notifications come from later frames on the main thread (delayed calls on real time), never from
// inside the call that caused them, except "displayed" and its revenue, which a show raises at once.
// The overlay (drawing, and the input it captures while an ad is up) lives in AdOverlay.cpp.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "services/MediationSettings.h"

// A list of handlers that Remove takes out by the token Add gave. A raise calls the handlers that
// were subscribed when it began.
template <class... Args>
class AdSdkEvent {
public:
    using Handler = std::function<void(Args...)>;
    int Add(Handler handler) {
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Remove(int token) {
        std::erase_if(handlers_, [token](const auto& e) { return e.first == token; });
    }
    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }
    void Raise(Args... args) const {
        auto snapshot = handlers_;
        for (auto& [token, handler] : snapshot)
            if (handler) handler(args...);
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastToken_ = 0;
};

struct AdInfo {
    std::string AdUnitIdentifier;
    std::string AdFormat;     // "REWARDED", "BANNER", "INTER", "MREC"
    std::string NetworkName;
    std::string Placement;
    double Revenue = 0;       // USD
    std::string RevenuePrecision = "estimated";
};

struct AdErrorInfo {
    int Code = 0;
    std::string Message;
};

struct AdReward {
    std::string Label;
    int Amount = 0;
};

struct AdSdkConfiguration {
    bool IsSuccessfullyInitialized = false;
};

enum class AdBannerPosition { TopCenter, BottomCenter };

class LocalAdNetwork {
public:
    using AdEvent = AdSdkEvent<const std::string&, const AdInfo&>;
    using AdErrorEvent = AdSdkEvent<const std::string&, const AdErrorInfo&>;

    static LocalAdNetwork& Get();

    // Error codes of the notifications.
    static constexpr int ERROR_NO_FILL = 204;
    static constexpr int ERROR_NETWORK = -1009;
    static constexpr int ERROR_NOT_INITIALIZED = -5601;
    static constexpr int ERROR_UNKNOWN_AD_UNIT = -5602;
    static constexpr int ERROR_NOT_READY = -24;
    static constexpr int ERROR_DISPLAY = -23;

    // Start-up.
    void Configure(const MediationSettings& settings);
    const MediationSettings& settings() const { return settings_; }
    void SetInstant(bool instant) { settings_.localNetwork.instant = instant; }
    // Changes how the network behaves from now on (fill, failures, delays).
    void SetLocalSettings(const LocalAdNetworkSettings& local) { settings_.localNetwork = local; }
    void SetSdkKey(const std::string& key) { sdkKey_ = key; }
    void SetUserId(const std::string& id) { userId_ = id; }
    void SetDoNotSell(bool value) { doNotSell_ = value; }
    void SetIsAgeRestrictedUser(bool value) { ageRestricted_ = value; }
    void SetHasUserConsent(bool value) { userConsent_ = value; }
    // Starts the SDK for the given ad units; OnSdkInitializedEvent reports the outcome. It fails
    // when the key given by SetSdkKey does not match the settings or has not the key's form.
    void InitializeSdk(const std::vector<std::string>& adUnitIds);
    bool IsInitialized() const { return initialized_; }
    AdSdkEvent<const AdSdkConfiguration&> OnSdkInitializedEvent;

    // Rewarded ads.
    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    // Shows the loaded ad; without one (or on a display failure) raises OnAdDisplayFailedEvent.
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = {}, const std::string& customData = {});
    struct RewardedEvents {
        AdEvent OnAdLoadedEvent;
        AdErrorEvent OnAdLoadFailedEvent;
        AdEvent OnAdDisplayedEvent;
        AdEvent OnAdClickedEvent;
        AdEvent OnAdHiddenEvent;
        AdSdkEvent<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
        AdSdkEvent<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedRewardEvent;
        AdEvent OnAdRevenuePaidEvent;
    } Rewarded;

    // The banner.
    void CreateBanner(const std::string& adUnitId, AdBannerPosition position);
    void StartBannerAutoRefresh(const std::string& adUnitId);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    struct BannerEvents {
        AdEvent OnAdLoadedEvent;
        AdErrorEvent OnAdLoadFailedEvent;
        AdEvent OnAdClickedEvent;
        AdEvent OnAdRevenuePaidEvent;
    } Banner;

    // Formats the game does not show; their revenue notifications exist for completeness.
    struct RevenueOnlyEvents {
        AdEvent OnAdRevenuePaidEvent;
    } Interstitial, MRec;

    // The player's side of the ad on screen (the overlay, UI scripts, tests).
    bool IsShowingAd() const { return showing_; }
    bool RewardGranted() const { return rewardGiven_; }
    // Seconds left to the reward (0 once it is granted).
    float SecondsToReward() const;
    void CloseShownAd();
    void ClickShownAd();
    // The banner strip on screen: created, loaded and shown.
    bool BannerOnScreen() const { return bannerCreated_ && bannerLoaded_ && bannerVisible_; }
    AdBannerPosition BannerPosition() const { return bannerPosition_; }
    void ClickBanner();

    // Forgets every subscription, ad and pending notification, and takes the packaged settings
    // again on the next Configure (tests).
    void Reset();

private:
    LocalAdNetwork();
    // Runs fn after `seconds` of real time (next frame for 0), unless Reset came in between. In
    // instant mode waits are cut to the next frame, except those that must stay periodic.
    void Later(float seconds, std::function<void()> fn, bool keepInInstantMode = false);
    bool Draw(float chance);
    AdInfo MakeInfo(const std::string& unit, const char* format, double revenue) const;
    void GrantReward();
    void LoadBanner();

    MediationSettings settings_;
    std::string sdkKey_, userId_;
    bool doNotSell_ = false, ageRestricted_ = false, userConsent_ = false;
    bool initializing_ = false, initialized_ = false;
    std::uint64_t generation_ = 0;  // bumped by Reset: pending calls of before are dropped
    std::mt19937 random_;

    enum class RewardedState { Idle, Loading, Ready, Showing };
    RewardedState rewarded_ = RewardedState::Idle;
    bool showing_ = false, rewardGiven_ = false;
    std::uint64_t showId_ = 0;      // tells the callbacks of one show from those of the next
    float rewardAt_ = 0;            // unscaled time of the reward
    std::string shownPlacement_;

    bool bannerCreated_ = false, bannerLoaded_ = false, bannerVisible_ = false, bannerRefreshing_ = false;
    AdBannerPosition bannerPosition_ = AdBannerPosition::TopCenter;
};
