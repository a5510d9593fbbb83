/*
 * Lends at most size_ connections at once: Take waits for an idle one or a free slot, and the
 * lease's destructor gives the slot back and wakes one waiter.
 */
#include "server/SyncDatabase.h"

namespace efsync {

ConnectionPool::ConnectionPool(std::function<std::unique_ptr<Connection>()> open, int size)
    : open_(std::move(open)), size_(size) {}

ConnectionPool::Lease ConnectionPool::Take() {
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty() || out_ < size_; });
    ++out_;
    if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(c));
    }
    // The slot is already counted in out_, so opening outside the lock cannot exceed size_, and
    // other leases can be returned meanwhile.
    lock.unlock();
    try {
        return Lease(*this, open_());
    } catch (...) {
        std::lock_guard again(mutex_);
        --out_;
        available_.notify_one();
        throw;
    }
}

ConnectionPool::Lease::~Lease() {
    if (!c_ && !discard_) return;  // moved from
    std::lock_guard lock(pool_.mutex_);
    --pool_.out_;
    if (c_ && !discard_) pool_.idle_.push_back(std::move(c_));
    pool_.available_.notify_one();
}

} // namespace efsync
