/*
 * Keeps inactive copies of one source object in a ring buffer of handles, oldest first. Copies are
 * made ahead by CreatePool and TopUp, leave through Dequeue and come back through Enqueue; the
 * ring grows when full.
 */
#include "app/ObjectPool.h"

#include <algorithm>
#include <cmath>

#include "app/GetInterface.h"
#include "app/UpdateInterfaces.h"
#include "engine/core/World.h"

std::string GetRemoveCloneString(std::string_view name) {
    const std::size_t at = name.find(kCloneSuffix);
    return std::string(at == std::string_view::npos ? name : name.substr(0, at));
}

int CopiesForShare(int picks, double share) {
    if (picks <= 0 || share <= 0) return 0;
    share = std::min(share, 1.0);
    const double mean = picks * share, sd = std::sqrt(picks * share * (1 - share));
    // Mean plus six standard deviations, capped at picks: 100 picks at share 0.5 give 50 + 6 * 5 =
    // 80 copies.
    return std::min(picks, static_cast<int>(std::ceil(mean + 6 * sd)));
}

void ObjectPool::CreatePool(const ObjectSet& _objectSet, ef::Transform* _parent, const std::string& _key) {
    objectSet = _objectSet;
    stamp_ = _key;
    if (!objectSet.createObj) return;
    Reserve(static_cast<std::size_t>(std::max(0, _objectSet.createCount)));
    for (int i = 0; i < _objectSet.createCount; ++i) MakeAhead(_parent);
}

void ObjectPool::TopUp(std::size_t total, ef::Transform* _parent) {
    // made_ counts copies ever made, not those queued, so copies in use count towards the total.
    if (!objectSet.createObj || made_ >= total) return;
    Reserve(total);
    while (made_ < total) MakeAhead(_parent);
}

void ObjectPool::MakeAhead(ef::Transform* _parent) {
    ef::GameObject* copy = objectSet.createObj->Instantiate(_parent);
    ++made_;
    // Stamped with the pool's key so a copy can be matched to its pool.
    if (auto* objectable = GetInterface<IObjectable>(copy)) objectable->ObjectID = stamp_;
    Enqueue(copy);
    copy->SetActive(false);
}

void ObjectPool::Reserve(std::size_t slots) {
    if (slots <= pool.size()) return;
    // Unroll the ring into the larger buffer, oldest first.
    std::vector<ef::Handle<ef::GameObject>> grown(slots);
    // In a full ring of 8 with head_ 6, slots 6, 7, 0 to 5 become 0 to 7.
    for (std::size_t i = 0; i < count_; ++i) grown[i] = std::move(pool[(head_ + i) % pool.size()]);
    pool = std::move(grown);
    head_ = 0;
}

ef::GameObject* ObjectPool::Dequeue() {
    while (count_ > 0) {
        ef::GameObject* go = pool[head_].get();
        // Clears the slot so the ring keeps no handle to a copy it has given out.
        pool[head_].reset();
        head_ = (head_ + 1) % pool.size();
        --count_;
        if (go && !go->destroyRequested()) return go; // copies destroyed by others are skipped
    }
    return nullptr;
}

void ObjectPool::Enqueue(ef::GameObject* copy) {
    // Grows from 0 to 8, then doubles; this also keeps the modulo below from dividing by zero.
    if (count_ == pool.size()) Reserve(std::max<std::size_t>(8, pool.size() * 2));
    pool[(head_ + count_) % pool.size()] = ef::Handle<ef::GameObject>(copy);
    ++count_;
}

// Reaches queued copies only; those handed out are left alone.
void ObjectPool::DestroyQueued() {
    while (ef::GameObject* go = Dequeue()) ef::Destroy(go);
}
