/*
 * Runs the hero through a stage, from set-up to death. Init gathers the hero's record, bonuses and
 * starting skills; every bonus goes through ApplyStat into one set of totals, and ApplyBonusTotals
 * recomputes health, pickup radius and speed from them. Each step then moves the body by the
 * joystick and ticks the skill slots. Contacts turn into pickups or hits, and health changes from
 * hits, healing and regeneration all pass through the CurrentHp setter, which clamps them and
 * reports death. Experience passes through the CurrentExp setter, which grants one level per call
 * and leaves the surplus for CheckExp. Init must run before the ENTER_INGAME_AFTER event, which
 * grants the start levels and fills health.
 */
#include "hero/Player.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/EventManager.h"
#include "app/GetInterface.h"
#include "app/MyTimer.h"
#include "engine/core/Log.h"
#include "app/UpdateInterfaces.h"
#include "app/VibrationManager.h"
#include "data/TableManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "hero/PlayerController.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "skills/SkillManager.h"
#include "stage/CurrentStage.h"
#include "stage/Enemy.h"
#include "stage/Exp.h"
#include "stage/FloatingText.h"
#include "stage/Gold.h"
#include "stage/JoyStick_Orvix.h"
#include "stage/LevelUpEffector.h"
#include "stage/Prop.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"

namespace {

// Fields that can be set by name. Init overwrites enemySearchRadius and hitInterval, so only
// expCollider and ghostRenders keep a value given beforehand; Init searches the children for those
// two only when they are empty.
ef::Register<Player> reg("Player", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("enemySearchRadius", &Player::enemySearchRadius);
    r.Field("hitInterval", &Player::hitInterval);
    r.Field("expCollider", &Player::expCollider);
    r.Field("ghostRenders", &Player::ghostRenders);
});

} // namespace

Player::Player() = default;
// OnDestroy calls LeaveField as well, so one hero may leave the field twice, and LeaveField has to
// tolerate that.
Player::~Player() { LeaveField(); }

// --- Set-up ---

void Player::Init(std::shared_ptr<const CharacterInfo> _info, bool _isTutorial) {
    // From here on this is the run's hero, for the field and for the screens and skills above it.
    EnterField();
    if (StageController* stage = StageController::TryGetInstance()) stage->player = this;
    isTutorial_ = _isTutorial;
    enemySearchRadius = 4;
    // Must come before AbilityStatApply and the starting skills, which fill these lists again.
    slots.Clear();
    playerRigid = GetComponent<ef::Rigidbody2D>();
    joystick = ef::World::Get().FindObjectOfType<JoyStick_Orvix>();
    if (joystick) joystick->Init();
    else ef::Log::Debug("Player: the scene has no JoyStick_Orvix; the hero cannot be steered");

    currentLevel = 0;
    maxExp = TableManager::Instance()->GetLevelInfoExp(0);

    animator = GetComponentInChildren<ef::Animator>();
    // Without a preset collider, the first trigger circle among the children becomes the pickup
    // circle; solid circles are passed over because they belong to the body's collisions. If none
    // is found, the pickup radius is simply not applied.
    if (!expCollider) {
        std::vector<ef::CircleCollider2D*> circles;
        GetComponentsInChildren<ef::CircleCollider2D>(circles, true);
        for (ef::CircleCollider2D* c : circles)
            if (c->isTrigger()) { expCollider = c; break; }
    }
    if (ghostRenders.empty()) SettingSpriteRenderer();

    // Stored before the first bonus is applied: each ApplyStat recomputes health and speed from
    // this record's base figures.
    selectedCharInfo_ = std::move(_info);
    hitInterval = 0.1f;
    health.ghostShader = ef::MaterialPropertyBlock{};

    // These bonuses come before the starting skills because AbilityStatApply fills buyTraitsList,
    // and the slots carry bought traits onto a skill when it is equipped.
    ApplyStageBonus();
    LevelUpEffectSetting();
    AbilityStatApply();

    // Starting skills.
    SkillManager* skills = SkillManager::Instance();
    if (_isTutorial) {
        if (const auto& ids = skills->GetTutorialSkillIDList())
            for (const std::string& id : *ids) AcquireSkill(skills->GetSkill(id));
    } else if (selectedCharInfo_) {
        for (const std::string& id : selectedCharInfo_->Char_BaseSkill)
            if (!id.empty()) AcquireSkill(skills->GetSkill(id));
    }

    // The hero's personal bonus: on its own weapon, or on the hero.
    if (selectedCharInfo_ && selectedCharInfo_->PRIVATESKILLID) {
        // Handled after the starting skills are equipped, because an active skill's bonus is put
        // on the matching entry in skillList. If the hero does not hold that skill, nothing is
        // applied.
        const std::string& skillId = *selectedCharInfo_->PRIVATESKILLID;
        auto skillInfo = TableManager::Instance()->GetSkillInfo(skillId);
        auto stat = TableManager::Instance()->GetSkillStatInfo(selectedCharInfo_->PRIVATESKILLABILITY);
        if (!skillInfo || !stat) {
            ef::Log::Error("Player: hero '" + selectedCharInfo_->Char_ID + "' names the personal bonus '" + skillId + "' / '" +
                         selectedCharInfo_->PRIVATESKILLABILITY.value_or("") + "', which is not in the tables");
        } else if (skillInfo->IsActive()) {
            for (const auto& s : skillList)
                if (s && s->SkillID == skillId) s->ApplyStat(*stat);
        } else {
            ApplyStat(*stat);
        }
    }

    // Needed even after the ApplyStat calls above: a hero with no bonus at all would otherwise
    // never get its maximum health, speed and pickup radius.
    ApplyBonusTotals();
}

void Player::ApplyBonusTotals() {
    // With a hero record, the result is worked out afresh from the base, so repeated calls do not
    // compound: a base of 100 with a bonus of 0.2 gives 120 however often this runs. Only the
    // maximum changes here; current health stays as it was.
    maxHP = CalculateMaxHp();
    if (expCollider) expCollider->set_radius(CalculateSearchRange());
    moveSpeed = CalculateMoveSpeed();
    TryHpRecoveryTimerStart();
    UpdateHpBar();
}

void Player::SettingSpriteRenderer() {
    ghostRenders.clear();
    std::vector<ef::SpriteRenderer*> renderers;
    GetComponentsInChildren<ef::SpriteRenderer>(renderers, true);
    // Renderers without a sprite are left out, as they have nothing to show the ghost effect on.
    for (ef::SpriteRenderer* r : renderers)
        if (r->sprite) ghostRenders.push_back(r);
}

void Player::ApplyStageBonus() {
    const std::shared_ptr<StageInfo>& stage = CurrentStage::Info();
    if (!stage) return;
    if (auto bonus = stage->GetStageGoldBonus()) ApplyStat(*bonus);
}

void Player::AbilityStatApply() {
    if (!PlayerController::HasInstance()) return;
    for (const std::string& id : PlayerController::Instance()->GetApplyAbilityList()) {
        auto stat = TableManager::Instance()->GetSkillStatInfo(id);
        // A bought ability without a record stops the set-up with an exception, unlike a missing
        // personal bonus in Init, which is only logged.
        if (!stat) throw std::runtime_error("Player AbilityStatApply : no stat record '" + id + "' in Data/SKill_Stats");
        buyTraitsList.push_back(stat);
        ApplyStat(*stat);
    }
}

void Player::LevelUpEffectSetting() {
    // Every level-up calls this again, so a template that could not be loaded during Init gets
    // another try. Once the effect is set up, the call returns here.
    if (isCompleteLevelEffectorSet || ef::IsValid(levelupAnimation)) return;
    auto tmpl = ef::Resources::Load<ef::Template>(LEVELUP_EFFECT_PATH);
    if (!tmpl) return;
    ef::GameObject* go = tmpl->Instantiate();
    go->transform()->set_position(transform()->position());
    go->SetActive(false);
    levelupAnimation = go->GetComponent<LevelUpEffector>();
    if (!levelupAnimation) {
        ef::Log::Error(std::string("Player: '") + LEVELUP_EFFECT_PATH + "' has no LevelUpEffector");
        return;
    }
    // The callback holds a handle rather than the bare pointer and tests it first, since the
    // effect can be destroyed before its animation reports the end.
    ef::Handle<ef::GameObject> effect(go);
    levelupAnimation->Init([effect] { if (effect) effect->SetActive(false); }, transform());
    isCompleteLevelEffectorSet = true;
}

void Player::TryHpRecoveryTimerStart() {
    // The tick reads the bonus live, so one timer serves every later regeneration bonus too.
    if (!stats.Regenerates() || hpRecoveryTimer) return;
    hpRecoveryTimer = std::make_unique<MyTimer>(1.0f);
    // Goes through the CurrentHp setter, so regeneration stops at maxHP and shows no floating
    // text. With maxHP 120 and a recovery bonus of 0.05, each tick gives 6.
    hpRecoveryTimer->Elapsed.Add(CallbackKey::Tagged(this, 1), [this] { CurrentHp(CurrentHp() + CalculateRecoveryHp()); }, this);
    hpRecoveryTimer->Enable(true);
}

// --- Enable / disable ---

void Player::OnEnable() {
    Character::OnEnable();
    // The flag keeps repeated enabling from registering the handler twice, which would grant the
    // start levels twice.
    if (!subscribed_) {
        EventManager::Instance()->AddEvent(EventNames::ENTER_INGAME_AFTER, this, &Player::EnterIngameAfterEvent);
        subscribed_ = true;
    }
}

void Player::OnDisable() {
    Character::OnDisable();
    // The event manager may already be gone when the scene shuts down, so it is checked before
    // use; the flag is cleared either way.
    if (subscribed_ && EventManager::HasInstance())
        EventManager::Instance()->RemoveEvent(EventNames::ENTER_INGAME_AFTER, this, &Player::EnterIngameAfterEvent);
    subscribed_ = false;
}

void Player::OnDestroy() {
    LeaveField();
    // The level-up glow is a separate scene object; it goes with the hero.
    if (ef::IsValid(levelupAnimation)) ef::Destroy(levelupAnimation->gameObject());
    levelupAnimation = nullptr;
}

void Player::EnterIngameAfterEvent(const EventParam*) {
    // Zeroing first also redraws the bar. Health is filled last, from a maxHP that already holds
    // the bonuses gathered in Init.
    CurrentExp(0);
    StartLevelSetting();
    CurrentHp(maxHP);
}

// --- Formulas ---

float Player::CalculateMaxHp() const { return stats.MaxHp(selectedCharInfo_ ? selectedCharInfo_->Char_HP : maxHP); }
float Player::CalculateMoveSpeed() const { return stats.MoveSpeed(selectedCharInfo_ ? selectedCharInfo_->Char_Speed : moveSpeed); }
float Player::CalculateSearchRange() const { return stats.SearchRange(); }
// Based on maxHP, which already includes the health bonus, so raising maximum health raises
// regeneration too.
float Player::CalculateRecoveryHp() const { return stats.RecoveryHp(maxHP); }
float Player::CalculateGold(float _gold) const { return stats.Gold(_gold); }
float Player::CalculateDamageReceived(float _damage) const { return stats.DamageReceived(_damage); }
int32_t Player::CalculateGetExp(float _exp) const { return stats.GetExp(_exp); }

// --- Experience ---

void Player::StartLevelSetting() {
    if (CurrentStage::IsSawStartLevelAD()) ability.LV += 5;
    // Adds up the cost of each start level. With ability.LV 2 and costs of 10 and 20, the sum is
    // 30. Without an experience bonus, GetExp(30) spends 10 on the first level and leaves 20 in
    // remainExp, which pays for the second when CheckExp runs.
    for (int i = 0; i < ability.LV; ++i)
        startGetExp += static_cast<int32_t>(std::trunc(TableManager::Instance()->GetLevelInfoExp(i)));
    if (startGetExp > 0) {
        GetExp(static_cast<float>(startGetExp));
        startGetExp = 0;
    }
}

void Player::GetExp(float _exp) {
    const int32_t gained = CalculateGetExp(_exp);
    // While the choice screen is open, gains are set aside so that no second level-up starts
    // underneath it. The experience bonus is already in the stored figure, and CheckExp must not
    // apply it again.
    if (isLevelUp) levelupAfterRemainExp += static_cast<float>(gained);
    else CurrentExp(currExp + static_cast<float>(gained));
}

void Player::CurrentExp(float value) {
    currExp = value;
    if (value >= maxExp) {
        // One call grants one level at most. With maxExp 100 and 90 held, a gain of 25 makes 115:
        // the level rises by one, 15 goes to remainExp and currExp restarts at 0. A value exactly
        // equal to maxExp also levels up.
        remainExp = std::max(value - maxExp, 0.f);
        currentLevel += 1;
        LevelUpEffectSetting();
        if (ef::IsValid(levelupAnimation)) levelupAnimation->gameObject()->SetActive(true);
        const float next = TableManager::Instance()->GetLevelInfoExp(currentLevel);
        // A result of -1 means the table has no cost for this level; maxExp then stays, and
        // further levels cost the same as the last.
        if (next != -1) maxExp = next;
        StageController* stage = StageController::Instance();
        stage->evolutionList.clear();
        stage->ShowTraits();
        currExp = 0;
        UpdateExpBar(0);
    } else if (value < 0) {
        currExp = 0;
        UpdateExpBar(0);
    } else {
        UpdateExpBar(maxExp > 0 ? value / maxExp : 0);
    }
}

void Player::CheckExp() {
    float pending = 0;
    if (levelupAfterRemainExp > 0) {
        pending = levelupAfterRemainExp;
        levelupAfterRemainExp = 0;
    }
    // Puts the surplus of the last level-up and the gains set aside meanwhile back through the
    // setter. If the sum reaches maxExp again, the next level-up starts at once, so several levels
    // are worked off one choice at a time.
    if (!isLevelUp) CurrentExp(pending + remainExp + currExp);
    else levelupAfterRemainExp = pending + remainExp;
}

// --- Per step ---

void Player::OnFixedUpdate() {
    const float dt = ef::Time::fixedDeltaTime();
    MoveStep(dt);
    CheckSkill(dt);
}

void Player::MainUpdate(float deltaTime) {
    // Does the same work as OnFixedUpdate with the caller's time step. A given span of time must
    // go through only one of them, or the hero moves and its skills cool down twice.
    MoveStep(deltaTime);
    CheckSkill(deltaTime);
}

void Player::MoveStep(float dt) {
    const ef::Vector3 dir = joystick ? joystick->GetDirection() : ef::Vector3{};
    ef::Transform* tr = transform();
    // Facing: the art looks left at rest; a half turn about the vertical axis faces right.
    // (Only on a change: a rotated transform counts as moved by code and would teleport the body.)
    const float facing = dir.x > 0 ? 180.f : dir.x < 0 ? 0.f : tr->localEulerAngles().y;
    // With no sideways input, the facing stays as it was, so moving straight up or down does not
    // turn the hero.
    if (tr->localEulerAngles().y != facing) tr->set_localEulerAngles({0, facing, 0});

    // Drops any velocity picked up from contacts, so the hero does not drift after being pushed.
    if (playerRigid) playerRigid->set_velocity({0, 0});
    const bool moving = !(dir == ef::Vector3{});
    if (moving) {
        // The length of the joystick direction scales the step too. At full length, with base
        // speed 2, a bonus of 0.1 and dt 0.02, the hero moves 0.044 units.
        const float step = CalculateMoveSpeed() * dt;
        const ef::Vector3 pos = tr->position();
        const ef::Vector2 next{pos.x + dir.x * step, pos.y + dir.y * step};
        // Through the body, so that solid obstacles (the boss ring) stop the hero.
        if (playerRigid && playerRigid->simulated()) playerRigid->MovePosition(next);
        else tr->set_position({next.x, next.y, pos.z});
    }
    if (animator) animator->SetBool(ISRUN_ID, moving);
}

// --- Targets ---

ef::Vector3 Player::FacingDirection() const {
    const float yaw = transform()->localEulerAngles().y;
    // Compared with a wide margin because angles read back are rarely exact: 179.99 still counts
    // as right, while both 0 and 360 count as left.
    return std::fabs(yaw - 180.f) < 90.f ? ef::Vector3{1, 0, 0} : ef::Vector3{-1, 0, 0};
}

Enemy* Player::GetCloseEnemy() {
    const ef::Vector2 me = transform()->position();
    ef::Physics2D::OverlapCircleAll(me, enemySearchRadius, ENEMY_LAYER_MASK, queryScratch_);
    Enemy* best = nullptr;
    float bestDist = 0;
    for (ef::Collider2D* c : queryScratch_) {
        const float d = ef::Vector2::Distance(me, c->transform()->position());
        // The distance is tested first, so the parent search runs only for colliders that could
        // win. One without an Enemy above it leaves bestDist alone and cannot hide a monster
        // further away.
        if (!best || d < bestDist) {
            if (Enemy* e = c->gameObject()->GetComponentInParent<Enemy>()) {
                best = e;
                bestDist = d;
            }
        }
    }
    return best;
}

Enemy* Player::GetRandomEnemy() {
    const ef::Vector2 me = transform()->position();
    const int n = ef::Physics2D::OverlapCircleAll(me, enemySearchRadius, ENEMY_LAYER_MASK, queryScratch_);
    if (n <= 0) return nullptr;
    // The draw is among colliders, not monsters: one with two colliders in range is twice as
    // likely to be chosen. The result is null if the drawn collider has no Enemy above it, so
    // callers must check.
    return queryScratch_[static_cast<std::size_t>(ef::Random::Range(0, n))]->gameObject()->GetComponentInParent<Enemy>();
}

// --- Pickups and contacts ---

void Player::OnTriggerEnter2D(ef::Collider2D* other) {
    if (!other) return;
    ef::GameObject* go = other->gameObject();
    if (go->CompareTag(EXP_TAG)) {
        if (Exp* gem = go->GetComponent<Exp>()) gem->GetExp(this);
    } else if (go->CompareTag(GOLD_TAG)) {
        if (Gold* gold = go->GetComponent<Gold>()) gold->GetGold(this);
    } else if (go->CompareTag(EATOBJECT_TAG)) {
        // Unlike gems and gold, a prop is not collected on contact; it is told to follow the hero.
        if (Prop* prop = go->GetComponent<Prop>()) prop->FollowPlayer(this);
    } else if (go->CompareTag(BOX_TAG) && !other->isTrigger()) {
        if (auto* box = GetInterface<ITriggerEnter>(go)) box->TriggerEvent();
    }
}

void Player::ContactEnemy(ef::Collider2D* other) {
    if (!other || !other->gameObject()->CompareTag(ENEMY_TAG)) return;
    // The 0 is a filler, since this overload ignores its damage argument and reads the monster's
    // own figure. The call repeats as long as the two touch; protection and the monster's bite
    // pace limit how often it hurts.
    if (Enemy* enemy = other->gameObject()->GetComponent<Enemy>()) OnMonsterHit(enemy, 0);
}

void Player::OnCollisionStay2D(const ef::Collision2D& collision) { ContactEnemy(collision.collider); }

// --- Damage and health ---

bool Player::OnMonsterHit(Character* _char, float) {
    if (health.Protected()) return false;
    auto* enemy = dynamic_cast<Enemy*>(_char);
    // Asked before protection starts, so a monster that is not ready does not shield the hero from
    // the others.
    if (enemy && !enemy->ReadyToBite()) return false;  // one monster bites at its own pace
    InvincibilityTimer(hitInterval);
    if (VibrationManager* v = VibrationManager::Instance()) v->TryVibration(VibrationMode::Burst);
    if (!enemy) return false;
    enemy->Bit();
    float d = 0;
    // By now protection has started and the bite is spent, so even a harmless monster uses up
    // both.
    if (enemy->IsDebuffed()) {
        // A held or slowed monster is harmless; a weakened one hits softer.
        if (enemy->CurrentDebuffType() != DebuffType::Week_Atk) return false;
        // With damage 20 and a weakening of 0.25, 15 remains; a damage-received bonus of -0.1 then
        // makes it 13.5.
        d = enemy->damage - enemy->damage * enemy->WeekFigure_Atk;
        d = CalculateDamageReceived(d);
    } else {
        d = CalculateDamageReceived(enemy->damage);
    }
    // Recorded before health drops, because CurrentHp may report the death at once and the summary
    // must already hold the final blow.
    if (StageController* stage = StageController::TryGetInstance())
        stage->summary.Took(enemy->MonsterRank == MonsterInfo::RANK_BOSS ? DamageSource::Boss : DamageSource::Monsters, d);
    CurrentHp(CurrentHp() - d);
    ShowFloatingText(d, false);
    UpdateHpBar();
    return false;
}

bool Player::OnMonsterHit(float _damage) {
    if (health.Protected()) return false;
    InvincibilityTimer(hitInterval);
    if (VibrationManager* v = VibrationManager::Instance()) v->TryVibration(VibrationMode::Burst);
    if (StageController* stage = StageController::TryGetInstance()) stage->summary.Took(DamageSource::Traps, _damage);
    // Trap damage is taken as given, without the damage-received bonus that applies to monsters
    // and boss shots.
    CurrentHp(CurrentHp() - _damage);
    ShowFloatingText(_damage, false);
    UpdateHpBar();
    return true;
}

bool Player::OnBossShotHit(float _damage) {
    if (health.Protected()) return false;
    InvincibilityTimer(hitInterval);
    if (VibrationManager* v = VibrationManager::Instance()) v->TryVibration(VibrationMode::Burst);
    // The scaled figure is used for the summary, the health loss and the floating text alike, so
    // the three agree.
    const float d = CalculateDamageReceived(_damage);
    if (StageController* stage = StageController::TryGetInstance()) stage->summary.Took(DamageSource::Boss, d);
    CurrentHp(CurrentHp() - d);
    ShowFloatingText(d, false);
    UpdateHpBar();
    return true;
}

void Player::InvincibilityTimer(float _duration) { health.InvincibilityTimer(_duration); }

float Player::CurrentHp() const { return CurrHP; }

void Player::CurrentHp(float value) {
    CurrHP = value;
    if (value <= 0) {
        // Set before the death is reported, so PlayerDie sees 0 and never a negative figure. The
        // bar below is drawn from CurrHP rather than from value, so it stays right if health is
        // changed again during that call.
        CurrHP = 0;
        StageController::Instance()->PlayerDie();
    } else if (value > maxHP) {
        CurrHP = maxHP;
    }
    UpdateHpBar();
}

void Player::Healing(float _heal) {
    CurrentHp(CurrentHp() + _heal);
    // Shows the amount offered, not the amount gained: at 90 of 100, a heal of 30 shows 30 though
    // only 10 is added.
    ShowFloatingText(_heal, true);
}

void Player::Resurrect() {
    CurrentHp(maxHP);
    SetInvincibility(RESURRECT_INVINCIBILITY);
}

void Player::SetInvincibility(float _duration) { health.SetInvincibility(_duration); }

void Player::GhostEffect(bool _on) { health.GhostEffect(_on); }

void Player::ShowFloatingText(float amount, bool isHeal) {
    // The text is only decoration: without a manager or a free part it is skipped, and the health
    // change still stands.
    if (!PropManager::HasInstance()) return;
    FloatingText* text = PropManager::Instance()->GetParts<FloatingText>("FloatingText");
    if (!text) return;
    text->Init(amount, false, isHeal, true);
    const ef::Vector3 p = transform()->position();
    text->transform()->set_position({p.x, p.y + 1, 0});
}

// --- Bars ---

void Player::SetPlayerStatusUi(ef::UISlider* _hpSlider, ef::UISprite* _expSlider) {
    // hpSlider refers to the slider inside health, so this assignment is what hands it the bar.
    // Both bars are redrawn at once to show the current figures instead of waiting for the next
    // change.
    hpSlider = _hpSlider;
    expSlider = _expSlider;
    UpdateHpBar();
    UpdateExpBar(maxExp > 0 ? currExp / maxExp : 0);
}

void Player::UpdateHpBar() { health.UpdateHpBar(CurrHP, maxHP); }

void Player::UpdateExpBar(float fill) {
    if (ef::IsValid(expSlider)) expSlider->fillAmount = ef::Mathf::Clamp01(fill);
}

// --- Stats ---

void Player::ApplyStat(const SkillStatInfo& r) {
    // Totals only grow by adding, so applying the same record twice counts it twice.
    stats.Add(r);
    ApplyBonusTotals();
}

void Player::ApplyStat(const std::shared_ptr<const SkillStatInfo>& _info) {
    if (!_info) throw std::runtime_error("Player ApplyStat : the stat record is missing");
    ApplyStat(*_info);
}

void Player::ApplyStat(const PassiveSkill& p) {
    // The passive is read as a bonus record and added in the same way, which is how a newly
    // equipped passive takes effect on health, speed and pickup radius at once.
    stats.Add(p);
    ApplyBonusTotals();
}

// --- Skills: forwarded to the slots ---

void Player::CheckSkill(float _deltaTime) { slots.Tick(_deltaTime); }
void Player::AddApplyStatName(const std::string& _id) { slots.AddApplyStatName(_id); }
void Player::RemoveApplyStatName(const std::string& _id) { slots.RemoveApplyStatName(_id); }
std::vector<std::shared_ptr<BaseSkill>> Player::GetActiveSkill() const { return slots.ActiveSkills(); }
std::optional<std::vector<std::shared_ptr<PassiveSkill>>> Player::GetPassiveSkill() const { return slots.PassiveSkills(); }
bool Player::AcquireSkill(const std::shared_ptr<BaseSkill>& _skill) { return slots.Acquire(_skill); }
void Player::PassiveSkillEquip(const std::shared_ptr<BaseSkill>& _skill) { slots.EquipPassive(_skill); }
void Player::ActiveSkillEquip(const std::shared_ptr<BaseSkill>& _skill) { slots.EquipActive(_skill); }
void Player::UpdateSkill(const std::shared_ptr<BaseSkill>& _skill) {
    // Remembered before the slots act, so anything that asks for the level-up target during the
    // update already gets this skill.
    levelUpTargetBaseSkill_ = _skill;
    slots.Update(_skill);
}
void Player::UpdatePassiveSkill(const std::shared_ptr<PassiveSkill>& _skill) { slots.UpdatePassive(_skill); }
void Player::UpdateActiveSkill(const std::shared_ptr<BaseSkill>& _skill) { slots.UpdateActive(_skill); }
