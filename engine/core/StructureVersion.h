#pragma once
// A counter of changes to the shape of the scene: objects and components created or destroyed,
// objects activated or deactivated, behaviours enabled or disabled, transforms re-parented or
// reordered. A cache built by walking the tree (the UI draw list) keeps the value it was built at and
// knows it is stale once the counter has moved. Main thread only, like the scene itself.
#include <cstdint>

namespace ef {

class StructureVersion {
public:
    static std::uint64_t current() { return value_; }
    static void Bump() { ++value_; }

private:
    static inline std::uint64_t value_ = 0;
};

} // namespace ef
