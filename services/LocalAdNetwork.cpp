/*
 * Plays the ad SDK with timers, random draws and a few flags. A rewarded ad goes from Idle through
 * Loading and Ready to Showing and back to Idle; a failed load or display also ends in Idle, the
 * one state that accepts a new load. For rewarded ads the state changes before the event goes out,
 * so a handler may call straight back in. The banner runs apart from this, as a cycle of loads
 * that schedules itself. Configure and SetSdkKey have to come before InitializeSdk, and rewarded
 * loads fail until the SDK has started.
 */
#include "services/LocalAdNetwork.h"

#include <algorithm>

#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

LocalAdNetwork& LocalAdNetwork::Get() {
    // Never destroyed: managers unsubscribe from it in their destructors, also at exit.
    static auto* network = new LocalAdNetwork();
    return *network;
}

LocalAdNetwork::LocalAdNetwork() : random_(static_cast<std::uint32_t>(ef::Random::seed() ^ 0xAD5EEDull)) {}

// Replaces the settings and restarts the draw sequence; the SDK key, the consent flags and the
// state of the ads stay as they are.
void LocalAdNetwork::Configure(const MediationSettings& settings) {
    settings_ = settings;
    // The network's draws follow the run's seed but never take numbers from the game's generator.
    random_.seed(static_cast<std::uint32_t>(ef::Random::seed() ^ 0xAD5EEDull));
}

void LocalAdNetwork::Later(float seconds, std::function<void()> fn, bool keepInInstantMode) {
    // Copied now and compared when the call fires. Scheduled at generation 3, a call finds 4 after
    // a Reset, so fn is dropped.
    const std::uint64_t generation = generation_;
    // The exception serves the banner refresh: with its wait cut to 0 the banner would reload
    // without a pause.
    if (settings_.localNetwork.instant && !keepInInstantMode) seconds = 0;
    ef::DelayedCall::After(std::max(0.f, seconds), [this, generation, fn = std::move(fn)] {
        if (generation == generation_) fn();
    }, true);
}

bool LocalAdNetwork::Draw(float chance) {
    // Certain outcomes return early and use up no random number. For a chance of 0.25, a drawn 0.1
    // gives true and a drawn 0.6 gives false.
    if (chance <= 0) return false;
    if (chance >= 1) return true;
    return std::uniform_real_distribution<float>(0.f, 1.f)(random_) < chance;
}

AdInfo LocalAdNetwork::MakeInfo(const std::string& unit, const char* format, double revenue) const {
    AdInfo info;
    info.AdUnitIdentifier = unit;
    info.AdFormat = format;
    info.NetworkName = settings_.localNetwork.networkName;
    info.Placement = shownPlacement_;
    info.Revenue = revenue;
    return info;
}

void LocalAdNetwork::InitializeSdk(const std::vector<std::string>& adUnitIds) {
    // The start under way will notify the subscribers, so a second call schedules nothing.
    if (initializing_) return;
    if (initialized_) {
        // Started already: a second start only reports again.
        Later(0, [this] { OnSdkInitializedEvent.Raise(AdSdkConfiguration{initialized_}); });
        return;
    }
    initializing_ = true;
    // The key is judged at the time of this call, while initSucceeds is read when the delay is
    // over. A failed start leaves both flags false, so a later call goes through the whole start
    // again.
    const bool keyOk = settings_.Valid() && sdkKey_ == settings_.sdkKey;
    Later(settings_.localNetwork.initSeconds, [this, keyOk] {
        initializing_ = false;
        initialized_ = keyOk && settings_.localNetwork.initSucceeds;
        if (!keyOk) ef::Log::Error("ad network: the SDK key is missing or invalid (Settings/Mediation.json: sdkKey); ads stay off");
        else if (!initialized_) ef::Log::Warning("ad network: the SDK failed to start (localNetwork.initSucceeds is false)");
        OnSdkInitializedEvent.Raise(AdSdkConfiguration{initialized_});
    });
}

void LocalAdNetwork::LoadRewardedAd(const std::string& unit) {
    if (!initialized_ || unit != settings_.rewardedAdUnitId) {
        const AdErrorInfo error = !initialized_ ? AdErrorInfo{ERROR_NOT_INITIALIZED, "the SDK is not initialised"}
                                                : AdErrorInfo{ERROR_UNKNOWN_AD_UNIT, "unknown rewarded ad unit " + unit};
        // unit and error are captured by value, because the caller's string may be gone when the
        // call fires.
        Later(0, [this, unit, error] { Rewarded.OnAdLoadFailedEvent.Raise(unit, error); });
        return;
    }
    // One ad at a time: a load while one is loading, loaded or on screen changes nothing.
    if (rewarded_ != RewardedState::Idle) return;
    rewarded_ = RewardedState::Loading;
    Later(settings_.localNetwork.loadSeconds, [this, unit] {
        if (rewarded_ != RewardedState::Loading) return;
        const LocalAdNetworkSettings& n = settings_.localNetwork;
        // The failure is drawn first, and the fill only if there was none. With a failure rate of
        // 0.1 and a fill rate of 0.8, 10% of loads end in a network error, 0.9 * 0.8 = 72% bring
        // an ad and the other 18% end in no fill. Instant mode skips both draws and fills.
        const bool fails = !n.instant && Draw(n.loadFailureRate);
        const bool fills = n.instant || (!fails && Draw(n.fillRate));
        if (fills) {
            rewarded_ = RewardedState::Ready;
            Rewarded.OnAdLoadedEvent.Raise(unit, MakeInfo(unit, "REWARDED", n.rewardedRevenue));
        } else {
            rewarded_ = RewardedState::Idle;
            Rewarded.OnAdLoadFailedEvent.Raise(unit, fails ? AdErrorInfo{ERROR_NETWORK, "network error"}
                                                           : AdErrorInfo{ERROR_NO_FILL, "no fill"});
        }
    });
}

bool LocalAdNetwork::IsRewardedAdReady(const std::string& unit) const {
    return initialized_ && unit == settings_.rewardedAdUnitId && rewarded_ == RewardedState::Ready;
}

void LocalAdNetwork::ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData) {
    const LocalAdNetworkSettings& n = settings_.localNetwork;
    // Set first, because MakeInfo copies it into the info.
    shownPlacement_ = placement;
    const AdInfo info = MakeInfo(unit, "REWARDED", n.rewardedRevenue);
    if (!IsRewardedAdReady(unit) || (!n.instant && Draw(n.displayFailureRate))) {
        // The state is still untouched here, so asking again tells a failed display draw from a
        // missing ad.
        const AdErrorInfo error = IsRewardedAdReady(unit) ? AdErrorInfo{ERROR_DISPLAY, "the ad failed to display"}
                                                          : AdErrorInfo{ERROR_NOT_READY, "no rewarded ad is ready"};
        // The ad is used up either way.
        if (rewarded_ == RewardedState::Ready) rewarded_ = RewardedState::Idle;
        Later(0, [this, unit, error, info] { Rewarded.OnAdDisplayFailedEvent.Raise(unit, error, info); });
        return;
    }
    rewarded_ = RewardedState::Showing;
    showing_ = true;
    rewardGiven_ = false;
    // The timers below keep this number. If show 4 is closed early and show 5 is up when the timer
    // of 4 fires, 4 is not 5 and the new ad does not get its reward too soon.
    const std::uint64_t show = ++showId_;
    // Feeds only the countdown in SecondsToReward; the reward itself comes from the timer below.
    rewardAt_ = ef::Time::unscaledTime() + (n.instant ? 0.f : n.rewardedSeconds);
    Rewarded.OnAdDisplayedEvent.Raise(unit, info);
    Rewarded.OnAdRevenuePaidEvent.Raise(unit, info);
    Later(n.rewardedSeconds, [this, show] {
        if (!showing_ || show != showId_) return;
        GrantReward();
        // Instant mode closes the ad right after the reward. Otherwise a negative
        // closeAfterRewardSeconds leaves it up until CloseShownAd is called from outside.
        if (settings_.localNetwork.instant) {
            CloseShownAd();
        } else if (settings_.localNetwork.closeAfterRewardSeconds >= 0) {
            Later(settings_.localNetwork.closeAfterRewardSeconds, [this, show] {
                if (showing_ && show == showId_) CloseShownAd();
            });
        }
    });
}

void LocalAdNetwork::GrantReward() {
    if (!showing_ || rewardGiven_) return;
    // Set before the raise, so a handler that leads back here cannot earn the reward twice in one
    // show.
    rewardGiven_ = true;
    const std::string& unit = settings_.rewardedAdUnitId;
    Rewarded.OnAdReceivedRewardEvent.Raise(unit, AdReward{settings_.localNetwork.rewardLabel, settings_.localNetwork.rewardAmount},
                                           MakeInfo(unit, "REWARDED", settings_.localNetwork.rewardedRevenue));
}

float LocalAdNetwork::SecondsToReward() const {
    if (!showing_ || rewardGiven_) return 0;
    // A reward due at 130 leaves 2.5 seconds at time 127.5. The clamp gives 0 when that time has
    // passed but the timer has not fired yet.
    return std::max(0.f, rewardAt_ - ef::Time::unscaledTime());
}

void LocalAdNetwork::CloseShownAd() {
    if (!showing_) return;
    showing_ = false;
    // Has to be Idle before the hidden event: MediationManager asks for the next ad from its
    // handler, and LoadRewardedAd ignores a request in another state.
    rewarded_ = RewardedState::Idle;
    const std::string& unit = settings_.rewardedAdUnitId;
    Rewarded.OnAdHiddenEvent.Raise(unit, MakeInfo(unit, "REWARDED", settings_.localNetwork.rewardedRevenue));
}

// A click leaves the ad up and its countdown running; a further click raises the event again.
void LocalAdNetwork::ClickShownAd() {
    if (!showing_) return;
    const std::string& unit = settings_.rewardedAdUnitId;
    Rewarded.OnAdClickedEvent.Raise(unit, MakeInfo(unit, "REWARDED", settings_.localNetwork.rewardedRevenue));
}

void LocalAdNetwork::CreateBanner(const std::string& unit, AdBannerPosition position) {
    if (!initialized_ || unit != settings_.bannerAdUnitId) {
        ef::Log::Warning("ad network: cannot create the banner " + unit + " (SDK not started or unknown unit)");
        return;
    }
    // A repeated create only moves the banner. The return below keeps a second load cycle from
    // starting beside the first.
    bannerPosition_ = position;
    if (bannerCreated_) return;
    bannerCreated_ = true;
    LoadBanner();
}

void LocalAdNetwork::LoadBanner() {
    Later(settings_.localNetwork.loadSeconds, [this] {
        if (!bannerCreated_) return;
        const LocalAdNetworkSettings& n = settings_.localNetwork;
        const std::string& unit = settings_.bannerAdUnitId;
        const bool fills = n.instant || (!Draw(n.loadFailureRate) && Draw(n.fillRate));
        if (!fills) {
            // A banner keeps its last ad when a refresh brings none.
            Banner.OnAdLoadFailedEvent.Raise(unit, AdErrorInfo{ERROR_NO_FILL, "no fill"});
        } else {
            bannerLoaded_ = true;
            const AdInfo info = MakeInfo(unit, "BANNER", n.bannerRevenue);
            Banner.OnAdLoadedEvent.Raise(unit, info);
            // A visible banner earns with each ad it loads; an ad loaded while hidden earns when
            // ShowBanner reveals it.
            if (bannerVisible_) Banner.OnAdRevenuePaidEvent.Raise(unit, info);
        }
        // The flag is read only here, when a load ends, so it must be set by then for the cycle to
        // go on. A refresh wait of 30 seconds and a load time of 1 give a new attempt about every
        // 31 seconds.
        if (bannerRefreshing_) {
            Later(n.bannerRefreshSeconds, [this] { LoadBanner(); }, true);
        }
    });
}

void LocalAdNetwork::StartBannerAutoRefresh(const std::string& unit) {
    if (unit != settings_.bannerAdUnitId) return;
    bannerRefreshing_ = true;
}

void LocalAdNetwork::ShowBanner(const std::string& unit) {
    if (unit != settings_.bannerAdUnitId || !bannerCreated_) return;
    // Checked before the flag is set, so showing a banner that is already visible pays nothing.
    if (!bannerVisible_ && bannerLoaded_) Banner.OnAdRevenuePaidEvent.Raise(unit, MakeInfo(unit, "BANNER", settings_.localNetwork.bannerRevenue));
    bannerVisible_ = true;
}

void LocalAdNetwork::HideBanner(const std::string& unit) {
    if (unit != settings_.bannerAdUnitId) return;
    bannerVisible_ = false;
}

void LocalAdNetwork::ClickBanner() {
    if (!BannerOnScreen()) return;
    Banner.OnAdClickedEvent.Raise(settings_.bannerAdUnitId, MakeInfo(settings_.bannerAdUnitId, "BANNER", settings_.localNetwork.bannerRevenue));
}

void LocalAdNetwork::Reset() {
    // Invalidates the calls still waiting in Later. The generator is not touched here; the next
    // Configure seeds it again.
    ++generation_;
    OnSdkInitializedEvent.Clear();
    // These events share one type and fit in one list; those with other signatures are cleared
    // singly below. Clear leaves the token counters running, so an old token a manager still holds
    // cannot remove a newer handler.
    for (auto* e : {&Rewarded.OnAdLoadedEvent, &Rewarded.OnAdDisplayedEvent, &Rewarded.OnAdClickedEvent,
                    &Rewarded.OnAdHiddenEvent, &Rewarded.OnAdRevenuePaidEvent, &Banner.OnAdLoadedEvent,
                    &Banner.OnAdClickedEvent, &Banner.OnAdRevenuePaidEvent, &Interstitial.OnAdRevenuePaidEvent,
                    &MRec.OnAdRevenuePaidEvent})
        e->Clear();
    Rewarded.OnAdLoadFailedEvent.Clear();
    Rewarded.OnAdDisplayFailedEvent.Clear();
    Rewarded.OnAdReceivedRewardEvent.Clear();
    Banner.OnAdLoadFailedEvent.Clear();
    settings_ = MediationSettings{};
    sdkKey_.clear();
    userId_.clear();
    doNotSell_ = ageRestricted_ = userConsent_ = false;
    initializing_ = initialized_ = false;
    rewarded_ = RewardedState::Idle;
    showing_ = rewardGiven_ = false;
    bannerCreated_ = bannerLoaded_ = bannerVisible_ = bannerRefreshing_ = false;
    bannerPosition_ = AdBannerPosition::TopCenter;
}
