/*
 * Gives each kind a fixed number and maps it back to its upper-case name.
 */
#pragma once
// The kinds of the lobby's bottom-bar buttons.
#include <cstdint>
#include <string_view>

enum class PopupType : int32_t { SHOP = 0, HEROES = 1, HOME = 2, ABILITY = 3, SETTING = 4 };

constexpr std::string_view PopupTypeName(PopupType type) {
    switch (type) {
    case PopupType::SHOP: return "SHOP";
    case PopupType::HEROES: return "HEROES";
    case PopupType::HOME: return "HOME";
    case PopupType::ABILITY: return "ABILITY";
    case PopupType::SETTING: return "SETTING";
    }
    // Reached only by a value outside the enumerators, such as a cast 9.
    return "";
}
