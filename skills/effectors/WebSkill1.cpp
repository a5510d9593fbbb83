/*
 * Hits and slows monsters touching a web whose lifetime is the length of its sprite fades. Action
 * restores the opacity, places the web and starts the fades; the first OnComplete reaches
 * OnFadeComplete, which lifts the slows and returns the object. hitList holds the monsters already
 * hit and so also tells the exit and end steps whom to release.
 */
#include "skills/effectors/WebSkill1.h"

#include "engine/anim/Tween.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "hero/Player.h"
#include "stage/Enemy.h"

namespace {
ef::Register<WebSkill1> reg("WebSkill1", [](auto& r) {
    r.template Base<SkillEffector>();
    r.Field("mySprite", &WebSkill1::mySprite);
});
} // namespace

void WebSkill1::Awake() {
    SkillEffector::Awake();
    if (!myCol) myCol = GetComponentInChildren<ef::CircleCollider2D>(true);
    // Null sprites get an entry too, keeping the indices in step with mySprite.
    if (startAlpha_.empty())
        for (ef::SpriteRenderer* s : mySprite) startAlpha_.push_back(s ? s->color.a : 1.0f);
}

void WebSkill1::Action(const nlohmann::json*) {
    Player* hero = CurrentPlayer();
    if (!hero || !baseSkill) {
        ReturnObject();
        return;
    }
    ApplySkillRange();
    slowdownFigure = baseSkill->EMoveSpeed;
    // Called after slowdownFigure is set because an override may read it, as WebSkill4 does for
    // its log line.
    OnLaunch();
    // The web stays where the hero stood.
    myTrans->set_position(hero->transform()->position());
    // Must be false before a fade can complete, or OnFadeComplete would ignore it.
    ended_ = false;
    const float duration = baseSkill->CalculateHoldingTime();
    for (std::size_t i = 0; i < mySprite.size(); ++i) {
        ef::SpriteRenderer* sprite = mySprite[i];
        if (!ef::IsValid(sprite)) continue;
        ef::DOKill(sprite);
        if (i < startAlpha_.size()) sprite->color.a = startAlpha_[i];
        ef::DOFade(sprite, 0, duration).SetEase(ef::Ease::Linear).OnComplete([this] { OnFadeComplete(); });
    }
    // A web with nothing to fade ends at once.
    if (mySprite.empty()) OnFadeComplete();
}

void WebSkill1::OnLaunch() { PlaySkillSound(Sounds::WebSound); }

void WebSkill1::EnemyHitAction(Enemy* _enemy) {
    StandardHit(_enemy);
    _enemy->StartSlowDown(slowdownFigure);
}

void WebSkill1::OnTriggerExit2D(ef::Collider2D* other) {
    if (hitList.empty()) return;
    Enemy* enemy = EnemyOf(other);
    if (enemy && IsInHitList(enemy)) enemy->EndSlowDown();
}

void WebSkill1::OnFadeComplete() {
    // The first fade to complete ends the web; the others find it ended.
    if (ended_) return;
    ended_ = true;
    for (Enemy* enemy : hitList)
        if (ef::IsValid(enemy)) enemy->EndSlowDown();
    ReturnObject();
}

// A fade completing after the web is disabled then does nothing.
void WebSkill1::OnDisable() { ended_ = true; }
