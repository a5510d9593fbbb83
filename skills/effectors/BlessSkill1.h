#pragma once
// A barrier around the hero. While it exists its skill's clock stands still; the first monster to
// touch it breaks it (no damage) and makes the hero invincible for a few seconds. When the break
// animation has ended the barrier goes back to the pool and the clock runs again.
#include "app/UpdateInterfaces.h"
#include "skills/SkillEffector.h"

class BlessSkill1 : public SkillEffector, public IUpdateable {
public:
    static constexpr const char* destoryAnimName = "Skill_Bless_end";
    static constexpr const char* ONDESTROY_TRIGGER = "OnDestroy";

    int ONDESTROY_ID;
    bool isDestroying = false;
    float invincibilityTime = 2; // template, 1 to 10 seconds
    Player* targetPlayer = nullptr;

    BlessSkill1();
    void Action(const nlohmann::json* param = nullptr) override;
    void OnTriggerEnter2D(ef::Collider2D* other) override;
    void MainUpdate(float deltaTime) override;
    void OnAnimEndedCallBack() override;
    virtual void EndEvent();
    void OnDisable() override;

protected:
    // The launch every barrier shares (attach to the hero, stop the skill's clock). False when there
    // is no hero or skill (the barrier went straight back).
    bool AttachBarrier();
    // Set once the barrier has ended, so that it ends once.
    bool returned_ = false;

private:
    bool registered_ = false;
    bool running_ = false;
};
