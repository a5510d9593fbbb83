#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/RoutineRunner.h"

namespace ef {

World& World::Get() {
    static World world;
    return world;
}

void World::Register(GameObject* go) { objects_.push_back(go); }

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto* go = new GameObject(std::move(name));
    if (parent) go->transform()->SetParent(parent, false);
    return go;
}

void World::Destroy(GameObject* object) {
    if (!IsValid(object) || object->destroyRequested_) return;
    object->destroyRequested_ = true;
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!IsValid(component)) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Warning("Destroy: a Transform cannot be destroyed on its own; destroy its GameObject");
        return;
    }
    componentDestroyQueue_.emplace_back(component);
}

void World::FlushDestroyed() {
    // Callbacks may destroy more objects; keep going until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto components = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& h : components) {
            Component* c = h.get();
            if (!c) continue;
            GameObject* go = c->gameObject();
            c->OnBeforeDestroy();
            auto& list = go->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
            if (it != list.end()) {
                std::unique_ptr<Component> owned = std::move(*it);
                list.erase(it);
            }
        }
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : objects)
            if (GameObject* go = h.get()) DestroyNow(go);
    }
    CompactRunning();
}

void World::DestroyImmediate(GameObject* object) {
    if (!IsValid(object)) return;
    DestroyNow(object);
    CompactRunning();
}

void World::DestroyNow(GameObject* object) {
    // Whole subtree: disable everything first, then OnDestroy, then free.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (Transform* c : g->transform()->children()) stack.push_back(c->gameObject());
    }
    for (GameObject* g : subtree) {
        g->destroyRequested_ = true;
        for (auto& c : g->components_) c->OnActiveChanged(false);
    }
    for (GameObject* g : subtree)
        for (auto& c : g->components_) c->OnBeforeDestroy();
    object->transform()->SetParent(nullptr, false);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        auto pos = std::find(objects_.begin(), objects_.end(), g);
        if (pos != objects_.end()) objects_.erase(pos);
        delete g;
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!IsValid(object)) return;
    object->transform()->root()->gameObject()->keepOnLoad_ = true;
}

void World::UnloadScene() {
    std::vector<GameObject*> doomed;
    for (GameObject* go : objects_)
        if (!go->transform()->parent() && !go->keepOnLoad_) doomed.push_back(go);
    std::vector<Handle<GameObject>> handles(doomed.begin(), doomed.end());
    for (auto& h : handles)
        if (GameObject* go = h.get()) DestroyNow(go);
    if (runningPasses_ == 0) CompactRunningNow();
}

void World::Clear() {
    std::vector<Handle<GameObject>> roots;
    for (GameObject* go : objects_)
        if (!go->transform()->parent()) roots.emplace_back(go);
    for (auto& h : roots)
        if (GameObject* go = h.get()) DestroyNow(go);
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    pendingStart_.clear();
    if (runningPasses_ == 0) CompactRunningNow();
}

void World::AddRunning(Behaviour* b) {
    b->listIndex_ = static_cast<int>(running_.size());
    running_.push_back(b);
}

void World::RemoveRunning(Behaviour* b) {
    const int i = b->listIndex_;
    if (i >= 0 && i < static_cast<int>(running_.size()) && running_[static_cast<std::size_t>(i)] == b) {
        running_[static_cast<std::size_t>(i)] = nullptr;
        if (runningHoles_ == 0 || static_cast<std::size_t>(i) < firstRunningHole_) firstRunningHole_ = static_cast<std::size_t>(i);
        ++runningHoles_;
    }
    b->listIndex_ = -1;
}

void World::CompactRunning() {
    // Never while a pass walks the list: moving entries under it would skip the ones that slid
    // below its index (a DestroyImmediate from an Update, say). The pass compacts when it ends.
    if (runningPasses_ > 0 || runningHoles_ == 0) return;
    // Closing up rewrites the slot of every behaviour past the first hole, a cache miss each in a
    // crowd; holes cost a null check per pass. So let a few gather before closing up, which keeps
    // the order (and so the callbacks) exactly as closing up every time would.
    if (runningHoles_ * 8 < running_.size()) return;
    CompactRunningNow();
}

void World::CompactRunningNow() {
    if (runningHoles_ == 0) return;
    std::size_t w = firstRunningHole_;
    for (std::size_t r = firstRunningHole_; r < running_.size(); ++r) {
        if (!running_[r]) continue;
        running_[w] = running_[r];
        running_[w]->listIndex_ = static_cast<int>(w);
        ++w;
    }
    running_.resize(w);
    runningHoles_ = 0;
    firstRunningHole_ = 0;
}

void World::QueueStart(Behaviour* b) { pendingStart_.emplace_back(b); }

void World::RunStarts() {
    // A behaviour is queued each time it is enabled before its first Start; one that was disabled again
    // before its turn leaves the queue and comes back with its next enable. So each entry is looked at
    // once (a pool of thousands of copies that woke and went back to sleep is not walked every frame).
    while (!pendingStart_.empty()) {
        // The queue and a spare take turns, so that neither loses its storage from frame to frame;
        // Start may enable more behaviours, which queue for the next round.
        std::vector<Handle<Behaviour>> batch = std::move(startSpare_);
        batch.clear();
        batch.swap(pendingStart_);
        for (auto& h : batch) {
            Behaviour* b = h.get();
            if (!b || b->started_ || !b->running_) continue;
            b->started_ = true;
            b->Start();
        }
        batch.clear();
        startSpare_ = std::move(batch);
    }
}

namespace {

// Calls `callback` on every behaviour in the first `n` slots (those enabled during the pass wait for
// the next one). The behaviours of a crowd lie scattered through memory and most callbacks are empty
// or short, so the pass asks well ahead for what it reads of each: the object's first bytes (its
// type) and its flags, which may lie on the next cache line.
template <class Prefetch, class Callback>
void WalkRunning(std::vector<Behaviour*>& list, std::size_t n, Prefetch prefetch, Callback callback) {
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            if (const Behaviour* next = list[i + kAhead]) prefetch(next);
        if (Behaviour* b = list[i]) callback(b);
    }
}

} // namespace

void World::PrefetchBehaviour(const Behaviour* b) {
    __builtin_prefetch(b);
    __builtin_prefetch(&b->started_);
}

void World::RunFixedUpdate() {
    {
        const PassGuard pass(*this);
        WalkRunning(running_, running_.size(), [](const Behaviour* b) { PrefetchBehaviour(b); }, [](Behaviour* b) { if (b->started_) b->FixedUpdate(); });
    }
    CompactRunning();
}

void World::RunUpdate() {
    {
        const PassGuard pass(*this);
        WalkRunning(running_, running_.size(), [](const Behaviour* b) { PrefetchBehaviour(b); }, [](Behaviour* b) { if (b->started_) b->Update(); });
    }
    CompactRunning();
}

void World::RunLateUpdate() {
    {
        const PassGuard pass(*this);
        WalkRunning(running_, running_.size(), [](const Behaviour* b) { PrefetchBehaviour(b); }, [](Behaviour* b) { if (b->started_) b->LateUpdate(); });
    }
    CompactRunning();
}

void World::RunApplicationQuit() {
    for (GameObject* go : std::vector<GameObject*>(objects_))
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) b->OnApplicationQuit();
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (GameObject* go : objects_)
        if (go->IsAlive() && !go->destroyRequested() && go->activeInHierarchy() && go->tag == tag) return go;
    return nullptr;
}

GameObject* World::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* go : objects_) {
        if (go->transform()->parent() || !go->activeInHierarchy() || go->destroyRequested() || go->name != rootName) continue;
        if (slash == std::string_view::npos) return go;
        if (Transform* t = go->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> out;
    for (GameObject* go : objects_)
        if (!go->transform()->parent()) out.push_back(go);
    return out;
}

} // namespace ef
