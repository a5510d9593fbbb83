/*
 * Connects the game to the ad SDK singleton through event subscriptions. Init registers two start
 * handlers and starts the SDK; on success each handler removes itself, subscribes to the events it
 * needs and requests its first ad. Rewarded loading then keeps itself going, since the hidden,
 * display-failed and load-failed events each lead to another load. A requester's callback waits in
 * OnRewardEvent until DeliverOutcome hands it the first outcome to arrive. The subscriptions
 * capture this manager, so the destructor has to take them off.
 */
#include "services/MediationManager.h"

#include <algorithm>

#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Log.h"
#include "services/AnalyticsServices.h"

namespace {
// Subscribes a member handler to an SDK event and remembers how to take it off again.
template <class Event, class Handler>
void Subscribe(Event& event, Handler handler, std::vector<std::function<void()>>& unsubscribe) {
    const int token = event.Add(std::move(handler));
    // The undo keeps a reference to the event, so the event must outlive the list. The token picks
    // out this one handler, leaving other subscribers in place.
    unsubscribe.push_back([&event, token] { event.Remove(token); });
}
} // namespace

MediationManager::~MediationManager() { Unsubscribe(); }

void MediationManager::Unsubscribe() {
    for (auto& undo : unsubscribe_) undo();
    unsubscribe_.clear();
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    // These two are still subscribed if the SDK never reported success. Otherwise their tokens are
    // 0, which Add never gives out, and Remove finds nothing.
    sdk.OnSdkInitializedEvent.Remove(rewardedSetupToken_);
    sdk.OnSdkInitializedEvent.Remove(bannerSetupToken_);
    rewardedSetupToken_ = bannerSetupToken_ = 0;
}

float MediationManager::RetryDelaySeconds(std::int32_t attempt) {
    // The clamp bounds the shift as well as the wait: attempt 1 gives 2 seconds, 3 gives 8, and 6
    // or more gives 64.
    return static_cast<float>(1 << std::clamp(attempt, 0, 6));
}

void MediationManager::Init() { Init(MediationSettings::LoadPackaged()); }

void MediationManager::Init(const MediationSettings& settings) {
    // Only the first call has an effect, even with other settings, so the handlers below are not
    // subscribed twice.
    if (started_) return;
    started_ = true;
    settings_ = settings;
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    sdk.Configure(settings_);

    // Both start handlers are added before InitializeSdk so that its outcome finds them.
    rewardedSetupToken_ = sdk.OnSdkInitializedEvent.Add([this](const AdSdkConfiguration& c) { OnSdkInitializedRewarded(c); });
    bannerSetupToken_ = sdk.OnSdkInitializedEvent.Add([this](const AdSdkConfiguration& c) { OnSdkInitializedBanner(c); });

    const std::string userId = QXPrefs::GetString(PrefKeys::AuthKey, "");
    // The key has to be set before InitializeSdk, which checks it against the settings.
    sdk.SetSdkKey(settings_.sdkKey);
    sdk.SetUserId(userId);
    sdk.SetDoNotSell(false);
    sdk.SetIsAgeRestrictedUser(false);
    sdk.SetHasUserConsent(false);
    sdk.InitializeSdk({settings_.rewardedAdUnitId, settings_.bannerAdUnitId});
}

void MediationManager::OnSdkInitializedRewarded(const AdSdkConfiguration& config) {
    // After a failed start the handler stays subscribed, so a later successful report would still
    // set up rewarded ads.
    if (!config.IsSuccessfullyInitialized) return;
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    // Removing the handler while it runs is fine because Raise walks a copy of the list; the
    // banner's start handler is still called. Without the removal, a second start report would
    // subscribe everything below again.
    sdk.OnSdkInitializedEvent.Remove(rewardedSetupToken_);
    rewardedSetupToken_ = 0;

    auto& r = sdk.Rewarded;
    Subscribe(r.OnAdLoadedEvent, [this](const std::string& u, const AdInfo& i) { OnRewardedAdLoadedEvent(u, i); }, unsubscribe_);
    Subscribe(r.OnAdLoadFailedEvent, [this](const std::string& u, const AdErrorInfo& e) { OnRewardedAdLoadFailedEvent(u, e); }, unsubscribe_);
    Subscribe(r.OnAdDisplayedEvent, [](const std::string&, const AdInfo&) {}, unsubscribe_);
    Subscribe(r.OnAdClickedEvent, [](const std::string&, const AdInfo&) {}, unsubscribe_);
    Subscribe(r.OnAdHiddenEvent, [this](const std::string& u, const AdInfo& i) { OnRewardedAdHiddenEvent(u, i); }, unsubscribe_);
    Subscribe(r.OnAdDisplayFailedEvent,
              [this](const std::string& u, const AdErrorInfo& e, const AdInfo& i) { OnRewardedAdDisplayFailedEvent(u, e, i); },
              unsubscribe_);
    Subscribe(r.OnAdReceivedRewardEvent,
              [this](const std::string& u, const AdReward& rw, const AdInfo& i) { OnRewardedAdReceivedRewardEvent(u, rw, i); },
              unsubscribe_);
    // This second handler for the hidden event runs after the one above, as handlers are called in
    // the order they were added. The next load is therefore requested before the requester hears
    // that the ad closed.
    Subscribe(r.OnAdHiddenEvent, [this](const std::string& u, const AdInfo& i) { OnRewardedAdHiddenOutcome(u, i); }, unsubscribe_);

    // One handler serves all four formats, since the ad info itself carries the format and the
    // unit name.
    auto revenue = [this](const std::string& u, const AdInfo& i) { OnAdRevenuePaidEvent(u, i); };
    Subscribe(sdk.Interstitial.OnAdRevenuePaidEvent, revenue, unsubscribe_);
    Subscribe(sdk.Rewarded.OnAdRevenuePaidEvent, revenue, unsubscribe_);
    Subscribe(sdk.Banner.OnAdRevenuePaidEvent, revenue, unsubscribe_);
    Subscribe(sdk.MRec.OnAdRevenuePaidEvent, revenue, unsubscribe_);

    if (OnSdkInitializedEvent) OnSdkInitializedEvent(nlohmann::json());
    // The first load comes after the subscriptions, so its success or failure reaches the handlers
    // above.
    LoadRewardedAd();
}

void MediationManager::OnSdkInitializedBanner(const AdSdkConfiguration& config) {
    if (!config.IsSuccessfullyInitialized) return;
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    sdk.OnSdkInitializedEvent.Remove(bannerSetupToken_);
    bannerSetupToken_ = 0;
    Subscribe(sdk.Banner.OnAdClickedEvent, [](const std::string&, const AdInfo&) { ef::Log::Info("Clicked Banner"); }, unsubscribe_);
    Subscribe(sdk.Banner.OnAdLoadedEvent, [](const std::string&, const AdInfo&) { ef::Log::Debug("Loaded Banner"); }, unsubscribe_);
    Subscribe(sdk.Banner.OnAdLoadFailedEvent, [](const std::string&, const AdErrorInfo&) {}, unsubscribe_);
    LoadBannerAD();
}

void MediationManager::LoadRewardedAd() { LocalAdNetwork::Get().LoadRewardedAd(settings_.rewardedAdUnitId); }

bool MediationManager::IsRewardedAdReady() { return LocalAdNetwork::Get().IsRewardedAdReady(settings_.rewardedAdUnitId); }

void MediationManager::ShowRewardAd(MediationCallback rewardAction) {
    // The requester is stored before the show so that it is in place for whatever the show raises.
    // A show without a loaded ad ends in the display-failed event, which answers it with
    // WATCH_SUCCESS false.
    OnRewardEvent = std::move(rewardAction);
    LocalAdNetwork::Get().ShowRewardedAd(settings_.rewardedAdUnitId);
}

void MediationManager::LoadBannerAD() {
    ef::Log::Info("IN Load Banner");
    LocalAdNetwork& sdk = LocalAdNetwork::Get();
    sdk.CreateBanner(settings_.bannerAdUnitId, AdBannerPosition::TopCenter);
    sdk.StartBannerAutoRefresh(settings_.bannerAdUnitId);
    ef::Log::Info("In Load Ended");
}

void MediationManager::ShowBannerAD() { LocalAdNetwork::Get().ShowBanner(settings_.bannerAdUnitId); }

void MediationManager::HideBannerAD() { LocalAdNetwork::Get().HideBanner(settings_.bannerAdUnitId); }

// A successful load ends the row of failures, so the next failure waits 2 seconds again.
void MediationManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) { retryAttempt = 0; }

void MediationManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdErrorInfo&) {
    // Counted before the delay is worked out, so the first failure waits 2 seconds and not 1.
    ++retryAttempt;
    // Real time: the screens that offer an ad pause the run, and the ad must be able to load meanwhile.
    ef::DelayedCall::After(RetryDelaySeconds(retryAttempt), [this] { LoadRewardedAd(); }, true, this);
}

void MediationManager::OnRewardedAdDisplayFailedEvent(const std::string& adUnitId, const AdErrorInfo& error, const AdInfo&) {
    LoadRewardedAd();
    // The requester is told "not watched" so that a screen waiting for the outcome never hangs.
    ef::Log::Warning("rewarded ad failed to display: " + error.Message);
    DeliverOutcome({{"AD_ID", adUnitId}, {"WATCH_SUCCESS", false}});
}

void MediationManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { LoadRewardedAd(); }

void MediationManager::OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo&) {
    // This answers and clears the requester, so the false outcome from the later hidden event is
    // dropped.
    DeliverOutcome({{"AD_ID", adUnitId}, {"WATCH_SUCCESS", true}, {"Reward_Label", reward.Label}, {"Reward_Amount", reward.Amount}});
}

void MediationManager::OnRewardedAdHiddenOutcome(const std::string& adUnitId, const AdInfo&) {
    // Reaches a requester only when the ad closed without a reward; after a reward nobody is
    // waiting any more.
    DeliverOutcome({{"AD_ID", adUnitId}, {"WATCH_SUCCESS", false}});
}

void MediationManager::DeliverOutcome(const nlohmann::json& outcome) {
    // An empty callback is a normal case here, for example when the hidden event follows a reward.
    if (!OnRewardEvent) return;
    // Cleared before the call, so a requester that starts another show from its callback keeps it.
    MediationCallback requester = std::move(OnRewardEvent);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly; the
    // check above depends on that.
    OnRewardEvent = nullptr;
    requester(outcome);
}

void MediationManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& info) {
    // Product analytics takes typed parameters, so the revenue stays a number here.
    ProductAnalytics::LogEvent("ad_impression", {{"ad_platform", settings_.platformName},
                                                 {"ad_source", info.NetworkName},
                                                 {"ad_unit_name", info.AdUnitIdentifier},
                                                 {"ad_format", info.AdFormat},
                                                 {"value", info.Revenue},
                                                 {"currency", std::string("USD")}});
    // The attribution table holds only strings. The JSON dump writes the revenue with a decimal
    // point whatever the locale, and keeps small amounts that fixed six-digit text would round:
    // 0.0000125 would become 0.000013.
    AttributionService::SendEvent("af_purchase", {{"af_currency", "USD"},
                                                  {"af_revenue", nlohmann::json(info.Revenue).dump()},
                                                  {"af_quantity", "1"},
                                                  {"af_content_type", info.AdFormat}});
}
