#pragma once
// Owns every scene object, runs the behaviours' callbacks and carries out deferred destruction.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace ef {

class World {
public:
    static World& Get();

    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

    // Destruction takes effect at the end of the frame (after rendering).
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys now, with OnDisable/OnDestroy; for scene unloads and teardown.
    void DestroyImmediate(GameObject* object);
    void FlushDestroyed();

    void DontDestroyOnLoad(GameObject* object);
    // Destroys every root that is not kept across loads (the scene change).
    void UnloadScene();
    // Destroys everything (application end, tests).
    void Clear();

    // Frame phases, called by the frame loop.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunApplicationQuit();

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (GameObject* go : objects_) {
            if (!go->IsAlive() || go->destroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
            if (T* found = go->GetComponent<T>()) return found;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* go : objects_) {
            if (!go->IsAlive() || go->destroyRequested() || (!includeInactive && !go->activeInHierarchy())) continue;
            go->GetComponents<T>(out);
        }
        return out;
    }
    GameObject* FindWithTag(std::string_view tag) const;
    // "Name" finds an active root by name; "Root/Child/Grandchild" walks from it.
    GameObject* Find(std::string_view path) const;
    std::vector<GameObject*> Roots() const;
    std::size_t ObjectCount() const { return objects_.size(); }

    // While set, attaching components and activation do not run Awake/OnEnable (template building).
    bool constructing = false;

    void OnParentChanged(GameObject*) {}
    void AddRunning(Behaviour* b);
    void RemoveRunning(Behaviour* b);
    void QueueStart(Behaviour* b);
    void Register(GameObject* go);

private:
    void DestroyNow(GameObject* object);
    // Closes up the running list once enough holes have gathered (never during a pass).
    void CompactRunning();
    void CompactRunningNow();
    static void PrefetchBehaviour(const Behaviour* b); // what a frame pass reads of it
    struct PassGuard {
        World& world;
        explicit PassGuard(World& w) : world(w) { ++world.runningPasses_; }
        ~PassGuard() { --world.runningPasses_; }
    };

    std::vector<GameObject*> objects_;        // every live object, owned (deleted in DestroyNow)
    std::vector<Behaviour*> running_;         // enabled behaviours on active objects, in enable order; null: left
    std::vector<Handle<Behaviour>> pendingStart_;
    std::vector<Handle<Behaviour>> startSpare_; // RunStarts' second buffer
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::size_t runningHoles_ = 0;      // nulls in running_
    std::size_t firstRunningHole_ = 0;  // lowest null slot while there are any
    int runningPasses_ = 0;             // frame passes walking running_ right now
};

// Engine-style free functions.
inline void Destroy(GameObject* go) { World::Get().Destroy(go); }
inline void Destroy(Component* c) { World::Get().Destroy(c); }
inline void DontDestroyOnLoad(GameObject* go) { World::Get().DontDestroyOnLoad(go); }
template <class T> T* FindObjectOfType(bool includeInactive = false) { return World::Get().FindObjectOfType<T>(includeInactive); }

} // namespace ef
