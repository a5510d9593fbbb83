#pragma once
// The push-message service: registration tokens and incoming messages, delivered to the handlers
// subscribed to it. Locally nothing arrives by itself; a developer tool or a test delivers them.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct PushAndroidNotificationParams {
    std::string channel_id;
};

struct PushNotification {
    std::string title;
    std::string body;
    std::optional<PushAndroidNotificationParams> android;
};

struct PushMessage {
    std::string from;
    std::string link;
    std::optional<PushNotification> notification;
    std::vector<std::pair<std::string, std::string>> data;  // in the order sent
};

class PushMessaging {
public:
    using TokenHandler = std::function<void(const std::string& token)>;
    using MessageHandler = std::function<void(const PushMessage& message)>;

    // Subscriptions answer a token for Remove.
    static int AddTokenReceived(TokenHandler handler);
    static int AddMessageReceived(MessageHandler handler);
    static void Remove(int token);
    static void RemoveAll();

    // Delivery to every subscribed handler, in subscription order.
    static void DeliverToken(const std::string& token);
    static void DeliverMessage(const PushMessage& message);
};
