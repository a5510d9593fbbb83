#pragma once
// Lists of callbacks with a receiver identity: the static notifications, the scheduler lists and
// the listeners of the event bus all share these rules.
//
//   Multicast<int> OnChangedTime;
//   OnChangedTime.Add(this, &StageController::CheckScenario);
//   OnChangedTime.Remove(this, &StageController::CheckScenario);   // the last matching registration
//   OnChangedTime.Invoke(12);
//
// - Calls run in the order of adding; the same receiver and method may be added more than once.
// - An invocation runs over the list as it stood when it began: a callback removed during the pass
//   still gets its call in that pass, one added during the pass is first called by the next one.
// - A callback whose receiver is an ef::Object that has been destroyed is skipped (the receiver's
//   LifeToken is kept with the entry). Receivers that are not ef::Objects must remove themselves.
// - An exception thrown by a callback ends the pass and propagates to the caller.
// - Invoking allocates nothing; entries of member methods hold no std::function; adding allocates
//   only when the list is longer than it has ever been (its storage is kept when entries go).
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <vector>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"

// Who is called and with which method: compared by receiver address and method bits.
struct CallbackKey {
    const void* receiver = nullptr;
    alignas(std::max_align_t) unsigned char method[2 * sizeof(void*)] = {};

    bool operator==(const CallbackKey& other) const {
        return receiver == other.receiver && std::memcmp(method, other.method, sizeof(method)) == 0;
    }

    template <class M>
    static CallbackKey Of(const void* receiver, M methodPointer) {
        static_assert(sizeof(M) <= sizeof(CallbackKey::method), "method pointer too large for a callback key");
        CallbackKey key;
        key.receiver = receiver;
        std::memcpy(key.method, &methodPointer, sizeof(M));
        return key;
    }
    // A key for a callable that has no method: the receiver and a caller-chosen tag.
    static CallbackKey Tagged(const void* receiver, std::uintptr_t tag) {
        CallbackKey key;
        key.receiver = receiver;
        std::memcpy(key.method, &tag, sizeof(tag));
        return key;
    }
};

namespace multicast_detail {

// The lifetime token of a receiver that is an ef::Object (also through an interface pointer).
template <class C>
std::shared_ptr<ef::LifeToken> TokenOf(C* receiver) {
    if constexpr (std::is_base_of_v<ef::Object, C>) {
        return receiver ? receiver->Token() : nullptr;
    } else if constexpr (std::is_polymorphic_v<C>) {
        if (auto* object = dynamic_cast<const ef::Object*>(receiver)) return object->Token();
        return nullptr;
    } else {
        return nullptr;
    }
}

// Storage in fixed blocks that are never given back: an element keeps its address while others are
// appended (a pass holds a reference across the callbacks it makes), and a list that shrinks and
// grows again reuses what it had.
template <class T>
class StableList {
public:
    static constexpr std::size_t kBlock = 32;

    StableList() = default;
    StableList(const StableList&) = delete;
    StableList& operator=(const StableList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return blocks_[i / kBlock][i % kBlock]; }
    const T& operator[](std::size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

    T& emplace_back() {
        if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<T[]>(kBlock));
        return (*this)[size_++];
    }
    // Removes element i, keeping the order of the others.
    void erase(std::size_t i) {
        for (std::size_t k = i; k + 1 < size_; ++k) (*this)[k] = std::move((*this)[k + 1]);
        (*this)[--size_] = T{};
    }
    template <class Pred>
    void erase_if(Pred pred) {
        std::size_t out = 0;
        for (std::size_t k = 0; k < size_; ++k) {
            if (pred((*this)[k])) continue;
            if (out != k) (*this)[out] = std::move((*this)[k]);
            ++out;
        }
        for (std::size_t k = out; k < size_; ++k) (*this)[k] = T{};
        size_ = out;
    }

private:
    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t size_ = 0;
};

} // namespace multicast_detail

template <class... Args>
class Multicast {
public:
    Multicast() = default;
    Multicast(const Multicast&) = delete;
    Multicast& operator=(const Multicast&) = delete;

    // Appends a member method of `receiver`.
    template <class C, class R>
    void Add(C* receiver, void (R::*method)(Args...)) {
        static_assert(std::is_base_of_v<R, C>, "the method must belong to the receiver's class");
        Entry& e = Append(CallbackKey::Of(static_cast<const void*>(receiver), method), multicast_detail::TokenOf(receiver));
        e.thunk = &CallMember<C, void (R::*)(Args...)>;
    }
    // Appends any callable under a key the caller chooses; `owner` (optional) ties it to an object's life.
    void Add(CallbackKey key, std::function<void(Args...)> fn, const ef::Object* owner = nullptr) {
        Entry& e = Append(key, owner ? owner->Token() : nullptr);
        e.fn = std::move(fn);
        e.thunk = &CallFunction;
    }

    // Removes the last registration of that receiver and method; nothing when there is none.
    template <class C, class R>
    void Remove(C* receiver, void (R::*method)(Args...)) {
        RemoveLast(CallbackKey::Of(static_cast<const void*>(receiver), method));
    }
    void RemoveLast(const CallbackKey& key) {
        for (std::size_t i = entries_.size(); i-- > 0;) {
            if (entries_[i].removed == kLive && entries_[i].key == key) {
                Drop(i);
                return;
            }
        }
    }
    // Removes every registration of that receiver and method.
    template <class C, class R>
    void RemoveAll(C* receiver, void (R::*method)(Args...)) {
        RemoveAll(CallbackKey::Of(static_cast<const void*>(receiver), method));
    }
    void RemoveAll(const CallbackKey& key) {
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].removed == kLive && entries_[i].key == key) Drop(i);
    }
    // Removes every registration of a receiver, whatever the method.
    void RemoveReceiver(const void* receiver) {
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].removed == kLive && entries_[i].key.receiver == receiver) Drop(i);
    }
    void Clear() {
        for (std::size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].removed == kLive) Drop(i);
    }

    // Registrations not removed (those of destroyed receivers included until they are removed).
    std::size_t Count() const { return liveCount_; }
    bool Empty() const { return liveCount_ == 0; }
    template <class C, class R>
    bool Contains(C* receiver, void (R::*method)(Args...)) const {
        const CallbackKey key = CallbackKey::Of(static_cast<const void*>(receiver), method);
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].removed == kLive && entries_[i].key == key) return true;
        return false;
    }

    void Invoke(Args... args) {
        if (entries_.empty()) return;
        const std::uint64_t start = ++serial_;
        const std::size_t n = entries_.size();
        PassGuard guard(*this);
        for (std::size_t i = 0; i < n; ++i) {
            // Long lists (one entry per actor of a crowd) reach receivers scattered through memory:
            // ask for the life token and the receiver of an entry a few ahead while this one runs.
            if (i + kAhead < n) {
                const Entry& ahead = entries_[i + kAhead];
                __builtin_prefetch(ahead.token.get());
                __builtin_prefetch(ahead.key.receiver);
            }
            // The storage only grows at the back during a pass and never moves an element.
            const Entry& e = entries_[i];
            if (e.added > start || e.removed < start) continue;
            if (e.token && !e.token->alive) continue;
            e.thunk(e, args...);
        }
    }

private:
    static constexpr std::uint64_t kLive = std::numeric_limits<std::uint64_t>::max();
    static constexpr std::size_t kAhead = 4;

    struct Entry {
        CallbackKey key;
        std::shared_ptr<ef::LifeToken> token;
        void (*thunk)(const Entry&, Args...) = nullptr;
        std::function<void(Args...)> fn; // only for callables added with a key
        std::uint64_t added = 0;
        std::uint64_t removed = kLive;
    };

    struct PassGuard {
        Multicast& list;
        explicit PassGuard(Multicast& l) : list(l) { ++list.depth_; }
        ~PassGuard() {
            if (--list.depth_ == 0 && list.dead_ > 0) list.Compact();
        }
    };

    template <class C, class M>
    static void CallMember(const Entry& e, Args... args) {
        M method;
        std::memcpy(&method, e.key.method, sizeof(M));
        C* receiver = static_cast<C*>(const_cast<void*>(e.key.receiver));
        (receiver->*method)(args...);
    }
    static void CallFunction(const Entry& e, Args... args) { e.fn(args...); }

    Entry& Append(const CallbackKey& key, std::shared_ptr<ef::LifeToken> token) {
        Entry& e = entries_.emplace_back();
        e.key = key;
        e.token = std::move(token);
        e.added = ++serial_;
        ++liveCount_;
        return e;
    }
    void Drop(std::size_t i) {
        --liveCount_;
        if (depth_ == 0) {
            entries_.erase(i);
        } else {
            // A pass is running over the list: keep the slot until it ends.
            entries_[i].removed = ++serial_;
            ++dead_;
        }
    }
    void Compact() {
        entries_.erase_if([](const Entry& e) { return e.removed != kLive; });
        dead_ = 0;
    }

    multicast_detail::StableList<Entry> entries_;
    std::uint64_t serial_ = 0;
    std::size_t liveCount_ = 0;
    std::size_t dead_ = 0;
    int depth_ = 0;
};
