#include "skills/effectors/HowlingSkill1.h"

#include "app/MyTimer.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "hero/Player.h"

namespace {
ef::Register<HowlingSkill1> reg("HowlingSkill1", [](auto& r) { r.template Base<SkillEffector>(); });
} // namespace

HowlingSkill1::HowlingSkill1() = default;
HowlingSkill1::~HowlingSkill1() = default;

void HowlingSkill1::Action(const nlohmann::json*) {
    if (!CurrentPlayer() || !baseSkill) {
        ReturnObject();
        return;
    }
    // The aura stays for good: its skill launches once.
    baseSkill->isNonCoolTime = true;
    // The size at launch is kept; later size bonuses do not reach the aura.
    ApplySkillRange();
    Init();
    StartAttackTimer();
}

void HowlingSkill1::Init() {
    Player* hero = CurrentPlayer();
    if (!hero) return;
    playerTf = hero->transform();
    myTrans->set_position(playerTf->position());
    myTrans->SetParent(playerTf, false);
    myTrans->set_localPosition(ef::Vector3{0, 0, 0});
}

void HowlingSkill1::StartAttackTimer() {
    // A repeating timer whose every period opens a new hit window.
    oneSecTimer = std::make_unique<MyTimer>(TimerPeriod());
    oneSecTimer->Elapsed.Add(this, &HowlingSkill1::OneSecTimer_Elapsed);
    oneSecTimer->Enable(true);
}

void HowlingSkill1::OneSecTimer_Elapsed() { hitList.clear(); }

void HowlingSkill1::OnTriggerStay2D(ef::Collider2D* other) { BaseContactRule(other); }

void HowlingSkill1::EnemyHitAction(Enemy* _enemy) { StandardHit(_enemy); }

void HowlingSkill1::OnDisable() { oneSecTimer.reset(); }
