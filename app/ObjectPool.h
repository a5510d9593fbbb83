#pragma once
// Keyed pools of ready-made inactive copies of a template. Copies are made ahead when a pool is
// added; taking one resets (IInitialization) and activates it; returning deactivates and queues it.
// An empty pool makes a fresh copy, so a pool never refuses. Pool holders are not singletons: each
// run manager makes its own from "Prefab/Manager/ObjectPool_Temp" and it dies with the run scene.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

inline constexpr std::string_view kCloneSuffix = "(Clone)";

// The text before the first "(Clone)", or the whole text when there is none: the pool key of a copy.
std::string GetRemoveCloneString(std::string_view name);

// Copies a pool needs for one kind when `picks` independent random picks each choose it with chance
// `share` and the picked objects live together: the expected count plus six standard deviations,
// so that the luck of a long run does not outgrow the pool.
int CopiesForShare(int picks, double share);

struct ObjectSet {
    std::shared_ptr<const ef::Template> createObj;
    int createCount = 0;
};

class ObjectPool {
public:
    // Makes `createCount` copies as children of `_parent` (stopping at once without a template),
    // stamps their ObjectID with `_key` (empty: none) and queues them inactive.
    void CreatePool(const ObjectSet& _objectSet, ef::Transform* _parent, const std::string& _key);

    // The oldest queued copy that still exists, or null when none is left.
    ef::GameObject* Dequeue();
    void Enqueue(ef::GameObject* copy);
    std::size_t Count() const { return count_; }
    const ObjectSet& GetObjectSet() const { return objectSet; }
    // Copies this pool has made: ahead of use, topped up, or fresh when it was empty.
    std::size_t Made() const { return made_; }
    void NoteFreshCopy() { ++made_; }
    // Makes copies ahead (queued inactive, stamped as the first ones were) until `total` have been
    // made, with room in the ring for all of them, so a crowd of that size neither copies nor grows it.
    void TopUp(std::size_t total, ef::Transform* _parent);
    // Every queued copy (for the holder's destruction).
    void DestroyQueued();

private:
    // First-in first-out ring over a vector: taking and returning allocate nothing once grown.
    std::vector<ef::Handle<ef::GameObject>> pool;
    std::size_t head_ = 0, count_ = 0;
    std::size_t made_ = 0;
    ObjectSet objectSet;
    std::string stamp_;  // the ObjectID of copies made ahead

    void Reserve(std::size_t slots);
    void MakeAhead(ef::Transform* _parent);
};
