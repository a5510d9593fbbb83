#pragma once
// Internal: records handed out by index that keep their address for life and are reused once
// released. The pool grows a block at a time, so taking a record after warm-up allocates nothing,
// and a reference to a record stays good while callbacks create more of them.
#include <cstddef>
#include <memory>
#include <vector>

namespace ef::physics_detail {

template <class T>
class StatePool {
public:
    static constexpr int kBlockBits = 8;
    static constexpr int kBlockSize = 1 << kBlockBits;

    // The handle of a record in its reset state.
    int Acquire() {
        if (free_.empty()) Grow();
        const int handle = free_.back();
        free_.pop_back();
        return handle;
    }
    // Resets the record and makes its handle available again.
    void Release(int handle) {
        (*this)[handle].Reset();
        free_.push_back(handle);  // room reserved by Grow
    }

    T& operator[](int handle) { return blocks_[Block(handle)][Slot(handle)]; }
    const T& operator[](int handle) const { return blocks_[Block(handle)][Slot(handle)]; }

private:
    static std::size_t Block(int handle) { return static_cast<std::size_t>(handle) >> kBlockBits; }
    static std::size_t Slot(int handle) { return static_cast<std::size_t>(handle) & (kBlockSize - 1); }

    void Grow() {
        const int base = static_cast<int>(blocks_.size()) * kBlockSize;
        blocks_.push_back(std::make_unique<T[]>(kBlockSize));
        free_.reserve(static_cast<std::size_t>(base + kBlockSize));
        // Lowest handle on top, so records are handed out in order.
        for (int i = kBlockSize - 1; i >= 0; --i) free_.push_back(base + i);
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    std::vector<int> free_;
};

} // namespace ef::physics_detail
