#pragma once
// What the four mace effectors share. MaceEffector: a launch needs the run's hero and the skill,
// starts a new hit list and joins the update scheduler (once for the object's life: it stays
// registered and idle while pooled, since additions and removals within one frame would otherwise
// lose the registration of a copy reused at once); the contact rule (while the mace is out, a
// monster not yet in the hit list takes the standard hit and joins it); and the end of a launch.
// MaceSwingEffector adds the hit windows that the swing animations open and close on the box
// collider, for the maces whose swings hit more than once.
#include <string_view>

#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "skills/SkillEffector.h"

namespace ef { class BoxCollider2D; }

class MaceEffector : public SkillEffector, public IUpdateable {
public:
    // The animator trigger of the (first) swing.
    static constexpr const char* SKILL1_TRIGGER = "Skill1";

    int SKILL1_ID;
    ef::Transform* myTf = nullptr;

    MaceEffector();
    void Awake() override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    // The awaited swing state has played through (see EndWithState).
    void OnAnimEndedCallBack() override;
    void OnDisable() override;

protected:
    // The run's hero, with a new hit list; null outside a run or without a skill, and then the
    // object is back in its pool.
    Player* BeginLaunch();
    // The mace is out: contacts count and MainUpdate acts.
    void StartRunning();
    bool IsRunning() const { return running_; }
    // Drops the hit list and returns the object to its pool.
    void EndLaunch();
    // Ends the launch once layer 0 of the animator has played `state` through; at once without an
    // animator, as there is nothing to wait for.
    void EndWithState(std::string_view state);

    // The hero's last drag direction; zero before the first drag of the run.
    static ef::Vector3 RecentDirectionOf(const Player* hero);
    // One unit right, or left when the last drag went left (right before any drag).
    static ef::Vector3 SideOf(ef::Vector3 recentDirection);

private:
    bool registered_ = false;
    bool running_ = false;
};

class MaceSwingEffector : public MaceEffector {
public:
    ef::BoxCollider2D* myCol = nullptr;

    void Awake() override;
    // Opens a hit window.
    void AttackAnimOnEvent() override;
    // Closes it; the next window hits every monster again.
    void AttackAnimOffEvent() override;
    void OnDisable() override;
};
