// 2D physics: contact callbacks and their order, triggers and collisions, queries, layers,
// body movement and the transform sync, child colliders and templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Engine.h"

using namespace ef;

namespace {

std::vector<std::string> journal;

// Writes "<own>:<Kind>:<other>" for every contact callback it gets.
class ContactLog : public Behaviour {
public:
    std::function<void(const std::string& kind, Collider2D* other)> onEvent;

    void OnTriggerEnter2D(Collider2D* o) override { Note("TriggerEnter", o); }
    void OnTriggerStay2D(Collider2D* o) override { Note("TriggerStay", o); }
    void OnTriggerExit2D(Collider2D* o) override { Note("TriggerExit", o); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        last = c;
        Note("CollisionEnter", c.collider);
    }
    void OnCollisionStay2D(const Collision2D& c) override { Note("CollisionStay", c.collider); }
    void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", c.collider); }

    Collision2D last;

private:
    void Note(const std::string& kind, Collider2D* other) {
        journal.push_back(name() + ":" + kind + ":" + other->name());
        if (onEvent) onEvent(kind, other);
    }
};

using Lines = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Get().Clear();
        Time::Reset();
        journal.clear();
    }
    void TearDown() override { World::Get().Clear(); }

    // One frame of exactly one fixed step.
    static void Step() { Engine::Get().Frame(Time::fixedDeltaTime()); }
    static Lines Take() {
        Lines out = journal;
        journal.clear();
        return out;
    }
    static int Count(const Lines& lines, const std::string& entry) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), entry));
    }

    static GameObject* Make(const std::string& name, Vector2 at, int layer = 0) {
        GameObject* go = World::Get().CreateGameObject(name);
        go->layer = layer;
        go->transform()->set_position(at);
        return go;
    }
    static Rigidbody2D* Body(GameObject* go, RigidbodyType2D type) {
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->set_bodyType(type);
        return rb;
    }
    static CircleCollider2D* Circle(GameObject* go, float radius, bool trigger = false) {
        auto* c = go->AddComponent<CircleCollider2D>();
        c->set_radius(radius);
        c->set_isTrigger(trigger);
        return c;
    }
    static BoxCollider2D* Box(GameObject* go, Vector2 size, bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider2D>();
        c->set_size(size);
        c->set_isTrigger(trigger);
        return c;
    }
};

} // namespace

TEST_F(PhysicsTest, TriggerEntersStaysEveryStepAndExitsOnLeaving) {
    GameObject* zone = Make("Zone", {0, 0});
    Box(zone, {1, 1}, true);
    zone->AddComponent<ContactLog>();
    GameObject* runner = Make("Runner", {-1.5f, 0});
    Rigidbody2D* rb = Body(runner, RigidbodyType2D::Dynamic);
    Circle(runner, 0.25f);
    runner->AddComponent<ContactLog>();
    rb->set_velocity({10, 0});  // 0.2 per step: about 8 steps inside a 1 + 0.5 wide overlap

    std::vector<Lines> perStep;
    for (int i = 0; i < 25; ++i) {
        Step();
        perStep.push_back(Take());
    }
    // Each step holds either nothing or one event per side, and the kinds run Enter, Stay..., Exit.
    std::string sequence;
    int stays = 0;
    for (const Lines& step : perStep) {
        if (step.empty()) continue;
        ASSERT_EQ(step.size(), 2u);
        const std::string kind = step[0].substr(step[0].find(':') + 1, step[0].rfind(':') - step[0].find(':') - 1);
        EXPECT_EQ(Count(step, "Zone:" + kind + ":Runner"), 1);
        EXPECT_EQ(Count(step, "Runner:" + kind + ":Zone"), 1);
        if (kind == "TriggerStay") ++stays;
        else sequence += kind + " ";
    }
    EXPECT_EQ(sequence, "TriggerEnter TriggerExit ");
    EXPECT_GE(stays, 5);
    // The trigger did not slow the runner.
    EXPECT_NEAR(rb->velocity().x, 10, 1e-4);
}

TEST_F(PhysicsTest, SwitchingOffOneSideEndsTheContactAtOnce) {
    struct Case {
        const char* what;
        std::function<void(GameObject* victim)> act;
        bool exitBeforeNextFrame;  // destruction waits for the end of the frame
    };
    const std::vector<Case> cases = {
        {"collider disabled", [](GameObject* v) { v->GetComponent<Collider2D>()->set_enabled(false); }, true},
        {"object deactivated", [](GameObject* v) { v->SetActive(false); }, true},
        {"body no longer simulated", [](GameObject* v) { v->GetComponent<Rigidbody2D>()->set_simulated(false); }, true},
        {"object destroyed", [](GameObject* v) { Destroy(v); }, false},
        {"body destroyed", [](GameObject* v) { Destroy(v->GetComponent<Rigidbody2D>()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Get().Clear();
        journal.clear();
        GameObject* zone = Make("Zone", {0, 0});
        Circle(zone, 1, true);
        zone->AddComponent<ContactLog>();
        GameObject* victim = Make("Victim", {0.2f, 0});
        Body(victim, RigidbodyType2D::Kinematic);
        Circle(victim, 0.3f);
        Step();
        Step();
        ASSERT_EQ(Count(Take(), "Zone:TriggerEnter:Victim"), 1);

        c.act(victim);
        if (c.exitBeforeNextFrame) {
            EXPECT_EQ(Take(), (Lines{"Zone:TriggerExit:Victim"}));
        }
        Step();
        Step();
        const Lines after = Take();
        const Lines expected = c.exitBeforeNextFrame ? Lines{} : Lines{"Zone:TriggerStay:Victim", "Zone:TriggerExit:Victim"};
        // (A destroyed body leaves its collider on a static body of its own, which never meets the zone.)
        EXPECT_EQ(after, expected);
    }
}

TEST_F(PhysicsTest, SolidBodiesCollideWithContactDetailsWhileATriggerLetsThemPass) {
    for (bool trigger : {false, true}) {
        SCOPED_TRACE(trigger ? "trigger" : "solid");
        World::Get().Clear();
        journal.clear();
        GameObject* wall = Make("Wall", {0, 0});
        Box(wall, {1, 4}, trigger);
        auto* wallLog = wall->AddComponent<ContactLog>();
        GameObject* ball = Make("Ball", {-1.2f, 0});
        Rigidbody2D* rb = Body(ball, RigidbodyType2D::Dynamic);
        Circle(ball, 0.25f);
        auto* ballLog = ball->AddComponent<ContactLog>();
        for (int i = 0; i < 40; ++i) {
            rb->set_velocity({5, 0});
            Step();
        }
        const Lines lines = Take();
        if (trigger) {
            EXPECT_EQ(Count(lines, "Ball:TriggerEnter:Wall"), 1);
            EXPECT_EQ(Count(lines, "Ball:TriggerExit:Wall"), 1);
            EXPECT_EQ(Count(lines, "Ball:CollisionEnter:Wall"), 0);
            EXPECT_GT(rb->position().x, 1.f);  // went through
        } else {
            EXPECT_EQ(Count(lines, "Ball:CollisionEnter:Wall"), 1);
            EXPECT_EQ(Count(lines, "Wall:CollisionEnter:Ball"), 1);
            EXPECT_GT(Count(lines, "Ball:CollisionStay:Wall"), 10);  // pressed against it every step
            EXPECT_EQ(Count(lines, "Ball:TriggerEnter:Wall"), 0);
            EXPECT_LT(rb->position().x, -0.7f);  // stopped at the wall's face (-0.5 - radius)
            // Seen from each side: `collider` is the other one, the normal points at the receiver.
            const Collision2D& b = ballLog->last;
            EXPECT_EQ(b.collider, wall->GetComponent<Collider2D>());
            EXPECT_EQ(b.otherCollider, ball->GetComponent<Collider2D>());
            EXPECT_EQ(b.gameObject, wall);
            EXPECT_EQ(b.rigidbody, nullptr);
            EXPECT_EQ(b.otherRigidbody, rb);
            ASSERT_GE(b.contactCount, 1);
            EXPECT_LT(b.contacts[0].normal.x, -0.9f);
            EXPECT_NEAR(b.contacts[0].point.x, -0.5f, 0.05f);
            EXPECT_GT(wallLog->last.contacts[0].normal.x, 0.9f);
            EXPECT_EQ(wallLog->last.rigidbody, rb);
        }
    }
}

TEST_F(PhysicsTest, OverlapCircleAllAnswersInCreationOrderFilteredByLayer) {
    const int monster = LayerMask::NameToLayer("Monster");
    const int player = LayerMask::NameToLayer("Player");
    ASSERT_EQ(monster, 6);
    ASSERT_EQ(LayerMask::GetMask("Monster"), 64);
    ASSERT_GE(player, 0);
    // Created far to near, some with bodies, so neither distance nor Box2D's tree order explains the answer.
    std::vector<Collider2D*> monsters;
    for (int i = 0; i < 6; ++i) {
        GameObject* m = Make("M" + std::to_string(i), {3.0f - 0.5f * static_cast<float>(i), 0}, monster);
        if (i % 2) Body(m, RigidbodyType2D::Dynamic);
        monsters.push_back(Circle(m, 0.2f, i == 3));
    }
    GameObject* hero = Make("Hero", {-0.5f, 0}, player);
    Circle(hero, 0.3f);
    GameObject* away = Make("Away", {10, 0}, monster);
    Circle(away, 0.2f);
    // Found before any step: the query builds pending colliders first.
    std::vector<Collider2D*> found;
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 4, LayerMask::GetMask("Monster"), found), 6);
    EXPECT_EQ(found, monsters);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 4).size(), 7u);  // all layers: the hero as well
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 4, LayerMask::GetMask("Player")),
              (std::vector<Collider2D*>{hero->GetComponent<Collider2D>()}));
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 4, 64), monsters[0]);

    // Shapes, not centres: a circle reaching into the query counts; a disabled one does not.
    monsters[1]->set_enabled(false);
    Step();
    Physics2D::OverlapCircleAll({1.05f, 0}, 0.3f, 64, found);  // M4 at 1.0; M3 at 1.5 reaches 1.3; M5 only 0.7
    EXPECT_EQ(found, (std::vector<Collider2D*>{monsters[3], monsters[4]}));
    const std::size_t capacity = found.capacity();
    Physics2D::OverlapCircleAll({100, 100}, 1, 64, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(found.capacity(), capacity);
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhichCollidersMeet) {
    struct Case {
        const char* a;
        const char* b;
        bool meet;
    };
    const std::vector<Case> cases = {
        {"Skill", "Monster", true},   {"Skill", "Player", false},       {"Skill", "Skill", false},
        {"Player", "Item", true},     {"PlayerPickup", "Item", true},   {"PlayerPickup", "Monster", false},
        {"Monster", "Monster", false}, {"Blocker", "Player", true},     {"Item", "Monster", false},
        {"Default", "Player", true},  {"Field", "Player", true},        {"Field", "Monster", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(LayerMask::NameToLayer(c.a), LayerMask::NameToLayer(c.b)), !c.meet);
        World::Get().Clear();
        journal.clear();
        GameObject* x = Make("X", {0, 0}, LayerMask::NameToLayer(c.a));
        Body(x, RigidbodyType2D::Kinematic);
        Circle(x, 0.5f, true);
        x->AddComponent<ContactLog>();
        GameObject* y = Make("Y", {0.3f, 0}, LayerMask::NameToLayer(c.b));
        Body(y, RigidbodyType2D::Dynamic);
        Circle(y, 0.5f);
        Step();
        EXPECT_EQ(Count(Take(), "X:TriggerEnter:Y"), c.meet ? 1 : 0);
    }
    // Moving an object to a layer its partner ignores ends the contact in the next step.
    World::Get().Clear();
    journal.clear();
    GameObject* skill = Make("Skill", {0, 0}, LayerMask::NameToLayer("Skill"));
    Circle(skill, 0.5f, true);
    skill->AddComponent<ContactLog>();
    GameObject* mob = Make("Mob", {0.2f, 0}, 6);
    Body(mob, RigidbodyType2D::Dynamic);
    Circle(mob, 0.5f);
    Step();
    ASSERT_EQ(Take(), (Lines{"Skill:TriggerEnter:Mob"}));
    mob->layer = LayerMask::NameToLayer("Player");
    Step();
    EXPECT_EQ(Take(), (Lines{"Skill:TriggerExit:Mob"}));
}

TEST_F(PhysicsTest, TriggersMeetEveryBodyKindButStaticNeverMeetsStatic) {
    struct Case {
        const char* what;
        int triggerBody;  // -1 none (a collider of its own), else a RigidbodyType2D
        int otherBody;
        bool meet;
    };
    const std::vector<Case> cases = {
        {"kinematic trigger / kinematic", 1, 1, true},
        {"kinematic trigger / static collider", 1, -1, true},
        {"bodiless trigger / kinematic", -1, 1, true},
        {"bodiless trigger / dynamic", -1, 0, true},
        {"bodiless trigger / bodiless collider", -1, -1, false},
        {"static body trigger / bodiless collider", 2, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Get().Clear();
        journal.clear();
        GameObject* t = Make("T", {0, 0});
        if (c.triggerBody >= 0) Body(t, static_cast<RigidbodyType2D>(c.triggerBody));
        Circle(t, 0.5f, true);
        t->AddComponent<ContactLog>();
        GameObject* o = Make("O", {0.4f, 0});
        if (c.otherBody >= 0) Body(o, static_cast<RigidbodyType2D>(c.otherBody));
        Circle(o, 0.5f);
        Step();
        Step();
        EXPECT_EQ(Take(), c.meet ? (Lines{"T:TriggerEnter:O", "T:TriggerStay:O"}) : Lines{});
    }
}

TEST_F(PhysicsTest, MovePositionReachesTheTargetInOneStepUnlessAWallIsInTheWay) {
    GameObject* k = Make("K", {0, 0});
    Rigidbody2D* kinematic = Body(k, RigidbodyType2D::Kinematic);
    Circle(k, 0.2f, true);
    Step();
    kinematic->MovePosition({1.5f, -0.5f});
    EXPECT_EQ(kinematic->position(), (Vector2{0, 0}));  // nothing moves before the step
    Step();
    EXPECT_NEAR(kinematic->position().x, 1.5f, 1e-4);
    EXPECT_NEAR(kinematic->position().y, -0.5f, 1e-4);
    EXPECT_NEAR(k->transform()->position().x, 1.5f, 1e-4);  // written back to the transform
    EXPECT_EQ(kinematic->velocity(), (Vector2{0, 0}));     // the move did not leave a velocity behind
    Step();
    EXPECT_NEAR(kinematic->position().x, 1.5f, 1e-4);

    // A dynamic body moved into a wall stops at it (the move goes through the contacts).
    GameObject* wall = Make("Wall", {1, 0});
    Box(wall, {0.2f, 3});
    GameObject* d = Make("D", {0, 0});
    Rigidbody2D* dynamic = Body(d, RigidbodyType2D::Dynamic);
    dynamic->set_fixedRotation(true);
    Circle(d, 0.25f);
    for (int i = 0; i < 30; ++i) {
        dynamic->set_velocity({});
        dynamic->MovePosition(dynamic->position() + Vector2{0.1f, 0});
        Step();
    }
    EXPECT_LT(dynamic->position().x, 0.9f - 0.25f + 0.02f);
    EXPECT_GT(dynamic->position().x, 0.5f);
}

TEST_F(PhysicsTest, TransformsMovedByCodeTeleportBodiesAndScaleRebuildsShapesWithoutNewContacts) {
    GameObject* zone = Make("Zone", {0, 0});
    CircleCollider2D* zc = Circle(zone, 0.5f, true);
    zone->AddComponent<ContactLog>();
    GameObject* mob = Make("Mob", {0.6f, 0});
    Rigidbody2D* rb = Body(mob, RigidbodyType2D::Dynamic);
    Circle(mob, 0.2f);
    Step();
    ASSERT_EQ(Take(), (Lines{"Zone:TriggerEnter:Mob"}));

    // Growing the zone keeps the contact going (no exit and re-enter), also when other contacts end
    // between the rebuild (here by a query) and the next step.
    GameObject* bystander = Make("Bystander", {-5, 0});
    Body(bystander, RigidbodyType2D::Dynamic);
    Circle(bystander, 0.2f);
    GameObject* post = Make("Post", {-5, 0.1f});
    Collider2D* postCollider = Circle(post, 0.2f, true);
    Step();
    Take();
    zc->set_radius(1);
    EXPECT_EQ(Physics2D::OverlapCircle({0.9f, 0}, 0.01f), zc);
    postCollider->set_enabled(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone:TriggerStay:Mob"}));
    zone->transform()->set_localScale({1.5f, 1.5f, 1});
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone:TriggerStay:Mob"}));
    EXPECT_EQ(Physics2D::OverlapCircle({1.4f, 0}, 0.01f), zc);

    // Moving the monster by its transform is a teleport at the next step.
    mob->transform()->set_position({5, 5, 0});
    Step();
    EXPECT_NEAR(rb->position().x, 5, 1e-5);
    EXPECT_NEAR(rb->position().y, 5, 1e-5);
    EXPECT_EQ(Take(), (Lines{"Zone:TriggerExit:Mob"}));
    EXPECT_FALSE(mob->transform()->hasChanged);

    // A rotated body writes its rotation back; z and the mirror angles of the transform are kept.
    mob->transform()->set_position({5, 5, 2});
    mob->transform()->set_eulerAngles({0, 180, 0});
    rb->set_angularVelocity(90);
    Step();
    const Vector3 e = mob->transform()->eulerAngles();
    EXPECT_NEAR(e.z, 90 * Time::fixedDeltaTime(), 0.05);
    EXPECT_EQ(e.y, 180);
    EXPECT_EQ(mob->transform()->position().z, 2);
}

TEST_F(PhysicsTest, ChildCollidersBelongToTheNearestBodyAboveAndBothObjectsHearContacts) {
    GameObject* hero = Make("Hero", {0, 0});
    Rigidbody2D* rb = Body(hero, RigidbodyType2D::Dynamic);
    hero->AddComponent<ContactLog>();
    GameObject* pickup = World::Get().CreateGameObject("Pickup", hero->transform());
    pickup->transform()->set_localPosition({0, 1, 0});
    CircleCollider2D* trigger = Circle(pickup, 0.3f, true);
    pickup->AddComponent<ContactLog>();
    GameObject* gem = Make("Gem", {0, 1});
    CircleCollider2D* gemCollider = Circle(gem, 0.1f, true);
    Step();
    EXPECT_EQ(trigger->attachedRigidbody(), rb);
    EXPECT_EQ(gemCollider->attachedRigidbody(), nullptr);
    EXPECT_EQ(Take(), (Lines{"Pickup:TriggerEnter:Gem", "Hero:TriggerEnter:Gem"}));

    // The child moves with the body.
    rb->set_velocity({0, 10});
    Step();
    rb->set_velocity({});
    EXPECT_NEAR(pickup->transform()->position().y, 1.2f, 1e-4);
    EXPECT_NEAR(trigger->worldCenter().y, 1.2f, 1e-4);
    Take();

    // Taken away from the hero, the child has a body of its own; under another body it joins that one.
    pickup->transform()->SetParent(nullptr);
    Step();
    EXPECT_EQ(trigger->attachedRigidbody(), nullptr);
    GameObject* other = Make("Other", {3, 3});
    Rigidbody2D* otherRb = Body(other, RigidbodyType2D::Kinematic);
    pickup->transform()->SetParent(other->transform());
    Step();
    EXPECT_EQ(trigger->attachedRigidbody(), otherRb);
}

TEST_F(PhysicsTest, CallbacksMayDeactivateOrDestroyObjectsMidDispatch) {
    // A blast touching five monsters: the first contact returns the blast to its pool.
    for (bool destroyNow : {false, true}) {
        SCOPED_TRACE(destroyNow ? "destroyed immediately" : "deactivated");
        World::Get().Clear();
        journal.clear();
        GameObject* blast = Make("Blast", {0, 0});
        Body(blast, RigidbodyType2D::Kinematic);
        Circle(blast, 1, true);
        auto* log = blast->AddComponent<ContactLog>();
        int enters = 0;
        log->onEvent = [&, blast, destroyNow](const std::string& kind, Collider2D*) {
            if (kind != "TriggerEnter" || ++enters > 1) return;
            if (destroyNow) World::Get().DestroyImmediate(blast);
            else blast->SetActive(false);
        };
        for (int i = 0; i < 5; ++i) {
            GameObject* m = Make("M" + std::to_string(i), {0.1f * static_cast<float>(i), 0});
            Body(m, RigidbodyType2D::Dynamic);
            Circle(m, 0.2f);
            m->AddComponent<ContactLog>();
        }
        Step();
        Step();
        const Lines lines = Take();
        EXPECT_EQ(enters, 1);
        // Every monster heard an enter only if the blast was still there, and each enter has its exit.
        int monsterEnters = 0, monsterExits = 0;
        for (const auto& l : lines) {
            if (l.rfind("Blast:", 0) == 0) continue;
            if (l.find(":TriggerEnter:Blast") != std::string::npos) ++monsterEnters;
            if (l.find(":TriggerExit:Blast") != std::string::npos) ++monsterExits;
            EXPECT_EQ(l.find(":TriggerStay:"), std::string::npos) << l;
        }
        EXPECT_EQ(monsterEnters, monsterExits);
        if (destroyNow) continue;
        // Taken from the pool again, the blast meets all five afresh.
        log->onEvent = nullptr;
        blast->SetActive(true);
        Step();
        int blastEnters = 0;
        for (const auto& l : Take()) blastEnters += l.rfind("Blast:TriggerEnter:M", 0) == 0;
        EXPECT_EQ(blastEnters, 5);
    }
}

TEST_F(PhysicsTest, TemplatesSetBodyAndColliderFieldsAndNameBadValues) {
    const Json j = Json::parse(R"({
        "name": "Axe", "layer": 9,
        "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "mass": 2, "gravityScale": 1, "fixedRotation": true},
            {"type": "BoxCollider2D", "size": [0.5, 1], "offset": [0, 0.25], "isTrigger": true, "enabled": false}
        ]
    })");
    auto t = Template::FromJson(j, "Prefab/Test/Axe");
    ASSERT_TRUE(t);
    GameObject* axe = t->Instantiate();
    auto* rb = axe->GetComponent<Rigidbody2D>();
    auto* box = axe->GetComponent<BoxCollider2D>();
    ASSERT_TRUE(rb && box);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_EQ(rb->mass(), 2);
    EXPECT_EQ(rb->gravityScale(), 1);
    EXPECT_TRUE(rb->fixedRotation());
    EXPECT_EQ(box->size(), (Vector2{0.5f, 1}));
    EXPECT_EQ(box->offset(), (Vector2{0, 0.25f}));
    EXPECT_TRUE(box->isTrigger());
    EXPECT_FALSE(box->enabled());
    Step();
    EXPECT_FALSE(box->simulatedNow());
    box->set_enabled(true);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0.7f}, 0.01f), box);

    std::vector<std::string> errors;
    const Json bad = Json::parse(R"({"name": "Bad", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematik"}]})");
    auto badTemplate = Template::FromJson(bad, "Prefab/Test/Bad", &errors);
    ASSERT_TRUE(badTemplate);
    testing::internal::CaptureStderr();
    badTemplate->Instantiate();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Prefab/Test/Bad"), std::string::npos) << log;
    EXPECT_NE(log.find("bodyType"), std::string::npos) << log;
    EXPECT_NE(log.find("Kinematik"), std::string::npos) << log;
}

TEST_F(PhysicsTest, ForcesImpulsesAndGravityScaleMoveDynamicBodiesOnly) {
    GameObject* axe = Make("Axe", {0, 0});
    Rigidbody2D* rb = Body(axe, RigidbodyType2D::Dynamic);
    rb->set_mass(2);
    rb->set_gravityScale(1);
    Box(axe, {0.2f, 0.2f});
    // Straight after creation, before any step: the impulse still lands.
    rb->AddForce({2, 8}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-5);
    EXPECT_NEAR(rb->velocity().y, 4, 1e-5);
    for (int i = 0; i < 50; ++i) Step();
    EXPECT_LT(rb->velocity().y, 4 - 9 * 0.9f);  // one second of gravity later it is falling
    EXPECT_NEAR(rb->velocity().x, 1, 1e-4);

    GameObject* mob = Make("Mob", {5, 0});
    Rigidbody2D* floating = Body(mob, RigidbodyType2D::Dynamic);  // gravity scale 0 by default
    Circle(mob, 0.2f);
    GameObject* k = Make("K", {8, 0});
    Rigidbody2D* kinematic = Body(k, RigidbodyType2D::Kinematic);
    Circle(k, 0.2f);
    floating->AddForce({0, 10});  // over one step: dv = F / m * dt
    kinematic->AddForce({0, 10}, ForceMode2D::Impulse);
    Step();
    EXPECT_NEAR(floating->velocity().y, 10 * Time::fixedDeltaTime(), 1e-4);
    Step();
    EXPECT_NEAR(floating->velocity().y, 10 * Time::fixedDeltaTime(), 1e-4);
    EXPECT_EQ(kinematic->velocity(), (Vector2{0, 0}));
}

TEST_F(PhysicsTest, SetVelocityTakesEffectOnASleepingBodyAndWhenTheValueChanges) {
    GameObject* go = Make("Mob", {0, 0});
    Rigidbody2D* rb = Body(go, RigidbodyType2D::Dynamic);
    Circle(go, 0.2f);
    Step();
    b2Body* body = rb->body();
    ASSERT_TRUE(body);
    // Zero on a body at rest leaves it as it is, asleep or not.
    body->SetAwake(false);
    rb->set_velocity({0, 0});
    EXPECT_FALSE(body->IsAwake());
    // A non-zero velocity wakes a sleeping body and moves it.
    rb->set_velocity({3, 0});
    EXPECT_TRUE(body->IsAwake());
    EXPECT_EQ(rb->velocity(), (Vector2{3, 0}));
    Step();
    EXPECT_NEAR(rb->position().x, 3 * Time::fixedDeltaTime(), 1e-4);
    // A changed value lands, and zero stops a moving body.
    rb->set_velocity({0, -2});
    EXPECT_EQ(rb->velocity(), (Vector2{0, -2}));
    rb->set_velocity({0, 0});
    EXPECT_EQ(rb->velocity(), (Vector2{0, 0}));
    // A negative zero is a value of its own: setting plain zero over it stores plain zero.
    body->SetLinearVelocity(b2Vec2(-0.f, 0.f));
    rb->set_velocity({0, 0});
    EXPECT_FALSE(std::signbit(body->GetLinearVelocity().x));
    const float before = rb->position().x;
    Step();
    EXPECT_EQ(rb->position().x, before);
}

TEST_F(PhysicsTest, TheContinuousPassRunsOnlyWhileABodyAsksForIt) {
    b2World& world = physics_detail::PhysicsWorld::Get().world();
    GameObject* a = Make("A", {0, 0}, 0);
    Rigidbody2D* body = Body(a, RigidbodyType2D::Dynamic);
    Circle(a, 0.5f);
    Step();
    EXPECT_FALSE(world.GetContinuousPhysics());
    body->set_continuous(true);
    EXPECT_TRUE(world.GetContinuousPhysics());
    EXPECT_TRUE(body->body()->IsBullet());
    a->SetActive(false);
    Step();
    EXPECT_FALSE(world.GetContinuousPhysics()) << "its body left the world";
    a->SetActive(true);
    Step();
    EXPECT_TRUE(world.GetContinuousPhysics());
    body->set_continuous(false);
    EXPECT_FALSE(world.GetContinuousPhysics());
}

TEST_F(PhysicsTest, ComponentsMadeAfterOthersWereDestroyedStartFresh) {
    // A mover resting on a wall, with a move and a velocity still pending when it is destroyed.
    GameObject* wall = Make("Wall", {0, 0});
    Box(wall, {1, 1});
    wall->AddComponent<ContactLog>();
    GameObject* old = Make("Old", {0.7f, 0});
    Rigidbody2D* oldBody = Body(old, RigidbodyType2D::Dynamic);
    CircleCollider2D* oldCollider = Circle(old, 0.25f);
    Step();
    Step();
    ASSERT_EQ(Count(Take(), "Wall:CollisionStay:Old"), 1);
    oldBody->MovePosition({5, 5});
    oldBody->set_velocity({3, 0});
    const int bodyHandle = oldBody->stateHandle();
    const int colliderHandle = oldCollider->stateHandle();
    World::Get().DestroyImmediate(old);
    EXPECT_EQ(Take(), Lines{"Wall:CollisionExit:Old"});

    GameObject* fresh = Make("Fresh", {3, 0});
    Rigidbody2D* rb = Body(fresh, RigidbodyType2D::Dynamic);
    CircleCollider2D* collider = Circle(fresh, 0.25f);
    // The records just given back are the ones handed out again.
    ASSERT_EQ(rb->stateHandle(), bodyHandle);
    ASSERT_EQ(collider->stateHandle(), colliderHandle);
    Vector2 target;
    EXPECT_FALSE(rb->pendingMove(target));
    EXPECT_EQ(rb->velocity(), (Vector2{0, 0}));
    EXPECT_EQ(rb->body(), nullptr);
    EXPECT_FALSE(collider->simulatedNow());
    EXPECT_EQ(collider->attachedRigidbody(), rb);
    Step();
    EXPECT_NEAR(rb->position().x, 3, 1e-5);
    EXPECT_NEAR(rb->position().y, 0, 1e-5);
    EXPECT_TRUE(Take().empty());
    // Put against the wall, it is a new contact: Enter first.
    rb->set_position({0.7f, 0});
    Step();
    EXPECT_EQ(Take(), Lines{"Wall:CollisionEnter:Fresh"});
    Step();
    EXPECT_EQ(Take(), Lines{"Wall:CollisionStay:Fresh"});
}

TEST_F(PhysicsTest, CollidersMadeInsideACallbackLeaveTheContactBeingDeliveredIntact) {
    // A blast whose hit spawns a crowd of pickups, more than the world has kept room for so far.
    GameObject* blast = Make("Blast", {0, 0});
    Body(blast, RigidbodyType2D::Kinematic);
    Circle(blast, 0.5f, true);
    auto* log = blast->AddComponent<ContactLog>();
    GameObject* monster = Make("M", {0.2f, 0});
    Body(monster, RigidbodyType2D::Dynamic);
    Circle(monster, 0.2f);
    monster->AddComponent<ContactLog>();
    constexpr int kCrowd = 1500;
    std::vector<CircleCollider2D*> crowd;
    log->onEvent = [&](const std::string& kind, Collider2D*) {
        if (kind != "TriggerEnter" || !crowd.empty()) return;
        for (int i = 0; i < kCrowd; ++i) {
            GameObject* g = Make("C", {50.f + static_cast<float>(i % 40), static_cast<float>(i / 40)});
            crowd.push_back(Circle(g, 0.1f, true));
            g->AddComponent<ContactLog>();
        }
    };
    Step();
    // The blast (made first) hears first; the monster still hears the same contact after the spawn.
    EXPECT_EQ(Take(), (Lines{"Blast:TriggerEnter:M", "M:TriggerEnter:Blast"}));
    ASSERT_EQ(crowd.size(), static_cast<std::size_t>(kCrowd));
    Step();
    EXPECT_EQ(Take(), (Lines{"Blast:TriggerStay:M", "M:TriggerStay:Blast"}));
    EXPECT_TRUE(std::all_of(crowd.begin(), crowd.end(), [](const Collider2D* c) { return c->simulatedNow(); }));
    const std::vector<Collider2D*> hit = Physics2D::OverlapCircleAll({50 + 39, 36}, 0.05f);
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0], crowd[36 * 40 + 39]);
}
