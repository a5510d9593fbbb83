/*
 * Keeps the push subscriptions in two process-wide lists, one for tokens and one for messages, and
 * calls them in the order they were added.
 */
#include "services/PushMessaging.h"

#include <algorithm>

namespace {
struct Subscriptions {
    int lastToken = 0;
    std::vector<std::pair<int, PushMessaging::TokenHandler>> tokens;
    std::vector<std::pair<int, PushMessaging::MessageHandler>> messages;
};
// Built on first use, so subscribing works even during static initialisation.
Subscriptions& Subs() {
    static Subscriptions subs;
    return subs;
}
} // namespace

int PushMessaging::AddTokenReceived(TokenHandler handler) {
    // Both lists draw on one counter, so a number given to Remove matches at most one entry.
    Subs().tokens.emplace_back(++Subs().lastToken, std::move(handler));
    return Subs().lastToken;
}

int PushMessaging::AddMessageReceived(MessageHandler handler) {
    Subs().messages.emplace_back(++Subs().lastToken, std::move(handler));
    return Subs().lastToken;
}

void PushMessaging::Remove(int token) {
    std::erase_if(Subs().tokens, [token](const auto& e) { return e.first == token; });
    std::erase_if(Subs().messages, [token](const auto& e) { return e.first == token; });
}

void PushMessaging::RemoveAll() {
    Subs().tokens.clear();
    Subs().messages.clear();
}

void PushMessaging::DeliverToken(const std::string& token) {
    // Iterates over a copy, so a handler may subscribe or remove without upsetting the loop; such
    // changes take effect from the next delivery.
    auto snapshot = Subs().tokens;
    for (auto& [id, handler] : snapshot)
        if (handler) handler(token);
}

void PushMessaging::DeliverMessage(const PushMessage& message) {
    auto snapshot = Subs().messages;
    for (auto& [id, handler] : snapshot)
        if (handler) handler(message);
}
