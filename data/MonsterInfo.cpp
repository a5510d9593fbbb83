/*
 * Keeps a monster's current figures beside the loaded ones, so that changes made during a run can
 * be undone. Each Update method writes its figure and then has ValueChangeEvent enrol the monster
 * with the current stage, which later calls MonsterInfoReset.
 */
#include "data/MonsterInfo.h"

#include <stdexcept>

#include "data/StageInfo.h"

std::function<std::shared_ptr<StageInfo>()> MonsterInfo::CurrentStageInfoSource;

MonsterInfo::MonsterInfo(const nlohmann::json& node, const ReadPlace& at) {
    using namespace JsonRead;
    ID = Text(node, "ID", at);
    HP = Float(node, "HP", at);
    Rank = Text(node, "RANK", at);
    Damage = Float(node, "DAMAGE", at);
    Speed = Float(node, "SPEED", at);
    Prefab = Text(node, "Prefab", at);
    prevHP = HP;
    prevSpeed = Speed;
    prevDamage = Damage;
}

void MonsterInfo::UpdateHP(float value) {
    HP = value;
    ValueChangeEvent();
}

void MonsterInfo::UpdateSpeed(float value) {
    Speed = value;
    ValueChangeEvent();
}

void MonsterInfo::UpdateDamage(float value) {
    Damage = value;
    ValueChangeEvent();
}

void MonsterInfo::ValueChangeEvent() {
    if (isValueChanged) return;
    std::shared_ptr<StageInfo> stage = CurrentStageInfoSource ? CurrentStageInfoSource() : nullptr;
    if (!stage) throw std::runtime_error("현재 선택된 스테이지가 없습니다 \n MonsterInfo/ValueChangeEvent");
    // shared_from_this needs the monster to be owned by a shared_ptr already; otherwise it throws
    // std::bad_weak_ptr.
    stage->AddValueChangedMonsterInfo(shared_from_this());
    // Set last, so a monster counts as enrolled only once the stage holds it.
    isValueChanged = true;
}

void MonsterInfo::MonsterInfoReset() {
    if (isValueChanged) {
        HP = prevHP;
        Damage = prevDamage;
        Speed = prevSpeed;
    }
    isValueChanged = false;
}
