#pragma once
// The pool holder: a behaviour on an (otherwise empty) object whose children are the queued copies.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "app/ObjectPool.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class ObjectPoolManager : public ef::Behaviour {
public:
    bool IsExist(std::string_view _prefabName) const { return poolList.find(_prefabName) != poolList.end(); }
    bool IsExistPool(std::string_view _id) const { return IsExist(_id); }

    // Key = the template's name; copies without an ObjectID. An existing key keeps its pool.
    void AddPool(const std::shared_ptr<const ef::Template>& _obj, int _createCount);
    // An explicit key; the ready-made copies get ObjectID = _key.
    void AddPool(const std::shared_ptr<const ef::Template>& _obj, int _createCount, const std::string& _key);

    // A reset, active copy; a fresh one when the pool is empty. Null (and an error line) for an unknown key.
    ef::GameObject* GetGameObject(std::string_view _objName);
    // The same, answering the copy's T part (null if it has none); a fresh copy also gets its ObjectID.
    template <class T>
    T* GetParts(std::string_view _objName) {
        ef::GameObject* go = Take(_objName, true);
        return go ? go->GetComponent<T>() : nullptr;
    }

    // Back under an explicit key: deactivated and queued (no reset). Unknown key: error line, unchanged.
    void ReturnParts(ef::GameObject* _obj, std::string_view _objName);
    void ReturnParts(ef::Component* _part, std::string_view _objName) {
        if (_part) ReturnParts(_part->gameObject(), _objName);
    }
    // Back by name (cut at the first "(Clone)"); always reset. Unknown key: error line, stays active.
    void ReturnParts(ef::GameObject* _obj);
    void ReturnParts(ef::Component* _part) {
        if (_part) ReturnParts(_part->gameObject());
    }

    // Queued copies under a key (0 for an unknown key).
    std::size_t QueuedCount(std::string_view key) const;
    // Copies made under a key, ahead or on demand (0 for an unknown key), and over every key.
    std::size_t CopiesMade(std::string_view key) const;
    std::size_t CopiesMade() const;
    // Makes copies ahead under an existing key until `total` have been made (an unknown key: nothing),
    // for a crowd larger than the pool was made for.
    void TopUp(std::string_view key, std::size_t total);
    // Calls fn(key, pool) for every pool (diagnostics).
    template <class Fn>
    void ForEachPool(Fn&& fn) const {
        for (const auto& [key, pool] : poolList) fn(key, pool);
    }

    void OnDestroy() override;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    ObjectPool* FindPool(std::string_view key);
    ef::GameObject* Take(std::string_view _objName, bool stampFreshCopy);

    std::unordered_map<std::string, ObjectPool, NameHash, std::equal_to<>> poolList;
};
