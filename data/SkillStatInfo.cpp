/*
 * Loads one bonus record and adds its figures up for display. The constructor names each column
 * itself, while FigureSum walks kSkillBonusFields, so a new numeric field has to be added in both
 * places to be loaded and counted.
 */
#include "data/SkillStatInfo.h"

SkillStatInfo::SkillStatInfo(const nlohmann::json& node, const ReadPlace& at) {
    using namespace JsonRead;
    ID = Text(node, "ID", at);
    Damage = Float(node, "DAMAGE", at);
    MoveSpeed = Float(node, "MOVESPEED", at);
    CoolTime = Float(node, "COOLTIME", at);
    Experience = Float(node, "EXPERIENCE", at);
    Count = Int(node, "COUNT", at);
    SkillRange = Float(node, "SKILLRANGE", at);
    PenetRate = Int(node, "PENETRATE", at);
    Hp = Float(node, "HP", at);
    SearchRange = Float(node, "SEARCHRANGE", at);
    HoldingTime = Float(node, "HOLDINGTIME", at);
    CriticalChance = Float(node, "CRITICALCHANCE", at);
    EMoveSpeed = Float(node, "EMOVESPEED", at);
    RotationSpeed = Float(node, "ROTATIONSPEED", at);
    BulletSpeed = Float(node, "BULLETSPEED", at);
    EvasionRate = Float(node, "EVASIONRATE", at);
    DamageReceived = Float(node, "DAMAGERECEIVED", at);
    HpRecovery = Float(node, "HPRECOVERY", at);
    EHP = Float(node, "EHP", at);
    LV = Int(node, "LV", at);
    Gold = Float(node, "GOLD", at);
    SkillDesc = Int(node, "DESC", at);
}

float SkillStatInfo::FigureSum() const {
    float sum = 0;
    // Each table entry points to either a float or an int member, and the null pointer tells which
    // to read. Damage 5 and Count 2 with the rest at 0 give 7.
    for (const SkillBonusField& f : kSkillBonusFields)
        sum += f.real ? this->*f.real : static_cast<float>(this->*f.whole);
    return sum;
}
