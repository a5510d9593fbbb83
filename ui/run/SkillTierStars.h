#pragma once
// The stars of a skill's tier under its HUD slot. The icons carry their stars too, but at the HUD's
// slot size those are a few pixels; these are big enough to count at 450 x 800.
#include <string_view>

namespace ef {
class GameObject;
}

// The tier a skill id or icon name ends in ("SKILL_DAGGER03" -> 3); 0 when it ends in no digits
// (passive skills have no tiers).
int SkillTier(std::string_view skillImg);

// Shows `tier` stars (at most MAX_TIER_STARS) in a row over the bottom of `slot`, making the row
// on first use; 0 hides it.
void ShowTierStars(ef::GameObject* slot, int tier);

inline constexpr int MAX_TIER_STARS = 4;
inline constexpr float TIER_STAR_SIZE = 26;    // design pixels (720 across)
inline constexpr float TIER_STAR_SPACING = 16; // centre to centre: neighbours overlap a little
inline constexpr float TIER_STARS_Y = -24;     // below the slot's centre, over the icon's lower edge
inline constexpr int TIER_STARS_DEPTH = 8;     // over the icon and its cooldown overlay
