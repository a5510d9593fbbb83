/*
 * Reads a skill's tier from the digits ending its name and shows that many stars on a HUD slot.
 * ShowTierStars builds the row once, finds it again by name on later calls, and then only switches
 * and centres the stars.
 */
#include "ui/run/SkillTierStars.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UISprite.h"

namespace {
constexpr const char* ROW_NAME = "TierStars";
constexpr const char* STAR_SPRITE = "HUD/LevelStar";
} // namespace

int SkillTier(std::string_view skillImg) {
    std::size_t start = skillImg.size();
    while (start > 0 && skillImg[start - 1] >= '0' && skillImg[start - 1] <= '9') --start;
    int tier = 0;
    // The limit stops the sum before it can overflow an int: "123456" ends at 1234.
    for (std::size_t i = start; i < skillImg.size() && tier < 1000; ++i) tier = tier * 10 + (skillImg[i] - '0');
    return tier;
}

void ShowTierStars(ef::GameObject* slot, int tier) {
    if (!slot) return;
    ef::Transform* row = slot->transform()->Find(ROW_NAME);
    if (!row) {
        // A slot that has never needed stars gets no row objects.
        if (tier <= 0) return;
        ef::GameObject* made = ef::World::Get().CreateGameObject(ROW_NAME, slot->transform());
        made->layer = slot->layer;
        for (int i = 0; i < MAX_TIER_STARS; ++i) {
            ef::GameObject* star = ef::World::Get().CreateGameObject("Star" + std::to_string(i), made->transform());
            star->layer = slot->layer;
            auto* sprite = star->AddComponent<ef::UISprite>();
            sprite->set_spriteName(STAR_SPRITE);
            sprite->SetDimensions(TIER_STAR_SIZE, TIER_STAR_SIZE);
            sprite->depth = TIER_STARS_DEPTH;
        }
        row = made->transform();
    }
    const int shown = tier < 0 ? 0 : (tier > MAX_TIER_STARS ? MAX_TIER_STARS : tier);
    row->gameObject()->SetActive(shown > 0);
    row->set_localPosition({0, TIER_STARS_Y, 0});
    for (int i = 0; i < row->childCount(); ++i) {
        ef::Transform* star = row->GetChild(i);
        const bool on = i < shown;
        star->gameObject()->SetActive(on);
        // Centres the visible stars: three sit at -16, 0 and 16, two at -8 and 8.
        if (on) star->set_localPosition({(static_cast<float>(i) - (shown - 1) * 0.5f) * TIER_STAR_SPACING, 0, 0});
    }
}
