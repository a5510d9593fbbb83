/*
 * Maps event names to listener lists: adding creates a list on first use, while removing, raising
 * and counting only look one up, so an unknown name does nothing and creates nothing.
 */
#include "app/EventManager.h"

#include "engine/core/Registry.h"

namespace {
ef::Register<EventManager> reg("EventManager", [](auto& r) { r.template Base<ef::Behaviour>(); });
} // namespace

QXEvent* EventManager::Find(std::string_view name) {
    auto it = EventList.find(name);
    return it == EventList.end() ? nullptr : &it->second;
}

EventAction EventManager::AddEvent(std::string_view InEvent, EventAction action) {
    auto it = EventList.find(InEvent);
    // Built in place because a QXEvent holds a Multicast, which cannot be copied.
    if (it == EventList.end()) it = EventList.try_emplace(std::string(InEvent)).first;
    it->second.Add(action);
    // Handed back so the caller can keep it for RemoveEvent.
    return action;
}

void EventManager::RemoveEvent(std::string_view InEvent, const EventAction& action) {
    if (QXEvent* e = Find(InEvent)) e->Remove(action);
}

void EventManager::InvokeEvent(std::string_view InEvent, const EventParam* param) {
    if (QXEvent* e = Find(InEvent)) e->Invoke(param);
}

std::size_t EventManager::ListenerCount(std::string_view InEvent) const {
    auto it = EventList.find(InEvent);
    return it == EventList.end() ? 0 : it->second.Count();
}
