#pragma once
// The per-frame scheduler. Objects register with AddUpdate/RemoveUpdate; both take effect at the
// start of the next frame (additions merged first, then removals), so an object may add or remove
// itself or others from inside its own update. The running list keeps repeats: an object added again
// while running is called once per entry. One multicast list carries physics-step callbacks.
//
// Its Update and FixedUpdate are the engine's frame and fixed step; nothing runs before Init.
#include <cstdint>
#include <vector>

#include "app/Multicast.h"
#include "app/QXSingleton.h"
#include "app/UpdateInterfaces.h"

class UpdateManager : public QXSingleton<UpdateManager> {
public:
    static constexpr const char* kClassName = "UpdateManager";

    static inline Multicast<> OnFixedUpdate;

    void Init();
    void AddUpdate(IUpdateable* target);
    void RemoveUpdate(IUpdateable* target);
    void AddFixedUpdata(IFixedUpdateable* target);
    void RemoveFixedUpdata(IFixedUpdateable* target);
    void Clear();

    bool IsInit() const { return isInit; }
    // Entries of the running list (repeats counted), and how many of them are `target`.
    std::size_t UpdateCount() const { return updateList.Size(); }
    std::size_t UpdateCount(const IUpdateable* target) const { return updateList.CountOf(target); }
    // True when `target` will be called next frame: running and not being removed, or being added.
    bool IsScheduled(const IUpdateable* target) const;

    void Update() override;
    void FixedUpdate() override;

    // A destroyed object's entries become empty; called from ~IUpdateable.
    void Forget(const IUpdateable* target);

protected:
    void SubclassAwake() override;

private:
    // Doubly linked list over a node pool: O(1) unlinking, no allocation once the pool has grown.
    class UpdateList {
    public:
        void Reserve(std::size_t n) { nodes_.reserve(n); }
        void PushBack(IUpdateable* target);
        // Unlinks the first entry holding `target`; false when there is none.
        bool RemoveFirst(const IUpdateable* target);
        void RemoveEmpty();
        void EmptyAll(const IUpdateable* target); // entries of `target` (every entry for null) read as empty
        void Clear();
        std::size_t Size() const { return size_; }
        std::size_t CountOf(const IUpdateable* target) const;
        int Head() const { return head_; }
        int Next(int node) const { return nodes_[node].next; }
        IUpdateable* At(int node) const { return nodes_[node].target; }

    private:
        struct Node {
            IUpdateable* target = nullptr;
            int prev = -1, next = -1;
        };
        void Unlink(int node);
        std::vector<Node> nodes_;
        std::vector<int> free_;
        int head_ = -1, tail_ = -1;
        std::size_t size_ = 0;
    };

    void CheckAddList();
    void CheckRemoveList();
    void RunAllUpdate(float dt);

    UpdateList updateList;
    std::vector<IUpdateable*> addList;
    std::vector<IUpdateable*> removeList;
    bool isInit = false;
    bool inPass_ = false;
    bool hasEmpty_ = false;
};
