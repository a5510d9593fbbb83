#pragma once
// The event bus: named events, each with an ordered list of listeners (a receiver and a handler
// taking the payload). Raising calls the listeners registered when the call began; removing takes
// out every registration of that receiver and handler; listeners of destroyed receivers are skipped;
// a listener's exception propagates to the raiser. Main thread only.
//
//   EventManager::Instance()->AddEvent(EventNames::CLICK_GO_LOBBY, this, &APP::CLICK_GO_LOBBY);
//   EventManager::Instance()->InvokeEvent(EventNames::CLICK_GO_LOBBY, nullptr);
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/EventNames.h"
#include "app/EventParam.h"
#include "app/Multicast.h"
#include "app/QXSingleton.h"

// One listener: who is called with which handler. Compared by receiver and handler, so a remover
// only needs to name the same pair.
class EventAction {
public:
    template <class C, class R>
    static EventAction Bind(C* receiver, void (R::*handler)(const EventParam*)) {
        EventAction a;
        a.bindTo_ = [receiver, handler](Multicast<const EventParam*>& list) { list.Add(receiver, handler); };
        a.key_ = CallbackKey::Of(static_cast<const void*>(receiver), handler);
        return a;
    }
    // A callable under a key of the caller's choosing, living as long as `owner` (when given).
    static EventAction Bind(CallbackKey key, std::function<void(const EventParam*)> fn, const ef::Object* owner = nullptr) {
        EventAction a;
        a.bindTo_ = [key, fn = std::move(fn), owner](Multicast<const EventParam*>& list) { list.Add(key, fn, owner); };
        a.key_ = key;
        return a;
    }
    const CallbackKey& Key() const { return key_; }

private:
    friend class QXEvent;
    std::function<void(Multicast<const EventParam*>&)> bindTo_;
    CallbackKey key_;
};

class QXEvent {
public:
    void Add(const EventAction& action) { action.bindTo_(listeners_); }
    void Remove(const EventAction& action) { listeners_.RemoveAll(action.Key()); }
    void Remove(const CallbackKey& key) { listeners_.RemoveAll(key); }
    void Invoke(const EventParam* param) { listeners_.Invoke(param); }
    std::size_t Count() const { return listeners_.Count(); }

private:
    Multicast<const EventParam*> listeners_;
};

class EventManager : public QXSingleton<EventManager> {
public:
    static constexpr const char* kClassName = "EventManager";

    void Init() { EventList.clear(); }

    EventAction AddEvent(std::string_view InEvent, EventAction action);
    template <class C, class R>
    EventAction AddEvent(std::string_view InEvent, C* receiver, void (R::*handler)(const EventParam*)) {
        return AddEvent(InEvent, EventAction::Bind(receiver, handler));
    }
    void RemoveEvent(std::string_view InEvent, const EventAction& action);
    template <class C, class R>
    void RemoveEvent(std::string_view InEvent, C* receiver, void (R::*handler)(const EventParam*)) {
        if (QXEvent* e = Find(InEvent)) e->Remove(CallbackKey::Of(static_cast<const void*>(receiver), handler));
    }
    void InvokeEvent(std::string_view InEvent, const EventParam* param = nullptr);
    void InvokeEvent(std::string_view InEvent, const EventParam& param) { InvokeEvent(InEvent, &param); }

    // Listeners registered under a name (0 for a name nobody listened to).
    std::size_t ListenerCount(std::string_view InEvent) const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    QXEvent* Find(std::string_view name);

    std::unordered_map<std::string, QXEvent, NameHash, std::equal_to<>> EventList;
};
