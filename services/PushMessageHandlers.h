#pragma once
// The game's side of the analytics and push-message service: the start-up dependency check that
// makes the service usable, and the two push handlers, which only write to the log.
#include <functional>
#include <string>
#include <vector>

#include "services/PushMessaging.h"
#include "services/ServiceApp.h"

// Starts the dependency check. On Available: stores the default application through `store` (the
// caller's serviceApp), makes it the handle SendAnalyticsEvent uses by default, and subscribes the
// two handlers (once, however often the check is started). Any other status logs an error naming it,
// and the service stays unset.
void StartAnalyticsServiceCheck(std::function<void(ServiceApp*)> store = {});
// The handle of a successful check, or nullptr before one.
ServiceApp* ReadyServiceApp();
// Forgets the handle and the subscriptions (tests).
void ResetAnalyticsService();

void OnPushTokenReceived(const std::string& token);
void OnPushMessageReceived(const PushMessage& message);
// The log lines of a received message, in order.
std::vector<std::string> PushMessageLogLines(const PushMessage& message);
