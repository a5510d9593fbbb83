/*
 * Calls registered objects once per frame by walking a linked list, while additions and removals
 * wait in two queues. Each Update merges the additions, sweeps out emptied entries, applies the
 * removals and only then runs the walk. A destroyed object has its pointers nulled through Forget
 * instead of being unlinked, so a walk in progress keeps its links, and hasEmpty_ asks the next
 * frame for the sweep. Physics-step callbacks bypass all this through the static OnFixedUpdate
 * list.
 */
#include "app/UpdateManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "app/CrashReporter.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"

namespace {
ef::Register<UpdateManager> reg("UpdateManager", [](auto& r) { r.template Base<ef::Behaviour>(); });
constexpr std::size_t kReserve = 1024;
} // namespace

IUpdateable::~IUpdateable() {
    if (UpdateManager* manager = UpdateManager::TryGetInstance()) manager->Forget(this);
}

// The list is static, so no manager instance is needed. The address is that of the
// IFixedUpdateable part, the same pointer AddFixedUpdata registers.
IFixedUpdateable::~IFixedUpdateable() { UpdateManager::OnFixedUpdate.RemoveReceiver(static_cast<const void*>(this)); }

// --- UpdateList ---

void UpdateManager::UpdateList::PushBack(IUpdateable* target) {
    int node;
    if (!free_.empty()) {
        node = free_.back();
        free_.pop_back();
    } else {
        node = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
    }
    // Links are indices, not pointers, so they stay valid when nodes_ grows and moves its storage.
    nodes_[node] = Node{target, tail_, -1};
    if (tail_ >= 0) nodes_[tail_].next = node;
    else head_ = node;
    tail_ = node;
    ++size_;
}

void UpdateManager::UpdateList::Unlink(int node) {
    Node& n = nodes_[node];
    if (n.prev >= 0) nodes_[n.prev].next = n.next;
    else head_ = n.next;
    if (n.next >= 0) nodes_[n.next].prev = n.prev;
    else tail_ = n.prev;
    // Resets the links as well as the target, so a walk standing on this node would stop here.
    // Unlinking is therefore kept out of the update pass.
    n = Node{};
    free_.push_back(node);
    --size_;
}

bool UpdateManager::UpdateList::RemoveFirst(const IUpdateable* target) {
    for (int i = head_; i >= 0; i = nodes_[i].next) {
        if (nodes_[i].target == target) {
            Unlink(i);
            return true;
        }
    }
    return false;
}

void UpdateManager::UpdateList::RemoveEmpty() {
    for (int i = head_; i >= 0;) {
        // Read before Unlink, which sets the node's next to -1 and would end the sweep early.
        const int next = nodes_[i].next;
        if (!nodes_[i].target) Unlink(i);
        i = next;
    }
}

void UpdateManager::UpdateList::EmptyAll(const IUpdateable* target) {
    for (int i = head_; i >= 0; i = nodes_[i].next)
        if (!target || nodes_[i].target == target) nodes_[i].target = nullptr;
}

void UpdateManager::UpdateList::Clear() {
    nodes_.clear();
    free_.clear();
    head_ = tail_ = -1;
    size_ = 0;
}

std::size_t UpdateManager::UpdateList::CountOf(const IUpdateable* target) const {
    std::size_t n = 0;
    for (int i = head_; i >= 0; i = nodes_[i].next)
        if (nodes_[i].target == target) ++n;
    return n;
}

// --- UpdateManager ---

void UpdateManager::SubclassAwake() {
    updateList.Reserve(kReserve);
    addList.reserve(kReserve);
    removeList.reserve(kReserve);
}

void UpdateManager::Init() {
    // Registrations queued before Init are dropped here, so objects must register after it.
    updateList.Clear();
    updateList.Reserve(kReserve);
    addList.clear();
    removeList.clear();
    isInit = true;
}

void UpdateManager::AddUpdate(IUpdateable* target) {
    // Repeats are refused only within the waiting queue; an object already running still gains a
    // second entry.
    if (std::find(addList.begin(), addList.end(), target) != addList.end()) return;
    addList.push_back(target);
}

void UpdateManager::RemoveUpdate(IUpdateable* target) {
    // One frame's queue removes at most one entry per object, so an object running twice needs
    // removals in two separate frames.
    if (std::find(removeList.begin(), removeList.end(), target) != removeList.end()) return;
    removeList.push_back(target);
}

void UpdateManager::AddFixedUpdata(IFixedUpdateable* target) {
    // Removing first keeps a repeated registration from being called twice per step.
    OnFixedUpdate.Remove(target, &IFixedUpdateable::MainFixedUpdata);
    OnFixedUpdate.Add(target, &IFixedUpdateable::MainFixedUpdata);
}

void UpdateManager::RemoveFixedUpdata(IFixedUpdateable* target) {
    OnFixedUpdate.Remove(target, &IFixedUpdateable::MainFixedUpdata);
}

void UpdateManager::Clear() {
    if (!isInit) return;
    if (inPass_) {
        // Cleared from inside an update: the walk in progress must not lose its links.
        updateList.EmptyAll(nullptr);
        hasEmpty_ = true;
    } else {
        updateList.Clear();
    }
    addList.clear();
    removeList.clear();
    OnFixedUpdate.Clear();
}

void UpdateManager::Forget(const IUpdateable* target) {
    // Nulls the queued pointers in place; CheckAddList and CheckRemoveList skip nulls when they
    // merge.
    std::replace(addList.begin(), addList.end(), const_cast<IUpdateable*>(target), static_cast<IUpdateable*>(nullptr));
    std::replace(removeList.begin(), removeList.end(), const_cast<IUpdateable*>(target), static_cast<IUpdateable*>(nullptr));
    if (updateList.CountOf(target) > 0) {
        updateList.EmptyAll(target);
        hasEmpty_ = true;
    }
}

void UpdateManager::CheckAddList() {
    if (addList.empty()) return;
    for (IUpdateable* target : addList)
        if (target) updateList.PushBack(target);
    addList.clear();
}

void UpdateManager::CheckRemoveList() {
    // Runs before the next walk starts, so unlinking here cannot disturb one.
    if (hasEmpty_) {
        updateList.RemoveEmpty();
        hasEmpty_ = false;
    }
    if (removeList.empty()) return;
    for (IUpdateable* target : removeList)
        if (target) updateList.RemoveFirst(target);
    removeList.clear();
}

void UpdateManager::RunAllUpdate(float dt) {
    // Tells Clear to empty the entries rather than free the nodes this loop is still reading.
    inPass_ = true;
    try {
        for (int i = updateList.Head(); i >= 0; i = updateList.Next(i))
            if (IUpdateable* target = updateList.At(i)) target->MainUpdate(dt);
    } catch (const std::exception& e) {
        // One object's failure ends this frame's pass; the next frame starts from the front again.
        ReportCrash(std::string("UpdateManager: an update failed: ") + e.what());
    }
    inPass_ = false;
}

void UpdateManager::Update() {
    if (!isInit) return;
    CheckAddList();
    CheckRemoveList();
    RunAllUpdate(ef::Time::deltaTime());
}

void UpdateManager::FixedUpdate() {
    if (!isInit || OnFixedUpdate.Empty()) return;
    OnFixedUpdate.Invoke();
}

bool UpdateManager::IsScheduled(const IUpdateable* target) const {
    const auto count = [target](const std::vector<IUpdateable*>& list) {
        return static_cast<std::size_t>(std::count(list.begin(), list.end(), target));
    };
    const std::size_t running = updateList.CountOf(target);
    // The cap keeps the unsigned subtraction from wrapping when a removal is queued for an object
    // that is not running. With one running entry, one removal and one addition the sum is 1 - 1 +
    // 1, so the object counts as scheduled.
    const std::size_t removing = std::min(running, count(removeList));
    return running - removing + count(addList) > 0;
}
