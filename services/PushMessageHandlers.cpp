/*
 * Connects the game to the analytics and push service once its dependency check has succeeded. The
 * check answers later through a callback, which keeps the application handle, passes it to the
 * caller's `store` and then subscribes the two push handlers. Until then ReadyServiceApp answers
 * null, so its callers must allow for that.
 */
#include "services/PushMessageHandlers.h"

#include "engine/core/Log.h"

namespace {
ServiceApp* readyApp = nullptr;
bool subscribed = false;
} // namespace

void StartAnalyticsServiceCheck(std::function<void(ServiceApp*)> store) {
    ServiceApp::CheckAndFixDependenciesAsync([store = std::move(store)](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            ef::Log::Error(std::string("Could not resolve all analytics service dependencies: ") +
                           DependencyStatusName(status));
            return;
        }
        readyApp = ServiceApp::DefaultInstance();
        if (store) store(readyApp);
        // The flag outlives a single check, so a second successful check renews the handle without
        // making each message log twice.
        if (!subscribed) {
            subscribed = true;
            PushMessaging::AddTokenReceived(OnPushTokenReceived);
            PushMessaging::AddMessageReceived(OnPushMessageReceived);
        }
    });
}

ServiceApp* ReadyServiceApp() { return readyApp; }

// Clearing the flag and the subscriptions together lets the next successful check subscribe again.
// RemoveAll also drops handlers that other code has added.
void ResetAnalyticsService() {
    readyApp = nullptr;
    subscribed = false;
    PushMessaging::RemoveAll();
}

void OnPushTokenReceived(const std::string& token) {
    // The token itself identifies the device to the push service; it stays out of the log.
    ef::Log::Info("Received a push registration token");
}

// Empty or absent parts give no line. A message with only `from` "a" and data k=v yields "Received
// a new message", "from: a", "data:", "  k: v".
std::vector<std::string> PushMessageLogLines(const PushMessage& message) {
    std::vector<std::string> lines{"Received a new message"};
    if (message.notification) {
        lines.push_back("title: " + message.notification->title);
        lines.push_back("body: " + message.notification->body);
        if (message.notification->android)
            lines.push_back("android channel_id: " + message.notification->android->channel_id);
    }
    if (!message.from.empty()) lines.push_back("from: " + message.from);
    if (!message.link.empty()) lines.push_back("link: " + message.link);
    if (!message.data.empty()) {
        lines.push_back("data:");
        for (const auto& [key, value] : message.data) lines.push_back("  " + key + ": " + value);
    }
    return lines;
}

void OnPushMessageReceived(const PushMessage& message) {
    for (const auto& line : PushMessageLogLines(message)) ef::Log::Info(line);
}
