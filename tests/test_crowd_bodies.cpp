// Crowd bodies: a Rigidbody2D marked `crowd` has no Box2D body, yet meets the Box2D world's
// colliders as an ordinary dynamic body does - the same callbacks from both sides, stopped by solid
// colliders, found by queries - while the members of a crowd never meet one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Engine.h"

using namespace ef;

namespace {

std::vector<std::string> journal;

class Journal : public Behaviour {
public:
    void OnTriggerEnter2D(Collider2D* o) override { Note("TriggerEnter", o); }
    void OnTriggerStay2D(Collider2D* o) override { Note("TriggerStay", o); }
    void OnTriggerExit2D(Collider2D* o) override { Note("TriggerExit", o); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        last = c;
        Note("CollisionEnter", c.collider);
    }
    void OnCollisionStay2D(const Collision2D& c) override {
        last = c;
        Note("CollisionStay", c.collider);
    }
    void OnCollisionExit2D(const Collision2D& c) override { Note("CollisionExit", c.collider); }
    Collision2D last;

private:
    void Note(const std::string& kind, Collider2D* other) { journal.push_back(name() + ":" + kind + ":" + other->name()); }
};

using Lines = std::vector<std::string>;

int Count(const Lines& lines, const std::string& entry) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), entry));
}

// The kinds of a journal in order with repeated Stays folded ("Enter Stay* Exit"), and the Stays.
std::string Shape(const Lines& lines, const std::string& side, int* stays = nullptr) {
    std::string out, previous;
    int n = 0;
    for (const std::string& l : lines) {
        if (l.rfind(side + ":", 0) != 0) continue;
        const std::string kind = l.substr(side.size() + 1, l.rfind(':') - side.size() - 1);
        if (kind.find("Stay") != std::string::npos) ++n;
        if (kind == previous && kind.find("Stay") != std::string::npos) continue;
        out += (out.empty() ? "" : " ") + kind;
        previous = kind;
    }
    if (stays) *stays = n;
    return out;
}

class CrowdBodyTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        World::Get().Clear();
        Time::Reset();
        journal.clear();
    }
    void TearDown() override { World::Get().Clear(); }

    static void Step() { Engine::Get().Frame(Time::fixedDeltaTime()); }
    static Lines Take() {
        Lines out = journal;
        journal.clear();
        return out;
    }
    static GameObject* Make(const std::string& name, Vector2 at, int layer = 0) {
        GameObject* go = World::Get().CreateGameObject(name);
        go->layer = layer;
        go->transform()->set_position(at);
        go->AddComponent<Journal>();
        return go;
    }
    // A dynamic circle: a crowd member when `crowd`, an ordinary Box2D body otherwise.
    static Rigidbody2D* Mover(GameObject* go, float radius, bool crowd, float mass = 1) {
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->set_crowd(crowd);
        rb->set_mass(mass);
        rb->set_fixedRotation(true);
        go->AddComponent<CircleCollider2D>()->set_radius(radius);
        return rb;
    }
    static bool Crowd() { return GetParam(); }
};

} // namespace

// Every case is played by an ordinary body and by a crowd member: both must hear the same.
INSTANTIATE_TEST_SUITE_P(BoxAndCrowd, CrowdBodyTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CrowdMember" : "Box2DBody"; });

TEST_P(CrowdBodyTest, ATriggerHearsEnterStaysAndExitFromBothSides) {
    for (bool boxZone : {true, false}) {
        SCOPED_TRACE(boxZone ? "box zone" : "circle zone");
        World::Get().Clear();
        journal.clear();
        GameObject* zone = Make("Zone", {0, 0});
        if (boxZone) {
            auto* box = zone->AddComponent<BoxCollider2D>();
            box->set_size({1, 1});
            box->set_isTrigger(true);
        } else {
            auto* circle = zone->AddComponent<CircleCollider2D>();
            circle->set_radius(0.5f);
            circle->set_isTrigger(true);
        }
        GameObject* runner = Make("Runner", {-1.5f, 0});
        Rigidbody2D* rb = Mover(runner, 0.25f, Crowd());
        rb->set_velocity({10, 0});
        for (int i = 0; i < 25; ++i) Step();
        const Lines lines = Take();
        int stays = 0;
        EXPECT_EQ(Shape(lines, "Zone", &stays), "TriggerEnter TriggerStay TriggerExit");
        EXPECT_GE(stays, 4);
        EXPECT_EQ(Shape(lines, "Runner"), "TriggerEnter TriggerStay TriggerExit");
        EXPECT_NEAR(rb->velocity().x, 10, 1e-4);  // a trigger does not slow it
        EXPECT_GT(rb->position().x, 2.f);
    }
}

TEST_P(CrowdBodyTest, ASolidColliderStopsItAndTheContactLastsWhileItPresses) {
    // A wall (box) and a blocker post (circle), both with no body of their own: static.
    for (bool box : {true, false}) {
        SCOPED_TRACE(box ? "box wall" : "circle post");
        World::Get().Clear();
        journal.clear();
        GameObject* wall = Make("Wall", {0, 0});
        if (box) wall->AddComponent<BoxCollider2D>()->set_size({1, 4});
        else wall->AddComponent<CircleCollider2D>()->set_radius(0.5f);
        GameObject* ball = Make("Ball", {-1.2f, 0});
        Rigidbody2D* rb = Mover(ball, 0.25f, Crowd());
        for (int i = 0; i < 40; ++i) {
            rb->MovePosition(rb->position() + Vector2{0.08f, 0});  // a chase move into the wall
            Step();
        }
        const Lines lines = Take();
        int stays = 0;
        // One Enter and a Stay at every later step: the contact never flickers while it presses.
        EXPECT_EQ(Shape(lines, "Ball", &stays), "CollisionEnter CollisionStay");
        EXPECT_GT(stays, 20);
        EXPECT_EQ(Shape(lines, "Wall"), "CollisionEnter CollisionStay");
        EXPECT_NEAR(rb->position().x, -0.75f, 0.02f);  // at the wall's face (-0.5 - radius)
        const Collision2D& seen = ball->GetComponent<Journal>()->last;
        EXPECT_EQ(seen.collider, wall->GetComponent<Collider2D>());
        EXPECT_EQ(seen.otherRigidbody, rb);
        ASSERT_GE(seen.contactCount, 1);
        EXPECT_LT(seen.contacts[0].normal.x, -0.9f);  // towards the receiver
        EXPECT_GT(wall->GetComponent<Journal>()->last.contacts[0].normal.x, 0.9f);
        EXPECT_EQ(wall->GetComponent<Journal>()->last.rigidbody, rb);
    }
}

TEST_P(CrowdBodyTest, AHeavierDynamicBodyGivesWayByMass) {
    // A light mover pressing on a heavy one pushes it a little; the heavy one barely slows.
    GameObject* heavy = Make("Heavy", {0, 0});
    Rigidbody2D* big = Mover(heavy, 0.3f, false, 5);
    GameObject* light = Make("Light", {-0.7f, 0});
    Rigidbody2D* small = Mover(light, 0.3f, Crowd(), 1);
    for (int i = 0; i < 60; ++i) {
        big->set_velocity({0, 0});
        small->MovePosition(small->position() + Vector2{0.02f, 0});
        Step();
    }
    const float gap = big->position().x - small->position().x;
    EXPECT_NEAR(gap, 0.6f, 0.03f);           // they rest touching
    EXPECT_GT(big->position().x, 0.1f);      // the heavy one was pushed along...
    EXPECT_LT(big->position().x, 0.3f);      // ...but held the light one back (alone it would be at 0.5)
    EXPECT_GT(Count(Take(), "Heavy:CollisionStay:Light"), 30);
}

TEST_P(CrowdBodyTest, SwitchingOffEitherSideEndsTheContactAtOnce) {
    struct Case {
        const char* what;
        bool victimIsMover;
        std::function<void(GameObject*)> act;
        bool atOnce;  // destruction waits for the end of the frame
    };
    const std::vector<Case> cases = {
        {"mover's collider disabled", true, [](GameObject* v) { v->GetComponent<Collider2D>()->set_enabled(false); }, true},
        {"mover deactivated", true, [](GameObject* v) { v->SetActive(false); }, true},
        {"mover no longer simulated", true, [](GameObject* v) { v->GetComponent<Rigidbody2D>()->set_simulated(false); }, true},
        {"mover destroyed", true, [](GameObject* v) { Destroy(v); }, false},
        {"zone disabled", false, [](GameObject* v) { v->GetComponent<Collider2D>()->set_enabled(false); }, true},
        {"zone deactivated", false, [](GameObject* v) { v->SetActive(false); }, true},
        {"zone destroyed", false, [](GameObject* v) { Destroy(v); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Get().Clear();
        journal.clear();
        GameObject* zone = Make("Zone", {0, 0});
        auto* area = zone->AddComponent<CircleCollider2D>();
        area->set_radius(1);
        area->set_isTrigger(true);
        GameObject* mover = Make("Mover", {0.2f, 0});
        Mover(mover, 0.3f, Crowd());
        Step();
        Step();
        Step();
        ASSERT_EQ(Count(Take(), "Zone:TriggerEnter:Mover"), 1);
        c.act(c.victimIsMover ? mover : zone);
        const std::string exit = c.victimIsMover ? "Zone:TriggerExit:Mover" : "Mover:TriggerExit:Zone";
        if (c.atOnce) EXPECT_EQ(Count(Take(), exit), 1);
        Step();
        Step();
        const Lines after = Take();
        EXPECT_EQ(Count(after, exit), c.atOnce ? 0 : 1);
        EXPECT_EQ(Count(after, c.victimIsMover ? "Zone:TriggerEnter:Mover" : "Mover:TriggerEnter:Zone"), 0);
    }
}

TEST_P(CrowdBodyTest, QueriesFindItInCreationOrderWhereverItIs) {
    const int monster = LayerMask::NameToLayer("Monster") >= 0 ? LayerMask::NameToLayer("Monster") : 6;
    GameObject* first = Make("First", {0.5f, 0}, monster);
    Mover(first, 0.3f, Crowd());
    GameObject* wall = Make("Wall", {-0.5f, 0}, monster);
    wall->AddComponent<CircleCollider2D>()->set_radius(0.3f);
    GameObject* far = Make("Far", {2, 0}, monster);
    Rigidbody2D* farBody = Mover(far, 0.3f, Crowd());
    GameObject* other = Make("OtherLayer", {0, 0.3f}, 0);
    Mover(other, 0.3f, Crowd());
    Step();
    std::vector<Collider2D*> hits;
    auto names = [&] {
        std::string s;
        for (Collider2D* c : hits) s += c->gameObject()->name + " ";
        return s;
    };
    Physics2D::OverlapCircleAll({0, 0}, 1.f, 1 << monster, hits);
    EXPECT_EQ(names(), "First Wall ");
    // Moved by the step: found where it now is.
    farBody->MovePosition({0.2f, -0.2f});
    Step();
    Physics2D::OverlapCircleAll({0, 0}, 1.f, 1 << monster, hits);
    EXPECT_EQ(names(), "First Wall Far ");
    // Switched off: gone at once. Made since the last step: found before the next one.
    first->GetComponent<Collider2D>()->set_enabled(false);
    GameObject* late = Make("Late", {0, -0.5f}, monster);
    Mover(late, 0.3f, Crowd());
    Physics2D::OverlapCircleAll({0, 0}, 1.f, 1 << monster, hits);
    EXPECT_EQ(names(), "Wall Far Late ");
}

TEST(CrowdMembersTest, NeverMeetOneAnotherWhateverTheLayers) {
    World::Get().Clear();
    journal.clear();
    // Layer 0 touches itself: two Box2D bodies here would collide and be pushed apart.
    GameObject* a = World::Get().CreateGameObject("A");
    a->AddComponent<Journal>();
    auto* ra = a->AddComponent<Rigidbody2D>();
    ra->set_crowd(true);
    a->AddComponent<CircleCollider2D>()->set_radius(0.5f);
    GameObject* b = World::Get().CreateGameObject("B");
    b->AddComponent<Journal>();
    b->transform()->set_position({0.2f, 0, 0});
    auto* rb = b->AddComponent<Rigidbody2D>();
    rb->set_crowd(true);
    b->AddComponent<CircleCollider2D>()->set_radius(0.5f);
    for (int i = 0; i < 10; ++i) Engine::Get().Frame(Time::fixedDeltaTime());
    EXPECT_TRUE(journal.empty());
    EXPECT_FLOAT_EQ(ra->position().x, 0.f);
    EXPECT_FLOAT_EQ(rb->position().x, 0.2f);
    EXPECT_EQ(ra->body(), nullptr);  // no Box2D body at all
    EXPECT_TRUE(a->GetComponent<Collider2D>()->simulatedNow());
    World::Get().Clear();
}

TEST(CrowdMembersTest, MoveVelocityAndImpulsesActAsOnABox2DBody) {
    World::Get().Clear();
    GameObject* go = World::Get().CreateGameObject("M");
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->set_crowd(true);
    rb->set_mass(2);
    go->AddComponent<CircleCollider2D>();
    const float dt = Time::fixedDeltaTime();
    rb->set_velocity({1, 0});
    rb->MovePosition({0, 3});
    Engine::Get().Frame(dt);
    // MovePosition wins for its step; the velocity is the one it had once the step is done.
    EXPECT_NEAR(rb->position().y, 2.f, 1e-4);  // no further than 2 per step, as Box2D caps it
    EXPECT_NEAR(rb->position().x, 0.f, 1e-4);
    EXPECT_NEAR(rb->velocity().x, 1.f, 1e-5);
    Engine::Get().Frame(dt);
    EXPECT_NEAR(rb->position().x, dt, 1e-4);
    rb->AddForce({4, 0}, ForceMode2D::Impulse);  // mass 2: +2
    EXPECT_NEAR(rb->velocity().x, 3.f, 1e-5);
    World::Get().Clear();
}
