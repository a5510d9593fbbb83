// The HUD's skill slots show their skill's tier as stars large enough to count on a 450 x 800
// window: one to four for the active skills' forms, none for passives.
#include "test_hud_fixture.h"

#include <algorithm>

#include "engine/ui/UISprite.h"
#include "ui/run/InGamePopup.h"
#include "ui/run/InGamePopupSkillFrame.h"

using hud_test::HudTest;

namespace {

// Shown stars of a slot and the smallest one's width in pixels of a 450-wide window.
struct Stars {
    int shown = 0;
    float smallestPx = 1e9f;
};

Stars StarsOf(const InGamePopup* hud, const InGamePopupSkillFrame* slot) {
    Stars out;
    ef::Transform* row = slot->transform()->Find("TierStars");
    if (!row || !row->gameObject()->activeInHierarchy()) return out;
    const float unit = hud->transform()->lossyScale().x;
    for (int i = 0; i < row->childCount(); ++i) {
        ef::GameObject* star = row->GetChild(i)->gameObject();
        if (!star->activeInHierarchy()) continue;
        auto* sprite = star->GetComponent<ef::UISprite>();
        if (!sprite || !sprite->sprite()) continue;
        ++out.shown;
        ef::Vector3 c[4];
        sprite->GetWorldCorners(c);
        const float designWidth = std::fabs(c[2].x - c[0].x) / unit;
        out.smallestPx = std::min(out.smallestPx, designWidth * 450.f / 720.f);
    }
    return out;
}

} // namespace

TEST_F(HudTest, SkillSlotsShowTheirTiersStarsLargeEnoughToCount) {
    const struct {
        const char* id;
        int stars;
    } actives[] = {{"SKILL_DAGGER01", 1}, {"SKILL_DAGGER02", 2}, {"SKILL_DAGGER03", 3}, {"SKILL_DAGGER04", 4}};
    for (const auto& a : actives) hero->skillList.push_back(Learned(a.id));
    const auto passives = Ids(true, 1);
    hero->passiveSkillList.push_back(std::static_pointer_cast<PassiveSkill>(Learned(passives[0])));
    auto* hud = dynamic_cast<InGamePopup*>(UIManager::Instance()->ShowPage("InGamePopup", std::make_shared<InGamePopupData>(hero)));
    ASSERT_NE(hud, nullptr);
    Frame();
    for (std::size_t i = 0; i < std::size(actives); ++i) {
        SCOPED_TRACE(actives[i].id);
        const Stars s = StarsOf(hud, hud->activeSkillList[i]);
        EXPECT_EQ(s.shown, actives[i].stars);
        EXPECT_GE(s.smallestPx, 14.f) << "a star of the HUD on a 450-wide window";
    }
    EXPECT_EQ(StarsOf(hud, hud->passiveSkillList[0]).shown, 0) << "passives have no tiers";

    // A slot given another skill shows that one's stars.
    hud->activeSkillList[3]->Init(hero->skillList[0], SkillType::Active);
    EXPECT_EQ(StarsOf(hud, hud->activeSkillList[3]).shown, 1);
}
