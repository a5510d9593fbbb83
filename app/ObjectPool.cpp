#include "app/ObjectPool.h"

#include <algorithm>

#include "app/GetInterface.h"
#include "app/UpdateInterfaces.h"
#include "engine/core/World.h"

std::string GetRemoveCloneString(std::string_view name) {
    const std::size_t at = name.find(kCloneSuffix);
    return std::string(at == std::string_view::npos ? name : name.substr(0, at));
}

void ObjectPool::CreatePool(const ObjectSet& _objectSet, ef::Transform* _parent, const std::string& _key) {
    objectSet = _objectSet;
    for (int i = 0; i < _objectSet.createCount; ++i) {
        if (!objectSet.createObj) break;
        ef::GameObject* copy = objectSet.createObj->Instantiate(_parent);
        if (auto* objectable = GetInterface<IObjectable>(copy)) objectable->ObjectID = _key;
        Enqueue(copy);
        copy->SetActive(false);
    }
}

ef::GameObject* ObjectPool::Dequeue() {
    while (count_ > 0) {
        ef::GameObject* go = pool[head_].get();
        pool[head_].reset();
        head_ = (head_ + 1) % pool.size();
        --count_;
        if (go && !go->destroyRequested()) return go; // copies destroyed by others are skipped
    }
    return nullptr;
}

void ObjectPool::Enqueue(ef::GameObject* copy) {
    if (count_ == pool.size()) {
        // Grow: unroll the ring into a larger buffer, oldest first.
        std::vector<ef::Handle<ef::GameObject>> grown;
        grown.reserve(std::max<std::size_t>(8, pool.size() * 2));
        for (std::size_t i = 0; i < count_; ++i) grown.push_back(std::move(pool[(head_ + i) % pool.size()]));
        grown.resize(grown.capacity());
        pool = std::move(grown);
        head_ = 0;
    }
    pool[(head_ + count_) % pool.size()] = ef::Handle<ef::GameObject>(copy);
    ++count_;
}

void ObjectPool::DestroyQueued() {
    while (ef::GameObject* go = Dequeue()) ef::Destroy(go);
}
