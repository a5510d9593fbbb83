#pragma once
// The three button states of a hero on the heroes screen.
#include <cstdint>

enum class HeroesBuyType : std::int32_t {
    Use = 0,   // owned, can be selected
    Used = 1,  // owned and selected
    Lock = 2,  // not owned
    None = 3,
};
