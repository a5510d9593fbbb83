#pragma once
// A spirit that follows the hero for the skill's duration and, every createTime seconds, fires a
// spirit bullet from its firing point along a random curve to a point near its aim marker.
#include <array>

#include "app/UpdateInterfaces.h"
#include "engine/core/Math.h"
#include "skills/SkillEffector.h"

class SpiritBullet;

class SpirtSkill1 : public SkillEffector, public IUpdateable {
public:
    static constexpr const char* BULLET_NAME = "Skill_Spirt_Bullet";

    ef::Transform* aimTf = nullptr;     // template: the aim marker
    float createTime = 0;               // template: seconds between bullets
    float posA = 0;                     // template: x half-width of the control-point spread
    float posB = 0;                     // template: y half-width of the control-point spread
    float radiusOffset = 0.5f;          // radius of the end-point spread
    ef::Transform* createPos = nullptr; // template: the firing point
    std::array<ef::Vector2, 4> points{};
    ef::Transform* playerTf = nullptr;
    float bulletAddTime = 0;
    float addTime = 0;

    void Action(const nlohmann::json* param = nullptr) override;
    void MainUpdate(float deltaTime) override;
    void OnDisable() override;
    // Curve from the start to a point near the aim marker.
    void SetPoints(ef::Transform* _startTf);
    // The same towards another marker.
    void SetPoints(ef::Transform* _startTf, ef::Transform* _endTf);
    // _origin + (posA cos a, posB sin b) with two independent whole-degree angles.
    ef::Vector2 PointSetting(ef::Vector2 _origin) const;

protected:
    // One bullet of the skill from `start` towards `end`.
    void FireBullet(ef::Transform* start, ef::Transform* end);
    // The bullets of one firing.
    virtual void Fire();
    // A launch: the spirit follows the run's hero and joins the update scheduler. False outside a
    // run or without a skill, and then the object is back in its pool.
    bool StartFollowing();

private:
    bool registered_ = false;
    bool returned_ = false;
};
