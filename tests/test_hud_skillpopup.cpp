// The level-up choice: it pauses the run, shows as many cards as the offer holds, a pick teaches the
// skill and closes it, experience gained meanwhile waits for the pick (and can open the choice again
// at once), and a pick that evolves a skill turns the cards into the evolved forms without closing.
#include "test_hud_fixture.h"

#include <algorithm>

#include "ui/TextIds.h"
#include "data/StringConstants.h"
#include "engine/anim/Animator.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "services/LocalAdNetwork.h"
#include "services/MediationManager.h"
#include "test_progress_fixture.h"
#include "ui/run/LevelUpSkillFrame.h"
#include "ui/run/SkillPopup.h"

using hud_test::HudTest;

namespace {

// Null when the manager returns nothing or a page of another type, so the tests that go on to use
// the popup assert it first.
SkillPopup* OpenChoice() { return dynamic_cast<SkillPopup*>(UIManager::Instance()->Show("SkillPopup", nullptr, true, true)); }
// Looks up the choice that is open now without opening one. Comparing its result with an earlier
// pointer tells a choice that stayed open from one that was closed and opened again.
SkillPopup* OpenChoiceNow() { return dynamic_cast<SkillPopup*>(UIManager::Instance()->GetPage("SkillPopup")); }

bool Shown(const LevelUpSkillFrame* card) { return card->gameObject()->activeSelf(); }

// Hidden cards are skipped before their skill is read, as they need not hold one. Sorting makes
// two offers comparable whatever order the cards were drawn in.
std::vector<std::string> OnCards(const SkillPopup* popup) {
    std::vector<std::string> ids;
    for (const LevelUpSkillFrame* card : popup->levelUpSkillFrames)
        if (Shown(card)) ids.push_back(card->BaseSkillProperty()->SkillID);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Searches the hero's skillList only, so a passive kept in passiveSkillList is not found. Empty
// entries are passed over.
bool Knows(const Player* hero, const std::string& id) {
    return std::any_of(hero->skillList.begin(), hero->skillList.end(), [&](const auto& s) { return s && s->SkillID == id; });
}

} // namespace

TEST_F(HudTest, AnOfferOfTwoShowsTwoCardsAndTheRunWaits) {
    const auto ids = Ids(false, 2);
    // The pool is cut down to two entries, one fewer than the popup's three cards, so the last
    // card has nothing to show.
    skills->skillList = {skills->CreateSkill(TableManager::Instance()->GetSkillInfo(ids[0]), false, -1),
                         skills->CreateSkill(TableManager::Instance()->GetSkillInfo(ids[1]), false, -1)};
    SkillPopup* popup = OpenChoice();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    EXPECT_TRUE(hero->isLevelUp);
    ASSERT_EQ(popup->levelUpSkillFrames.size(), 3u);
    std::vector<std::string> shown;
    for (const LevelUpSkillFrame* card : popup->levelUpSkillFrames) {
        if (!Shown(card)) continue;
        const auto& skill = card->BaseSkillProperty();
        ASSERT_NE(skill, nullptr);
        shown.push_back(skill->SkillID);
        const auto info = TableManager::Instance()->GetSkillInfo(skill->SkillID);
        EXPECT_EQ(card->imgSkill->spriteName(), Icon(skill->SkillID));
        EXPECT_EQ(card->txtSkillTitle->text(), StringConstants::GetString(info->Skill_Name));
        EXPECT_EQ(card->txtSkillExplane->text(), StringConstants::GetString(info->Skill_Desc)); // not owned yet
        // The type key ("ACTIVE") as the player reads it.
        EXPECT_EQ(card->txtSkillType->text(), StringConstants::GetString(TextIds::SkillTypeText(info->Skill_Type)));
        EXPECT_EQ(card->txtLevel->text(), "1");
        EXPECT_EQ(card->skillTypeFrame->spriteName(), LevelUpSkillFrame::ACTIVE_FRAME);
    }
    // The draw may put either skill on the first card, so both sides are compared in sorted order;
    // min and max build the sorted pair.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{std::min(ids[0], ids[1]), std::max(ids[0], ids[1])}));
    EXPECT_FALSE(Shown(popup->levelUpSkillFrames[2]));
    EXPECT_EQ(popup->currentLevel_label->text(), "Lv . 1");

    // The pick teaches the skill, closes the choice and lets the run go on, the hero briefly safe.
    LevelUpSkillFrame* first = popup->levelUpSkillFrames[0];
    // Copied before the click, because the click closes the popup that owns the card.
    const std::string picked = first->BaseSkillProperty()->SkillID;
    first->OnClickCard();
    EXPECT_TRUE(Knows(hero, picked));
    EXPECT_FALSE(ui->IsExistPopup("SkillPopup"));
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hero->isLevelUp);
    EXPECT_TRUE(hero->isInvincibility);
}

TEST_F(HudTest, NothingToOfferClosesTheChoiceAndTheRunGoesOn) {
    skills->skillList.clear();
    // The returned pointer is not kept: with an empty pool the popup closes itself while it is
    // being opened. No frame runs before the checks, so the pause must already be undone here.
    OpenChoice();
    EXPECT_FALSE(ui->IsExistPopup("SkillPopup"));
    EXPECT_EQ(ui->CurrnetPopupStackCount(), 0);
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
    EXPECT_FALSE(hero->isLevelUp);
}

TEST_F(HudTest, ExperienceGainedDuringTheChoiceWaitsForThePickAndMayOpenItAgain) {
    // maxExp is what the current level needs. It is read before each gain and again after the
    // level-up, since the next level has its own figure.
    const float firstLevel = hero->maxExp;
    ASSERT_GT(firstLevel, 0);
    hero->GetExp(firstLevel); // a full bar opens the choice
    SkillPopup* popup = OpenChoiceNow();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(hero->CurrentLevel(), 2);

    const float secondLevel = hero->maxExp;
    // One point more than level 2 needs. While the choice is open neither the level nor currExp
    // moves; the pick then releases the gain and takes the hero from 2 to 3.
    hero->GetExp(secondLevel + 1); // enough for another level, but held back
    EXPECT_EQ(hero->CurrentLevel(), 2);
    EXPECT_FLOAT_EQ(hero->currExp, 0);

    // This offer comes from the fixture's pool rather than a fixed list, so the test picks
    // whichever card is shown first.
    const auto card = std::find_if(popup->levelUpSkillFrames.begin(), popup->levelUpSkillFrames.end(), Shown);
    ASSERT_NE(card, popup->levelUpSkillFrames.end());
    (*card)->OnClickCard();
    EXPECT_EQ(hero->CurrentLevel(), 3);
    SkillPopup* next = OpenChoiceNow();
    ASSERT_NE(next, nullptr);
    // Only the address of the old popup is compared, as it has been closed by now. A stack count
    // of 1 shows that the new choice replaced it instead of lying on top.
    EXPECT_NE(next, popup);
    EXPECT_EQ(ui->CurrnetPopupStackCount(), 1);
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    EXPECT_TRUE(hero->isLevelUp);
    EXPECT_EQ(next->currentLevel_label->text(), "Lv . 3");
}

TEST_F(HudTest, PickingAnEvolvingSkillTurnsTheCardsIntoItsEvolvedForms) {
    const std::string id = "SKILL_DAGGER01";
    const auto info = TableManager::Instance()->GetSkillInfo(id);
    // At least two forms are needed for the icon to have something to alternate between.
    ASSERT_TRUE(info && info->Trait_List && info->Trait_List->size() >= 2);
    auto dagger = skills->GetSkill(id);
    ASSERT_NE(dagger, nullptr);
    // The first call teaches the skill and each further call raises it, until isCanUpgrade reports
    // that it is ready to evolve.
    hero->UpdateSkill(dagger); // learned
    while (!dagger->isCanUpgrade) hero->UpdateSkill(dagger);

    SkillPopup* popup = OpenChoice();
    ASSERT_NE(popup, nullptr);
    popup->anim->Step(0.5f); // the opening pop has played
    // The skill is placed on the second card by hand, so the test does not depend on the draw. The
    // animator state expected after the pick, Pick2, goes with this card.
    LevelUpSkillFrame* second = popup->levelUpSkillFrames[1];
    second->BaseSkillProperty(dagger);
    second->gameObject()->SetActive(true);
    // The data key "Evolusion" is shown as the word for it, on the type tag; the description names
    // the forms the skill becomes, and the icon shows each form's in turn (on real time).
    EXPECT_EQ(second->txtSkillType->text(), StringConstants::GetString(TextIds::EVOLUTION));
    std::string names;
    for (const std::string& form : *info->Trait_List)
        names += (names.empty() ? "" : " / ") + StringConstants::GetString(TableManager::Instance()->GetSkillInfo(form)->Skill_Name);
    const std::string named = StringConstants::GetString(TextIds::EVOLVES_INTO);
    // Puts the names where the placeholder stands; the + 3 steps over the three characters of {0}.
    // For a text "into {0}!" the placeholder is at 5, so the result is "into ", the names, then
    // "!" from position 8.
    EXPECT_EQ(second->txtSkillExplane->text(), named.substr(0, named.find("{0}")) + names + named.substr(named.find("{0}") + 3));
    EXPECT_NE(second->txtSkillExplane->text(), LevelUpSkillFrame::EVOLUSION_TEXT);
    std::vector<std::string> iconsSeen;
    // An icon is noted only when it differs from the last one noted, so a form shown for many
    // frames counts once. The limit of 240 frames makes an icon that never changes fail the
    // comparison below instead of looping forever.
    for (int frame = 0; frame < 60 * 4 && iconsSeen.size() < info->Trait_List->size(); ++frame) {
        const std::string icon = second->imgSkill->spriteName();
        if (iconsSeen.empty() || iconsSeen.back() != icon) iconsSeen.push_back(icon);
        Frame();
    }
    std::vector<std::string> formIcons;
    for (const std::string& form : *info->Trait_List) formIcons.push_back(Icon(form));
    EXPECT_EQ(iconsSeen, formIcons) << "each evolved form's icon, in order, while the run is paused";

    second->OnClickCard();
    // Must stop the test on failure, since the lines below go on using popup.
    ASSERT_EQ(OpenChoiceNow(), popup) << "an evolving pick keeps the choice open";
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    // The base skill leaves the hero at this pick, before any evolved form has been learned.
    EXPECT_FALSE(Knows(hero, id));
    EXPECT_EQ(popup->skillFrameType, SkillFrameType::Skill2);
    std::vector<std::string> onCards;
    for (const LevelUpSkillFrame* card : popup->levelUpSkillFrames)
        if (Shown(card)) onCards.push_back(card->BaseSkillProperty()->SkillID);
    // Not sorted, unlike the random offers: the forms must fill the cards in the order of
    // Trait_List.
    EXPECT_EQ(onCards, std::vector<std::string>(info->Trait_List->begin(), info->Trait_List->begin() + onCards.size()));
    // Three cards are the ceiling: two forms fill two cards, five forms would fill three.
    EXPECT_EQ(onCards.size(), std::min<std::size_t>(3, info->Trait_List->size()));
    popup->anim->Step(0.05f); // the popup's animator runs on unscaled time
    EXPECT_TRUE(popup->anim->GetCurrentAnimatorStateInfo().IsName("Pick2"));

    // The evolved form is learned and the choice closes.
    const std::string evolved = onCards.front();
    popup->levelUpSkillFrames[0]->OnClickCard();
    EXPECT_TRUE(Knows(hero, evolved));
    EXPECT_FALSE(ui->IsExistPopup("SkillPopup"));
    EXPECT_TRUE(stage->evolutionList.empty());
    EXPECT_EQ(ef::Time::timeScale(), 1.0f);
}

TEST_F(HudTest, ARerollWaitsForTheAdvertisementAndDrawsAgain) {
    progress_test::UseTestDataDir();
    // The network is shared by the whole test program, so it is reset here and again at the end to
    // keep this test's state from mixing with another's.
    LocalAdNetwork::Get().Reset();
    MediationSettings ads;
    ads.sdkKey = std::string(80, 'k') + "-AB-12";
    ads.rewardedAdUnitId = "0123456789abcdef";
    ads.bannerAdUnitId = "fedcba9876543210";
    ads.localNetwork.instant = true; // filled and watched on the next frame
    MediationManager* mediation = MediationManager::Instance();
    mediation->Init(ads);
    // Loading takes some frames; the wait is bounded, and the assertion after it reports an
    // advertisement that never became ready.
    for (int i = 0; i < 30 && !mediation->IsRewardedAdReady(); ++i) Frame();
    ASSERT_TRUE(mediation->IsRewardedAdReady());

    auto entry = [&](const std::string& id) { return skills->CreateSkill(TableManager::Instance()->GetSkillInfo(id), false, -1); };
    const auto ids = Ids(false, 5);
    skills->skillList = {entry(ids[0]), entry(ids[1])};
    SkillPopup* popup = OpenChoice();
    ASSERT_NE(popup, nullptr);
    const auto before = OnCards(popup);

    popup->OnClickReflushSkillAD();
    EXPECT_TRUE(popup->isEnableBlockClick);
    popup->levelUpSkillFrames[0]->OnClickCard(); // ignored while the advertisement is up
    EXPECT_EQ(OpenChoiceNow(), popup);
    EXPECT_TRUE(hero->skillList.empty());

    // Swapped while the advertisement is still up, so these skills can only appear if the draw
    // happens afterwards. Three entries for three cards make the result certain, and none of them
    // was in the first offer.
    skills->skillList = {entry(ids[2]), entry(ids[3]), entry(ids[4])};
    for (int i = 0; i < 10 && popup->isEnableBlockClick; ++i) Frame();
    EXPECT_FALSE(popup->isEnableBlockClick);
    std::vector<std::string> fresh{ids[2], ids[3], ids[4]};
    std::sort(fresh.begin(), fresh.end());
    EXPECT_EQ(OnCards(popup), fresh) << "a fresh offer";
    EXPECT_NE(OnCards(popup), before);
    // A reroll is not a pick, so the run stays paused.
    EXPECT_EQ(ef::Time::timeScale(), 0.0f);
    LocalAdNetwork::Get().Reset();
}
