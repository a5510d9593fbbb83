// The skill manager: catalogues, learning, offers, effector ids and pools.
#include <algorithm>
#include <set>

#include "app/ObjectPoolManager.h"
#include "engine/core/GameObject.h"
#include "hero/Player.h"
#include "skills/PassiveSkill.h"
#include "skills/SkillEffector.h"
#include "stage/StageController.h"
#include "test_skill_fixture.h"

namespace {
using skill_test::SkillTest;

// Drives the skill manager through its public calls and reads skillList directly to see the
// effect. The tests go from the catalogue it builds, through handing out, adding and removing
// entries, to effector numbering and pools, and end with the random draws. Each test gets its
// manager from Manager(), and the catalogue tests pass a flag that selects the normal or the
// tutorial list. The tests of exhausted draws replace the offer list through SetOffers, so that
// the number of drawable entries is known.
class SkillManagerTest : public SkillTest {
protected:
    static std::vector<std::string> Ids(const SkillManager::SkillList& list) {
        std::vector<std::string> ids;
        for (const auto& s : list) ids.push_back(s->SkillID);
        return ids;
    }
    // An offer list of unlearned entries for the given ids.
    static void SetOffers(SkillManager* m, const std::vector<std::string>& ids) {
        // The entries are made with level -1 and not equipped, the same state that the catalogue
        // entries have before they are learned.
        m->skillList.clear();
        for (const auto& id : ids) m->skillList.push_back(m->CreateSkill(Info(id), false, -1));
    }
};

TEST_F(SkillManagerTest, NormalCatalogueIsTheWeaponsThenBlessThenEveryPassiveInTableOrder) {
    SkillManager* m = Manager(false);
    // Eleven weapon ids and the bless id are fixed here, while the passive ids are read from the
    // table. A new passive row therefore does not break the test, but a change in the order of the
    // list does.
    std::vector<std::string> expected = {"SKILL_DAGGER01",  "SKILL_MACESLICE01", "SKILL_WEB01",   "SKILL_STRONCRASH01",
                                         "SKILL_FIREBALL01", "SKILL_SPIRT01",    "SKILL_SNAKE01", "SKILL_AXE01",
                                         "SKILL_SHIELD01",   "SKILL_HOWLING01",  "SKILL_ARROWRAIN01", "SKILL_BLESS01"};
    for (const auto& id : TableManager::Instance()->GetPassiveSkillIDList()) expected.push_back(id);
    EXPECT_EQ(Ids(m->skillList), expected);
    for (const auto& s : m->skillList) {
        EXPECT_FALSE(s->IsEquipSkill) << s->SkillID;
        EXPECT_EQ(s->level, -1) << s->SkillID;
        // This checks both directions: a passive row must give a PassiveSkill object, and an
        // active row must not.
        EXPECT_EQ(static_cast<bool>(std::dynamic_pointer_cast<PassiveSkill>(s)), Info(s->SkillID)->IsPassive());
    }
    EXPECT_FALSE(m->GetTutorialSkillIDList().has_value());
}

TEST_F(SkillManagerTest, TutorialCatalogueStartsWithTheTenStartingSkillsAndHasNoRepeats) {
    SkillManager* m = Manager(true);
    const std::vector<std::string> start = {"SKILL_SNAKE02",      "SKILL_FIREBALL03",   "SKILL_MACESLICE04",
                                            "SKILL_SHIELD03",     "SKILL_STRONCRASH03", "SKILL_DAGGER03",
                                            "SKILL_COOLTIMEDOWN", "SKILL_SKILLRANGEUP", "SKILL_BULLETSPEEDUP",
                                            "SKILL_HOLDINGTIMEUP"};
    // The next line dereferences the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE(m->GetTutorialSkillIDList().has_value());
    EXPECT_EQ(*m->GetTutorialSkillIDList(), start);
    const auto ids = Ids(m->skillList);
    // The two comparisons below read indexes 0 to 15 of ids without a bound of their own, so at
    // least 10 + 6 entries must be there first.
    ASSERT_GE(ids.size(), start.size() + 6);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), ids.begin()));
    const std::vector<std::string> next = {"SKILL_WEB01", "SKILL_SPIRT01", "SKILL_AXE01", "SKILL_HOWLING01",
                                           "SKILL_ARROWRAIN01", "SKILL_BLESS01"};
    EXPECT_TRUE(std::equal(next.begin(), next.end(), ids.begin() + 10));
    // A set drops repeated ids, so the sizes match only if no id occurs twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

TEST_F(SkillManagerTest, GetSkillHandsOutEachUnlearnedEntryOnce) {
    SkillManager* m = Manager();
    // Handing an entry out also learns it: the level goes from -1 to 0 and the equip flag is set.
    auto dagger = m->GetSkill("SKILL_DAGGER01");
    ASSERT_TRUE(dagger);
    EXPECT_TRUE(dagger->IsEquipSkill);
    EXPECT_EQ(dagger->level, 0);
    EXPECT_EQ(dagger, m->skillList.front()); // the same object stays on offer
    // Once the entry is learned, a second request gives an empty pointer. An unknown id gives the
    // same answer, so callers must check the result in both cases.
    EXPECT_FALSE(m->GetSkill("SKILL_DAGGER01"));
    EXPECT_FALSE(m->GetSkill("SKILL_NOPE"));
    // AddSkill ignores ids already on offer and takes new ones.
    const std::size_t n = m->skillList.size();
    m->AddSkill(Learned("SKILL_DAGGER01"));
    EXPECT_EQ(m->skillList.size(), n);
    m->AddSkill(Learned("SKILL_DAGGER02"));
    EXPECT_EQ(m->skillList.size(), n + 1);
    m->RemoveSkill(dagger);
    EXPECT_FALSE(m->IsExistSkill(dagger));
}

TEST_F(SkillManagerTest, EffectorIdsCountFromOneAcrossSkillsAndRestartEachRun) {
    SkillManager* m = Manager();
    auto a = m->GetSkill("SKILL_DAGGER01");
    auto b = Learned("SKILL_DAGGER04"); // evolved form: its pool is made on first use
    SkillEffector* e1 = m->GetSkillEffector(a.get(), a->SkillPrefabPath());
    SkillEffector* e2 = m->GetSkillEffector(b.get(), b->SkillPrefabPath());
    // The order a, b, a shows that one counter serves all skills of the manager. A counter for
    // each skill would give e2 the id 1 and e3 the id 2.
    SkillEffector* e3 = m->GetSkillEffector(a.get(), a->SkillPrefabPath());
    ASSERT_TRUE(e1 && e2 && e3);
    EXPECT_EQ(e1->SUID, 1u);
    EXPECT_EQ(e2->SUID, 2u);
    EXPECT_EQ(e3->SUID, 3u);
    EXPECT_EQ(e2->baseSkill, b);
    // e1 has not been returned to its pool, so the second request for the same skill must give
    // another object.
    EXPECT_NE(e1, e3);
    // A second manager stands for a new run. The dagger can be learned again from it, and its
    // first effector is number 1 again.
    m = Manager();
    EXPECT_EQ(m->SkillCount, 0u);
    auto c = m->GetSkill("SKILL_DAGGER01");
    EXPECT_EQ(m->GetSkillEffector(c.get(), c->SkillPrefabPath())->SUID, 1u);
}

TEST_F(SkillManagerTest, PoolsArePrefilledForTheSkillsBeforeThePassivesAndTheSpiritBullet) {
    SkillManager* m = Manager();
    ASSERT_TRUE(m->skillPool);
    EXPECT_EQ(m->skillPool->gameObject()->name, "SkillPool");
    EXPECT_EQ(m->skillPool->QueuedCount("Skill_Dagger01"), 30u);
    // The normal catalogue has no SKILL_DAGGER03 entry, so the prefill reaches beyond the skills
    // on offer.
    EXPECT_EQ(m->skillPool->QueuedCount("Skill_Dagger03"), 30u);
    EXPECT_EQ(m->skillPool->QueuedCount("Skill_Spirt_Bullet"), 30u);
    EXPECT_FALSE(m->skillPool->IsExist("Skill_Dagger04")); // after the first passive row
    // A taken effector goes back under its template name.
    auto a = m->GetSkill("SKILL_DAGGER01");
    SkillEffector* e = m->GetSkillEffector(a.get(), a->SkillPrefabPath());
    EXPECT_EQ(m->skillPool->QueuedCount("Skill_Dagger01"), 29u);
    EXPECT_TRUE(e->gameObject()->activeSelf());
    // Returning must both deactivate the object and queue it under the name it was taken from. The
    // count goes 30, 29, 30; a return under another name would leave it at 29.
    e->ReturnObject();
    EXPECT_FALSE(e->gameObject()->activeSelf());
    EXPECT_EQ(m->skillPool->QueuedCount("Skill_Dagger01"), 30u);
}

TEST_F(SkillManagerTest, OffersAreDistinctDrawableEntries) {
    SkillManager* m = Manager();
    // The draws are random, so they are repeated to give a rare repeat or an undrawable card many
    // chances to show up.
    for (int i = 0; i < 200; ++i) {
        auto offer = m->GetRandomSkills();
        ASSERT_TRUE(offer.has_value());
        ASSERT_EQ(offer->size(), 3u);
        EXPECT_EQ(std::set<BaseSkill*>({(*offer)[0].get(), (*offer)[1].get(), (*offer)[2].get()}).size(), 3u);
        // A trait change level of at least 1 is what makes an entry drawable; final forms do not
        // reach it.
        for (const auto& s : *offer) EXPECT_GE(s->TraitChangeLevel(), 1) << s->SkillID;
        auto box = m->GetRandomSkills(2);
        ASSERT_TRUE(box.has_value());
        ASSERT_EQ(box->size(), 2u);
        EXPECT_NE((*box)[0], (*box)[1]);
    }
    // Asking for no cards gives an empty list. The result without a value is kept for the case
    // where nothing can be drawn, as the next test shows.
    EXPECT_TRUE(m->GetRandomSkills(0).has_value());
    EXPECT_TRUE(m->GetRandomSkills(0)->empty());
}

TEST_F(SkillManagerTest, DrawsStopWhenEveryDrawableEntryIsInTheResult) {
    SkillManager* m = Manager();
    struct Case {
        std::vector<std::string> offers;
        std::size_t levelUp;  // cards of GetRandomSkills()
        std::size_t box1;     // cards of GetRandomSkills(1)
    };
    // In the first row even GetRandomSkills(1) gives 2 cards, because a list of one or two entries
    // is asked for whole. In the third row two are asked for, but SKILL_DAGGER04 cannot be drawn,
    // so 1 comes back. In the second row a level-up wants 3 and finds 1; the draw has to notice
    // that nothing is left, or it would repeat for ever.
    const Case cases[] = {
        {{"SKILL_DAGGER01", "SKILL_MACESLICE01"}, 2, 2},                                   // 1-2 entries: all asked for
        {{"SKILL_DAGGER01", "SKILL_DAGGER04", "SKILL_DAGGER03", "SKILL_BLESS04"}, 1, 1},  // one drawable among four
        {{"SKILL_DAGGER01", "SKILL_DAGGER04"}, 1, 1},
    };
    for (const auto& c : cases) {
        SetOffers(m, c.offers);
        auto offer = m->GetRandomSkills();
        ASSERT_TRUE(offer.has_value());
        EXPECT_EQ(offer->size(), c.levelUp) << c.offers.size();
        auto box = m->GetRandomSkills(1);
        ASSERT_TRUE(box.has_value());
        EXPECT_EQ(box->size(), c.box1) << c.offers.size();
    }
    // With entries present but none drawable, the list calls return no value and the single draw
    // returns an empty pointer.
    SetOffers(m, {"SKILL_DAGGER04", "SKILL_DAGGER03"}); // final forms only
    EXPECT_FALSE(m->CheckUpgradebleSkills());
    EXPECT_FALSE(m->GetRandomSkills().has_value());
    EXPECT_FALSE(m->GetRandomSkills(3).has_value());
    EXPECT_FALSE(m->GetRandomSkill());
    // An empty list is the other way to have nothing to draw, and it must give the same answer.
    m->skillList.clear();
    EXPECT_FALSE(m->GetRandomSkills().has_value());
}

TEST_F(SkillManagerTest, FirstCardFavoursTheHerosOwnActiveSkills) {
    SkillManager* m = Manager();
    Player* hero = ef::World::Get().CreateGameObject("Hero")->AddComponent<Player>();
    // GetRandomSkills takes no hero argument, so the hero has to be registered with the stage
    // before the draws.
    StageController::Instance()->player = hero;
    struct Case {
        const char* heroSkill; // the hero's one active skill
        double low, high;      // share of first cards that are SKILL_DAGGER01
    };
    // 60 % hero draws plus a plain draw over the whole catalogue; an evolved form with no entry
    // on offer gives no candidate and the slot is drawn again.
    const Case cases[] = {{"SKILL_DAGGER01", 0.55, 0.68}, {"SKILL_DAGGER04", 0.0, 0.1}};
    for (const auto& c : cases) {
        // The first case uses the very object that is on offer. SKILL_DAGGER04 has no entry on
        // offer, so the hero gets a separately learned one.
        hero->skillList = {c.heroSkill == std::string("SKILL_DAGGER01") ? m->skillList.front() : Learned(c.heroSkill)};
        int first = 0, third = 0;
        const int n = 1000;
        for (int i = 0; i < n; ++i) {
            auto offer = m->GetRandomSkills();
            ASSERT_TRUE(offer && offer->size() == 3);
            first += (*offer)[0]->SkillID == "SKILL_DAGGER01";
            third += (*offer)[2]->SkillID == "SKILL_DAGGER01";
        }
        EXPECT_GE(first / double(n), c.low) << c.heroSkill;
        EXPECT_LE(first / double(n), c.high) << c.heroSkill;
        EXPECT_LT(third / double(n), 0.1) << c.heroSkill; // the third card is a plain draw
    }
}

} // namespace
