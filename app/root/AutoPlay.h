#pragma once
// The autoplay bot (--autoplay): plays as a person would, through the real input path. During a run it
// steers the joystick with synthetic touches: it circles round the crowd at the reach of its skills
// rather than fleeing in a line, walks to gems, pickups and boxes when the way there is clear, keeps
// inside the boss ring and off trap tiles. It presses through popups by clicking their main buttons; on
// the level-up choice it prefers evolving skills it has, then raising skills it has, then new ones.
// Every decision comes from the run's state and its one random generator, so a seed replays exactly.
//
// With EMBERFIELD_AUTOPLAY_ONE_RUN=1 in the environment the program quits as soon as a run ends (the
// fail or clear popup shows), so that --dump-state records the run; tools/balance uses this.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace ef {
class Collider2D;
class GameObject;
}
class BaseSkill;
class Player;

class AutoPlay : public ef::Behaviour {
public:
    // Switches the bot on for the rest of the program (idempotent). Needs the engine's frame loop.
    static void Enable();
    static bool IsEnabled();
    // The bot's object, or null while it is off.
    static AutoPlay* Get();

    // The finger the bot steers with (kept apart from real fingers).
    static constexpr int STEER_FINGER = 9001;
    // Seconds between two popup button presses, so screens get to open and animate first.
    static constexpr float PRESS_INTERVAL = 0.5f;
    // How far ahead the bot looks, world units.
    static constexpr float SENSE_RADIUS = 7.0f;
    // Monsters closer than this push the hero away.
    static constexpr float DANGER_RADIUS = 2.6f;
    // With nothing close, the hero closes in on the nearest monster until it is this near.
    static constexpr float HUNT_RADIUS = 3.8f;
    // The distance the bot circles the crowd at: near enough for short-range skills, outside contact.
    static constexpr float KITE_RADIUS = 1.9f;
    // The same round the boss, which hits harder.
    static constexpr float BOSS_KITE_RADIUS = 2.6f;
    // A monster nearer than this to the straight way to a pickup makes the way unsafe.
    static constexpr float PATH_CLEARANCE = 0.75f;
    // Seconds before a melee skill swings in which the bot turns at the nearest monster within reach.
    static constexpr float STRIKE_LEAD = 0.12f;
    static constexpr float STRIKE_REACH = 2.6f;
    // How far along the way to a pickup the bot checks for monsters.
    static constexpr float LOOKAHEAD = 3.0f;

    // Ranks a level-up offer: the card the bot picks (index), or -1 for an empty offer.
    // Evolving skills the hero has come first, then raising skills it has, then new ones.
    static int ChooseCard(const std::vector<std::shared_ptr<BaseSkill>>& offer, const Player* hero);

    // The steering direction the bot wants now (unit vector or zero), from the field around the hero.
    ef::Vector2 WantedDirection(const Player& hero);

    // One step of the bot; runs in the input phase, after the frame's events and before anything
    // reads them.
    void InputStep();

    void OnDestroy() override;

private:
    // The pickup worth walking to now (direction, zero when none is worth it or safe to reach).
    ef::Vector2 PickupDirection(const Player& hero, ef::Vector2 me, float hpShare);
    // Whether the straight way from the hero to a point passes clear of the monsters seen this step.
    bool WayIsClear(ef::Vector2 me, ef::Vector2 to, float clearance) const;
    // Whether one of the hero's melee skills swings within STRIKE_LEAD seconds.
    static bool MeleeSwingDue(const Player& hero);
    // A push back towards the middle of the boss ring when the hero is near its wall.
    ef::Vector2 RingPull(ef::Vector2 me);
    // A push away from trap tiles under and around the hero.
    ef::Vector2 TrapPush(ef::Vector2 me);
    void Steer(ef::Vector2 dir);
    void ReleaseSteer();
    bool PressPopups();
    // The button of the skill card the bot wants on a screen (null when no card shows a skill).
    ef::GameObject* ChooseCardButton(ef::GameObject& screen);
    // The button that gets on with the game on any other popup (null when there is none).
    ef::GameObject* MainButton(ef::GameObject& screen);
    // Presses the widget of a button object at its centre (released on the next step).
    bool TapObject(ef::GameObject* go);

    bool steering_ = false;
    ef::Vector2 anchor_;        // screen point where the steering touch went down
    float nextPressTime_ = 0;   // unscaled time of the next allowed press
    ef::Vector2 wander_{1, 0};  // drift when nothing is around
    float wanderTimer_ = 0;
    float strafeSign_ = 1;
    float strafeTimer_ = 4;
    ef::Handle<ef::GameObject> seenPopup_; // the popup on top when the bot last looked
    int attempts_ = 0;
    bool tapPending_ = false;
    ef::Vector2 tapPoint_;
    std::vector<ef::Collider2D*> scratch_;
    std::vector<ef::Vector2> monsterSpots_; // monsters seen this step (capacity kept between steps)
    bool oneRun_ = false;                   // quit when the run ends (EMBERFIELD_AUTOPLAY_ONE_RUN)
};
