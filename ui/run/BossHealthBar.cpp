/*
 * Polls the monster manager's boss on each scheduler step and mirrors it in the bar: visibility
 * first, then the name when the boss object changes, then the plate's width and the fill. The
 * polling runs while the component is enabled. Visibility is switched on frame alone, so frame
 * must not be the object that carries this component: switching that off would end the polling
 * that shows the bar again.
 */
#include "ui/run/BossHealthBar.h"

#include <algorithm>

#include "app/UpdateManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "stage/BossAttack.h"
#include "stage/Enemy.h"
#include "stage/MonsterManager.h"
#include "ui/lobby/LocalizeLabel.h"

namespace {
ef::Register<BossHealthBar> reg("BossHealthBar", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("frame", &BossHealthBar::frame);
    r.Field("fill", &BossHealthBar::fill);
    r.Field("nameLabel", &BossHealthBar::nameLabel);
    r.Field("nameBack", &BossHealthBar::nameBack);
});
} // namespace

void BossHealthBar::Awake() { Show(false); }

void BossHealthBar::OnEnable() {
    // The IsScheduled test keeps a repeated enable from entering the bar twice.
    if (UpdateManager* updates = UpdateManager::TryGetInstance(); updates && !updates->IsScheduled(this)) updates->AddUpdate(this);
}

void BossHealthBar::OnDisable() {
    if (UpdateManager* updates = UpdateManager::TryGetInstance()) updates->RemoveUpdate(this);
}

bool BossHealthBar::Shown() const { return ef::IsValid(frame) && frame->activeSelf(); }

void BossHealthBar::Show(bool on) {
    if (ef::IsValid(frame) && frame->activeSelf() != on) frame->SetActive(on);
}

void BossHealthBar::MainUpdate(float) {
    const MonsterManager* monsters = MonsterManager::TryGetInstance();
    const Enemy* boss = monsters && ef::IsValid(monsters->BossMonster) ? monsters->BossMonster : nullptr;
    const bool alive = boss && !boss->isDie && !boss->isHpZero && boss->gameObject()->activeInHierarchy();
    Show(alive);
    if (!alive) return;
    // named_ is only compared by address, never dereferenced, so it may outlive its boss.
    if (boss != named_) {
        named_ = boss;
        if (ef::IsValid(nameLabel)) {
            const BossAttack* attack = boss->bossAttack;
            LocalizeLabel::Show(nameLabel, attack ? attack->nameText : 0);
        }
    }
    // The plate follows the printed name (another language, another width), never past the bar.
    if (ef::IsValid(nameBack) && ef::IsValid(nameLabel))
        nameBack->width = std::min(nameLabel->printedSize().x + NAME_PLATE_MARGIN, NAME_PLATE_MAX);
    // A boss without maximum health gives an empty bar instead of a division by zero.
    if (ef::IsValid(fill)) fill->fillAmount = boss->MaxHp() > 0 ? boss->CurrentHp() / boss->MaxHp() : 0.f;
}
