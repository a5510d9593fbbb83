// What each eaten pickup gives when it reaches the hero.
#include "app/GameAudio.h"
#include "app/PrefKeys.h"
#include "app/QXPrefs.h"
#include "data/Sounds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "stage/EatEffect.h"
#include "stage/FieldHero.h"
#include "stage/FlashProp.h"
#include "stage/FreezeProp.h"
#include "stage/GimmickProp.h"
#include "stage/Gold.h"
#include "stage/MagnetProp.h"
#include "stage/MonsterManager.h"
#include "stage/ObjectAnimation.h"
#include "stage/PosionProp.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"
#include "stage/RunScreens.h"

namespace {

ef::Register<Gold> regGold("Gold", [](auto& r) {
    r.template Base<Prop>();
    r.Field("getGold", &Gold::getGold);
});
ef::Register<PosionProp> regPosion("PosionProp", [](auto& r) {
    r.template Base<Prop>();
    r.Field("healFigure", &PosionProp::healFigure);
});
ef::Register<FreezeProp> regFreeze("FreezeProp", [](auto& r) {
    r.template Base<Prop>();
    r.Field("freezeTime", &FreezeProp::freezeTime);
});
ef::Register<MagnetProp> regMagnet("MagnetProp", [](auto& r) { r.template Base<Prop>(); });
ef::Register<FlashProp> regFlash("FlashProp", [](auto& r) { r.template Base<Prop>(); });
ef::Register<GimmickProp> regGimmick("GimmickProp", [](auto& r) { r.template Base<Prop>(); });

// The hero the pickup flew to (the run's hero when it was never taken by one).
FieldHero* HeroOf(const Prop& prop) {
    // The hero may have been destroyed during the flight, so the target is checked for validity
    // and not just for null. The result can still be null, and callers must check it.
    if (prop.effectTarget && ef::IsValid(prop.effectTarget->target)) return prop.effectTarget->target;
    return FieldHero::Current();
}

} // namespace

// Only starts the flight; the gold is counted in GetItemEvent on arrival.
void Gold::GetGold(FieldHero* _player) { FollowPlayer(_player); }

void Gold::GetItemEvent() {
    GameAudio::PlaySound(SoundName(Sounds::GetCoinSound));
    FieldHero* hero = HeroOf(*this);
    StageController* stage = StageController::TryGetInstance();
    // The hero's CalculateGold turns the coin's value into the amount earned, and the cast drops
    // any fraction: 12.9 counts as 12.
    if (hero && stage) stage->IncreaseGetGold(static_cast<int32_t>(hero->CalculateGold(getGold)));
}

void PosionProp::GetItemEvent() {
    if (FieldHero* hero = HeroOf(*this)) hero->Healing(healFigure);
}

// The popup is optional: without run screens the monsters are frozen all the same.
void FreezeProp::GetItemEvent() {
    if (RunScreens* screens = RunScreens::Current()) screens->ShowTimeStop();
    MonsterManager::Instance()->AllMonsterFreeze(freezeTime);
}

void MagnetProp::GetItemEvent() {
    PropManager* props = PropManager::TryGetInstance();
    if (!props) return;
    props->MagnetItemEvent();
    // The magnet goes back to its pool under its own ObjectID once the gems have been sent off.
    props->ReturnProp(gameObject(), ObjectID);
}

void FlashProp::GetItemEvent() {
    PropManager* props = PropManager::TryGetInstance();
    if (!props) return;
    // The blast is pooled under the pickup's ID plus a suffix. Init gets the same key below, so
    // that the blast returns to the pool it came from.
    const std::string key = ObjectID + EFFECT_SUFFIX;
    ObjectAnimation* blast = props->GetParts<ObjectAnimation>(key);
    // The kill is an animation event of the blast, so without a blast object no monster dies.
    if (!blast) return;
    // The blast still clears the field; with "reduce flashes" on it is not drawn.
    if (auto* model = blast->gameObject()->GetComponentInChildren<ef::SpriteRenderer>(true))
        model->set_enabled(!QXPrefs::GetBool(PrefKeys::ReduceFlashes, false));
    blast->Init(key, true);
    if (FieldHero* hero = HeroOf(*this)) {
        const ef::Vector3 p = hero->transform()->position();
        // Takes the hero's place but not his depth: z is set to 0.
        blast->transform()->set_position({p.x, p.y, 0});
    }
}
