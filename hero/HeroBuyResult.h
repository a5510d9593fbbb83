#pragma once
// What a hero purchase came to; the purchase screen shows it.
#include <cstdint>

enum class HeroBuyResult : std::int32_t {
    Bought = 0,        // paid, owned and saved
    NotEnoughGold = 1, // nothing paid
    AlreadyOwned = 2,  // nothing paid: it is the player's already
    UnknownHero = 3,   // no such hero in the tables
};
