/*
 * Hands out and takes back pooled copies, with one pool per text key. A pool must be added under
 * its key before objects are taken or returned by it; an unknown key logs an error and changes no
 * pool. Taking prefers a queued copy and instantiates the template only when none is left. Copies
 * are parented to this object's transform.
 */
#include "app/ObjectPoolManager.h"

#include "app/GetInterface.h"
#include "engine/core/Log.h"
#include "app/UpdateInterfaces.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace {
ef::Register<ObjectPoolManager> reg("ObjectPoolManager", [](auto& r) { r.template Base<ef::Behaviour>(); });

void InitIfResettable(ef::GameObject* go) {
    if (auto* init = GetInterface<IInitialization>(go)) init->Init();
}
} // namespace

ObjectPool* ObjectPoolManager::FindPool(std::string_view key) {
    auto it = poolList.find(key);
    return it == poolList.end() ? nullptr : &it->second;
}

void ObjectPoolManager::AddPool(const std::shared_ptr<const ef::Template>& _obj, int _createCount) {
    const std::string key = _obj ? _obj->name : std::string();
    // The first registration of a key wins: adding it again with 50 copies after 10 makes no more;
    // TopUp does that.
    if (IsExist(key)) return;
    ObjectPool& pool = poolList[key];
    pool.CreatePool(ObjectSet{_obj, _createCount}, transform(), std::string());
}

void ObjectPoolManager::AddPool(const std::shared_ptr<const ef::Template>& _obj, int _createCount, const std::string& _key) {
    if (IsExist(_key)) return;
    ObjectPool& pool = poolList[_key];
    pool.CreatePool(ObjectSet{_obj, _createCount}, transform(), _key);
}

ef::GameObject* ObjectPoolManager::Take(std::string_view _objName, bool stampFreshCopy) {
    ObjectPool* pool = FindPool(_objName);
    if (!pool) {
        ef::Log::Error("GetObjectError : Object Key is Not Founded");
        return nullptr;
    }
    if (ef::GameObject* go = pool->Dequeue()) {
        // Reset comes before activation, so the copy is already in its initial state when it
        // becomes active.
        InitIfResettable(go);
        go->SetActive(true);
        return go;
    }
    const auto& tmpl = pool->GetObjectSet().createObj;
    if (!tmpl) return nullptr; // the template is missing: there is nothing to copy
    ef::GameObject* fresh = tmpl->Instantiate(transform());
    // Counted by hand because this copy is made outside the pool; otherwise CopiesMade would miss
    // it.
    pool->NoteFreshCopy();
    InitIfResettable(fresh);
    if (stampFreshCopy)
        if (auto* objectable = GetInterface<IObjectable>(fresh)) objectable->ObjectID = std::string(_objName);
    return fresh;
}

ef::GameObject* ObjectPoolManager::GetGameObject(std::string_view _objName) { return Take(_objName, false); }

void ObjectPoolManager::ReturnParts(ef::GameObject* _obj, std::string_view _objName) {
    // A destroyed object is dropped here, before anything touches it or queues it.
    if (!ef::IsValid(_obj)) return;
    ObjectPool* pool = FindPool(_objName);
    if (!pool) {
        ef::Log::Error("ReturnObjectError : Object Key is Not Founded " + std::string(_objName));
        return;
    }
    _obj->SetActive(false);
    pool->Enqueue(_obj);
}

void ObjectPoolManager::ReturnParts(ef::GameObject* _obj) {
    if (!ef::IsValid(_obj)) return;
    // A copy named "Arrow(Clone)" goes back to pool "Arrow". A pool added under a key other than
    // that text needs the overload that takes the key.
    const std::string key = GetRemoveCloneString(_obj->name);
    // Runs before the lookup, so an object with no matching pool is still reset, but stays active
    // and unqueued.
    InitIfResettable(_obj);
    ObjectPool* pool = FindPool(key);
    if (!pool) {
        ef::Log::Error("ReturnObjectError : Object Key is Not Founded " + key);
        return;
    }
    _obj->SetActive(false);
    pool->Enqueue(_obj);
}

std::size_t ObjectPoolManager::QueuedCount(std::string_view key) const {
    auto it = poolList.find(key);
    return it == poolList.end() ? 0 : it->second.Count();
}

std::size_t ObjectPoolManager::CopiesMade(std::string_view key) const {
    auto it = poolList.find(key);
    return it == poolList.end() ? 0 : it->second.Made();
}

std::size_t ObjectPoolManager::CopiesMade() const {
    std::size_t n = 0;
    for (const auto& [key, pool] : poolList) n += pool.Made();
    return n;
}

void ObjectPoolManager::TopUp(std::string_view key, std::size_t total) {
    auto it = poolList.find(key);
    if (it == poolList.end()) return;
    it->second.TopUp(total, transform());
}

void ObjectPoolManager::OnDestroy() {
    // Reaches only copies waiting in the queues; those currently handed out are not in them.
    for (auto& [key, pool] : poolList) pool.DestroyQueued();
}
