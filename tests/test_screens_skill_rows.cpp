// The rows of skill icons on the run's summary screens (the in-run settings popup and the two result
// popups), on their shipped templates: one icon per active and per passive skill of the hero, in
// order, with the skill's icon and level, under its row.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/SkillInfo.h"
#include "data/StringConstants.h"
#include "engine/core/World.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"
#include "engine/core/Transform.h"
#include "engine/ui/UISprite.h"
#include "hero/Player.h"
#include "skills/PassiveSkill.h"
#include "skills/SkillManager.h"
#include "stage/CurrentStage.h"
#include "stage/StageController.h"
#include "test_screens_fixture.h"
#include "ui/run/InGamePopupSettingSkillFrame.h"
#include "ui/run/InGameResultBase.h"
#include "ui/run/InGameSettingPopup.h"
#include "test_hero.h"

namespace {

using screens_test::ScreensTest;
using Row = std::vector<InGamePopupSettingSkillFrame*>;

// The settings popup and the result popups are reached through different classes. This gives the
// tests one form for both. The pointers own nothing and lead into the popup, so they are good only
// while it is up.
struct Rows {
    const Row* actives = nullptr;
    const Row* passives = nullptr;
    ef::GameObject* activeParent = nullptr;
    ef::GameObject* passiveParent = nullptr;
};

// Works for any screen class with these four field names, with no common base needed for them. A
// null or differently typed popup gives an empty Rows, which the callers catch by asserting on its
// pointers.
template <class Screen>
Rows RowsOf(UIBase* ui) {
    auto* screen = dynamic_cast<Screen*>(ui);
    if (!screen) return {};
    return {&screen->activeFrameList, &screen->passiveFrameList, screen->activeSkillFrameParent, screen->passiveSkillFrameParent};
}

class SkillRowsTest : public ScreensTest {
protected:
    // The hero is made after the stage is set and the skill manager initialised, and is then
    // handed to the StageController. A failed assertion here makes gtest skip the test body, so no
    // test runs without a hero.
    void SetUp() override {
        ScreensTest::SetUp();
        ASSERT_TRUE(CurrentStage::Set("Stage01"));
        SkillManager::Instance()->Init(false);
        hero = test_env::MakeTestHero();
        StageController::Instance()->player = hero;
    }
    // The first `count` skill ids of the table that are active (or passive), learned.
    void Learn(bool passive, std::size_t count) {
        // Goes through the table in its own order, so the same skills are learned in each run.
        // Learn(true, 2) passes over the active entries and returns right after the second passive
        // one. The count is lowered after a skill is added, so it must be at least 1.
        for (const std::string& id : TableManager::Instance()->GetSkillInfoIDList()) {
            auto info = TableManager::Instance()->GetSkillInfo(id);
            if (!info || info->IsPassive() != passive) continue;
            auto skill = SkillManager::Instance()->CreateSkill(info, true, -1);
            // This cast isn't checked at run time. It relies on the filter above: an entry that
            // says it is passive must have been created as a PassiveSkill.
            if (passive) hero->passiveSkillList.push_back(std::static_pointer_cast<PassiveSkill>(skill));
            else hero->skillList.push_back(skill);
            if (--count == 0) return;
        }
        ADD_FAILURE() << "the skill table has too few " << (passive ? "passive" : "active") << " skills";
    }
    // A template because the hero's two lists hold different pointer types. The row may have more
    // icons than there are skills: with 4 skills, icons 0 to 3 must show them in order and the
    // rest must be inactive.
    template <class Skills>
    static void ExpectRow(const Row& row, const Skills& skills, ef::GameObject* parent, const char* which) {
        SCOPED_TRACE(which);
        // Guards the indexing below. When it fails only this function returns, and the caller goes
        // on to its next row.
        ASSERT_GE(row.size(), skills.size());
        for (std::size_t i = 0; i < row.size(); ++i) {
            const InGamePopupSettingSkillFrame* icon = row[i];
            if (i >= skills.size()) {
                EXPECT_FALSE(icon->gameObject()->activeSelf()) << "icon " << i << " has no skill";
                continue;
            }
            EXPECT_TRUE(icon->gameObject()->activeSelf()) << "icon " << i;
            // Compares the skill object itself, so another skill with the same icon and level in
            // this place would still fail.
            EXPECT_EQ(icon->SelectedBaseSkill, skills[i]) << "icon " << i;
            EXPECT_EQ(icon->skill_Img->spriteName(), "SkillIcon/" + skills[i]->CurrnetSkillInfo()->Skill_Img) << "icon " << i;
            EXPECT_EQ(icon->skill_Level->text(), std::to_string(skills[i]->CurrentLevel())) << "icon " << i;
            EXPECT_EQ(icon->transform()->parent(), parent->transform()) << "icon " << i;
        }
    }

    Player* hero = nullptr;
};

TEST_F(SkillRowsTest, EachSummaryScreenShowsEveryActiveAndPassiveSkillOfTheHeroInOrder) {
    Learn(false, 4);
    Learn(true, 2);
    // A function pointer per row lets one loop read screens of different classes: each names the
    // RowsOf made for its class.
    struct Case {
        const char* screen;
        Rows (*rows)(UIBase*);
    };
    const Case cases[] = {
        {"InGameSettingPopup", &RowsOf<InGameSettingPopup>},
        {"InGameResult_Clear", &RowsOf<InGameResultBase>},
        {"InGameResult_Fail", &RowsOf<InGameResultBase>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        const Rows rows = c.rows(UIManager::Instance()->ShowPopup(c.screen, nullptr, true, false));
        // The list of passives needs no test of its own, since RowsOf fills both lists together or
        // neither.
        ASSERT_TRUE(rows.actives && rows.activeParent && rows.passiveParent);
        ExpectRow(*rows.actives, hero->skillList, rows.activeParent, "actives");
        ExpectRow(*rows.passives, hero->passiveSkillList, rows.passiveParent, "passives");
        UIManager::Instance()->ClearPopupStack();
        Step();
    }
}

// The box a row's icons must stay inside: its clipping panel, else the row's backing sprite (the
// sibling drawn under the grid at its place).
ef::Rect BoxOf(ef::GameObject* rowParent, ef::Transform*& space) {
    // The rectangle is in the local space of the transform handed back in `space`, so points must
    // be brought into that space before they are compared. A panel that doesn't clip is no limit
    // and falls through to the search for a backing sprite.
    if (auto* panel = rowParent->GetComponentInParent<ef::UIPanel>(); panel && panel->clipping) {
        space = panel->transform();
        return panel->localClipRect();
    }
    for (ef::Transform* sibling : rowParent->transform()->parent()->children()) {
        auto* back = sibling->gameObject()->GetComponent<ef::UIWidget>();
        // The backing sprite is found by name: for a row called "Grid" it would be a sibling
        // "GridBack" that has a widget.
        if (back && sibling != rowParent->transform() && sibling->gameObject()->name == rowParent->name + "Back") {
            space = sibling;
            return back->localRect();
        }
    }
    // A null space means that no box was found, and the empty rectangle must then not be used.
    space = nullptr;
    return {};
}

TEST_F(SkillRowsTest, ThirteenWeaponsAndThirteenPassivesAllShowWholeInsideTheirRows) {
    Learn(false, 13);
    Learn(true, 13);
    for (const char* screen : {"InGameSettingPopup", "InGameResult_Clear", "InGameResult_Fail"}) {
        SCOPED_TRACE(screen);
        UIBase* ui = UIManager::Instance()->ShowPopup(screen, nullptr, true, false);
        const Rows rows = std::string(screen) == "InGameSettingPopup" ? RowsOf<InGameSettingPopup>(ui) : RowsOf<InGameResultBase>(ui);
        ASSERT_TRUE(rows.actives && rows.activeParent && rows.passiveParent);
        Run(0.6f); // opening animations
        for (int language : {StringConstants::LANGUAGE_ENGLISH, StringConstants::LANGUAGE_THAI, StringConstants::LANGUAGE_KOREAN}) {
            StringConstants::StringTableInit(language);
            Step(0);
            Shot(std::string("rows-") + screen + "-" + std::to_string(language));
        }
        for (auto [row, parent] : {std::pair{rows.actives, rows.activeParent}, std::pair{rows.passives, rows.passiveParent}}) {
            ef::Transform* space = nullptr;
            const ef::Rect box = BoxOf(parent, space);
            ASSERT_NE(space, nullptr) << parent->name << " has no box";
            int shown = 0;
            // Hidden icons are passed over but the shown ones are counted, so a row can't pass by
            // hiding those that don't fit: the count must still come to 13.
            for (InGamePopupSettingSkillFrame* icon : *row) {
                if (!icon->gameObject()->activeSelf()) continue;
                ++shown;
                ef::Vector3 corners[4];
                icon->GetComponent<ef::UIWidget>()->GetWorldCorners(corners);
                for (const ef::Vector3& corner : corners) {
                    const ef::Vector3 p = space->InverseTransformPoint(corner);
                    // Half a unit of play on each side allows for rounding. A box from -100 to 100
                    // accepts corners from -100.5 to 100.5.
                    EXPECT_TRUE(p.x >= box.x - 0.5f && p.x <= box.x + box.width + 0.5f && p.y >= box.y - 0.5f &&
                                p.y <= box.y + box.height + 0.5f)
                        << parent->name << ": icon " << shown << " reaches (" << p.x << ", " << p.y << ")";
                }
                // Rows may shrink their icons to fit, and this sets the limit. Without it, icons
                // scaled down to almost nothing would pass the box check.
                EXPECT_GE(icon->transform()->localScale().x, 0.45f) << "still big enough to read";
            }
            EXPECT_EQ(shown, 13) << parent->name;
        }
        UIManager::Instance()->ClearPopupStack();
        Step();
    }
}

} // namespace

