// A card offering a skill at its evolution point, on the level-up choice and in a treasure box, on
// their shipped templates and in every language: its type tag says "Evolution!" (never empty), its
// description names the forms the skill becomes, and its icon is one of those forms'.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/StringConstants.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/SkillManager.h"
#include "stage/CurrentStage.h"
#include "stage/StageController.h"
#include "test_hero.h"
#include "test_screens_fixture.h"
#include "ui/TextIds.h"
#include "ui/UIData.h"
#include "ui/run/LevelUpSkillFrame.h"
#include "ui/run/SkillIconName.h"

namespace {

using screens_test::ScreensTest;

// Brings one skill to its evolution point, makes it the only skill on offer, then opens each
// screen that can offer it and reads the card back. SetUp adds a stage, a freshly initialised
// skill manager and a test hero to the screens fixture. The test runs TearDown and SetUp again for
// each case, so upgrades made for one screen do not carry into the next. The expected icons and
// names are read from the skill's own Trait_List, so the checks follow the table.
class EvolutionCardTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        ASSERT_TRUE(CurrentStage::Set("Stage01"));
        SkillManager::Instance()->Init(false);
        hero = test_env::MakeTestHero();
        StageController::Instance()->player = hero;
    }
    Player* hero = nullptr;
};

TEST_F(EvolutionCardTest, AnEvolvingSkillsCardNamesAndShowsTheFormsItBecomes) {
    struct Case {
        const char* screen;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"SkillPopup", [] { UIManager::Instance()->Show("SkillPopup", nullptr, true, true); }},
        {"InGameGetBoxPopup",
         [this] {
             UIManager::Instance()->Show("InGameGetBoxPopup", std::make_shared<InGameGetBoxData>(BoxTier::Bronze), true, true);
             Run(1.0f);
             Click("InGameGetBoxPopup/Box/Img"); // the box opens and shows its cards
         }},
    };
    const std::string id = "SKILL_DAGGER01";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        TearDown();
        SetUp();
        SkillManager* skills = SkillManager::Instance();
        auto dagger = skills->GetSkill(id);
        ASSERT_NE(dagger, nullptr);
        // UpdateSkill is repeated until the skill reports isCanUpgrade, so the number of levels
        // before the evolution is not written into the test.
        hero->UpdateSkill(dagger);
        while (!dagger->isCanUpgrade) hero->UpdateSkill(dagger);
        skills->skillList = {dagger}; // the only thing to offer
        const auto info = TableManager::Instance()->GetSkillInfo(id);
        ASSERT_TRUE(info && info->Trait_List);
        c.open();
        Run(1.0f);
        LevelUpSkillFrame* card = nullptr;
        // A screen can hold several card frames, so the right one is found by being active and by
        // holding this very skill object.
        for (LevelUpSkillFrame* f : ef::World::Get().FindObjectsOfType<LevelUpSkillFrame>())
            if (f->gameObject()->activeInHierarchy() && f->BaseSkillProperty() == dagger) card = f;
        ASSERT_NE(card, nullptr) << "the evolving skill is on a card";
        std::vector<std::string> icons;
        for (const std::string& form : *info->Trait_List)
            icons.push_back(SkillIconSpriteName(TableManager::Instance()->GetSkillInfo(form)->Skill_Img));
        EXPECT_EQ(card->EvolvedIcons(), icons);
        for (int language : {StringConstants::LANGUAGE_ENGLISH, StringConstants::LANGUAGE_KOREAN, StringConstants::LANGUAGE_THAI}) {
            // The language changes before the card is given the skill again, so its texts are
            // looked up in the new language. Step(0) then runs a frame in which no time passes.
            StringConstants::StringTableInit(language);
            card->BaseSkillProperty(dagger); // as a fresh offer shows it
            Step(0);
            SCOPED_TRACE(language);
            ASSERT_NE(card->txtSkillType, nullptr);
            EXPECT_EQ(card->txtSkillType->text(), StringConstants::GetString(TextIds::EVOLUTION));
            for (const std::string& form : *info->Trait_List) {
                const std::string name = StringConstants::GetString(TableManager::Instance()->GetSkillInfo(form)->Skill_Name);
                EXPECT_NE(card->txtSkillExplane->text().find(name), std::string::npos) << "names " << form;
            }
            // The picture right after an offer is the first form of the list.
            EXPECT_EQ(card->imgSkill->spriteName(), icons.front());
            Shot(std::string("evolution-") + c.screen + "-" + std::to_string(language));
        }
        // The time scale is global, so it goes back to 1 whatever the open screen left it at.
        ef::Time::set_timeScale(1);
    }
}

} // namespace
