// The event bus and the multicast lists: call order, snapshots during a call, removal rules,
// listeners of destroyed screens, errors, and payload reading.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/EventManager.h"
#include "app/Multicast.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {

// Checks who gets called, in what order and how often, by letting listeners write to one shared
// journal that is then compared line by line. Some tests use a Multicast list directly, while the
// rest raise "PING" through the EventManager singleton with screens living in the world as
// listeners. The fixture empties the world and the journal before each test, so the expected lines
// hold only that test's calls.
std::vector<std::string> journal;

// Two methods with the same signature let a test register one object in two ways; the dot tells
// them apart, as in "a1" from Note and "a.1" from Other.
struct Listener {
    std::string name;
    void Note(int v) { journal.push_back(name + std::to_string(v)); }
    void Other(int v) { journal.push_back(name + "." + std::to_string(v)); }
};

// A screen that listens while it is enabled (or forever, when told to).
class ListeningScreen : public ef::Behaviour {
public:
    std::string label = "screen";
    bool listenWhileEnabled = true;
    int calls = 0;
    void OnEnable() override {
        if (listenWhileEnabled) EventManager::Instance()->AddEvent("PING", this, &ListeningScreen::OnPing);
    }
    void OnDisable() override {
        // Name, object and method must match those given in OnEnable, or the registration would
        // stay behind after the screen is disabled.
        if (listenWhileEnabled) EventManager::Instance()->RemoveEvent("PING", this, &ListeningScreen::OnPing);
    }
    void OnPing(const EventParam*) {
        ++calls;
        journal.push_back(label);
    }
};

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ef::Log::SetQuiet(true);
        ef::World::Get().Clear();
        ef::Time::Reset();
        journal.clear();
        events = EventManager::Instance();
        events->Init();
    }
    void TearDown() override { ef::World::Get().Clear(); }
    ListeningScreen* MakeScreen(const std::string& label, bool whileEnabled = true) {
        ef::GameObject* go = ef::World::Get().CreateGameObject(label);
        // The object stays inactive until both fields are set. Otherwise OnEnable could run with
        // the default listenWhileEnabled and register a screen that was meant to be added by hand.
        go->SetActive(false);
        auto* s = go->AddComponent<ListeningScreen>();
        s->label = label;
        s->listenWhileEnabled = whileEnabled;
        go->SetActive(true);
        return s;
    }
    EventManager* events = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(EventsTest, MulticastCallsInJoinOrderAndRemoveTakesTheLastRegistration) {
    Multicast<int> list;
    Listener a{"a"}, b{"b"};
    list.Add(&a, &Listener::Note);
    list.Add(&b, &Listener::Note);
    list.Add(&a, &Listener::Note);
    list.Add(&a, &Listener::Other);
    list.Remove(&a, &Listener::Note); // the third registration goes
    list.Invoke(1);
    EXPECT_EQ(journal, (Lines{"a1", "b1", "a.1"}));
    // b is in the list, but with Note. Object and method must both match, so the count stays at 3.
    list.Remove(&b, &Listener::Other); // never registered: nothing
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(EventsTest, AnInvocationRunsOverTheListAsItWasWhenItBegan) {
    Multicast<int> list;
    Listener late{"late"}, removed{"removed"};
    struct Editor {
        Multicast<int>* list;
        Listener* late;
        Listener* removed;
        void Edit(int v) {
            journal.push_back("edit" + std::to_string(v));
            // The editor removes itself and a later entry and adds a new one, all from inside the
            // call, which leaves only "late" for the second pass.
            list->Remove(this, &Editor::Edit);
            list->Remove(removed, &Listener::Note);
            list->Add(late, &Listener::Note);
        }
    } editor{&list, &late, &removed};
    list.Add(&editor, &Editor::Edit);
    list.Add(&removed, &Listener::Note);
    list.Invoke(1);
    // Removed during the pass: still called in it. Added during it: first called next time.
    EXPECT_EQ(journal, (Lines{"edit1", "removed1"}));
    journal.clear();
    list.Invoke(2);
    EXPECT_EQ(journal, (Lines{"late2"}));
}

TEST_F(EventsTest, AListenerAddedTwiceIsCalledTwiceAndOneRemovalTakesBoth) {
    ListeningScreen* s = MakeScreen("s", false);
    events->AddEvent("PING", s, &ListeningScreen::OnPing);
    events->AddEvent("PING", s, &ListeningScreen::OnPing);
    events->InvokeEvent("PING");
    EXPECT_EQ(s->calls, 2);
    // Unlike Multicast::Remove, which takes one registration, this takes every match, so the count
    // stays at 2 afterwards.
    events->RemoveEvent("PING", s, &ListeningScreen::OnPing);
    events->InvokeEvent("PING");
    EXPECT_EQ(s->calls, 2);
    // Unknown names are not errors.
    events->InvokeEvent("NOBODY_LISTENS");
    events->RemoveEvent("NOBODY_LISTENS", s, &ListeningScreen::OnPing);
}

TEST_F(EventsTest, ListenersFollowEnableAndDisableCycles) {
    ListeningScreen* s = MakeScreen("s");
    // MakeScreen has already enabled the screen once. If any disable left its registration behind,
    // the screen would answer while inactive, or more than once after the last enable.
    for (int cycle = 0; cycle < 2; ++cycle) {
        s->gameObject()->SetActive(false);
        s->gameObject()->SetActive(true);
    }
    s->gameObject()->SetActive(false);
    events->InvokeEvent("PING");
    EXPECT_EQ(s->calls, 0);
    s->gameObject()->SetActive(true);
    events->InvokeEvent("PING");
    EXPECT_EQ(s->calls, 1);
}

TEST_F(EventsTest, ListenersOfDestroyedScreensAreSkippedAndTheOthersStillCalled) {
    ListeningScreen* first = MakeScreen("first", false);
    ListeningScreen* gone = MakeScreen("gone", false);
    ListeningScreen* last = MakeScreen("last", false);
    // The screen to be destroyed sits between the other two, which shows that the bus passes over
    // it and carries on instead of stopping there.
    for (ListeningScreen* s : {first, gone, last}) events->AddEvent("PING", s, &ListeningScreen::OnPing);
    ef::World::Get().DestroyImmediate(gone->gameObject()); // never removed its listener
    events->InvokeEvent("PING");
    EXPECT_EQ(journal, (Lines{"first", "last"}));
}

TEST_F(EventsTest, AListenerThatRemovesItselfFinishesTheCurrentCallOnly) {
    int calls = 0;
    ListeningScreen* owner = MakeScreen("owner", false);
    // A lambda can't be compared with another, so the key stands for it when it has to be found
    // again.
    const CallbackKey key = CallbackKey::Tagged(owner, 1);
    events->AddEvent("PING", EventAction::Bind(key, [&](const EventParam*) {
        ++calls;
        // Only the key matters for removal, so a null function is enough here.
        events->RemoveEvent("PING", EventAction::Bind(key, nullptr));
        journal.push_back("self");
    }, owner));
    events->AddEvent("PING", owner, &ListeningScreen::OnPing);
    events->InvokeEvent("PING");
    events->InvokeEvent("PING");
    EXPECT_EQ(calls, 1);
    // The first pass calls both listeners, even though the first one removes itself midway; the
    // second pass reaches only the screen.
    EXPECT_EQ(journal, (Lines{"self", "owner", "owner"}));
}

TEST_F(EventsTest, AListenerErrorReachesTheRaiserAndStopsTheRest) {
    ListeningScreen* owner = MakeScreen("after", false);
    bool fail = true;
    events->AddEvent("PING", EventAction::Bind(CallbackKey::Tagged(owner, 7), [&](const EventParam*) {
        if (fail) throw std::runtime_error("listener failed");
    }, owner));
    events->AddEvent("PING", owner, &ListeningScreen::OnPing);
    // The exception passes through InvokeEvent to the caller, so the screen registered after the
    // failing listener isn't reached.
    EXPECT_THROW(events->InvokeEvent("PING"), std::runtime_error);
    EXPECT_EQ(owner->calls, 0);
    fail = false;
    // Both registrations survive the error: the first listener now returns normally and the screen
    // gets its first call.
    events->InvokeEvent("PING");
    EXPECT_EQ(owner->calls, 1);
}

TEST_F(EventsTest, PayloadTextIsReadOnlyWhenItIsText) {
    struct Case {
        // Text counts whether it was stored as std::string or as a literal; a number under the
        // right name and text under another name both give an empty result.
        EventParam param;
        bool hasText;
    } cases[] = {
        {{{"stageID", std::string("Stage01")}}, true},
        {{{"stageID", "Stage01"}}, true},
        {{{"stageID", 12}}, false},
        {{{"other", std::string("Stage01")}}, false},
    };
    for (const Case& c : cases) {
        auto value = GetEventString(&c.param, "stageID");
        EXPECT_EQ(value.has_value(), c.hasText);
        if (value) EXPECT_EQ(*value, "Stage01");
    }
    // A null payload also gives an empty result, so a listener can pass on the pointer it received
    // without checking it first.
    EXPECT_FALSE(GetEventString(nullptr, "stageID"));
}
