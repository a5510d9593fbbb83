/*
 * Fills a skill and its base values from one table row. SkillInfo reads its own columns and hands
 * the nested object to BasicInfo; columns that are missing leave zeros or empty texts, so a
 * passive need not list figures it does not use.
 */
#include "data/SkillInfo.h"

BasicInfo::BasicInfo(const nlohmann::json& node, const ReadPlace& at) {
    using namespace JsonRead;
    Attack_Type = Text(node, "ATTACK_TYPE", at);
    Damage = Float(node, "DAMAGE", at);
    CoolTime = Float(node, "COOLTIME", at);
    Scale = Float(node, "SCALE", at);
    Rotaion = Float(node, "ROTATION", at);
    Holding = Float(node, "HOLDING", at);
    Speed = Float(node, "SPEED", at);
    Count = Int(node, "COUNT", at);
    EMoveSpeed = Float(node, "EMOVESPEED", at);
    AllDamage = Float(node, "ALLDAMAGE", at);
    AllCoolTime = Float(node, "ALLCOOLTIME", at);
    BulletSpeed = Float(node, "BULLETSPEED", at);
    PrefabName = Text(node, "PREFABNAME", at);
    SearchRange = Float(node, "SEARCHRANGE", at);
    DamageReceived = Float(node, "DAMAGERECEIVED", at);
    Critical = Float(node, "CRITICAL", at);
    MaxHp = Float(node, "MAXHP", at);
    Experience = Float(node, "EXPERIENCE", at);
    HpRecovery = Float(node, "HPRECOVERY", at);
    Gold = Float(node, "GOLD", at);
}

SkillInfo::SkillInfo(const nlohmann::json& node, const ReadPlace& at) {
    using namespace JsonRead;
    Skill_ID = Text(node, "SKILLID", at);
    Skill_Img = Text(node, "SKILLIMG", at);
    Skill_Name = Int(node, "SKILLNAME", at);
    Skill_Desc = Int(node, "SKILLDESC", at);
    Skill_Type = Text(node, "SKILLTYPE", at);
    // Key lookup is case-sensitive and this key has a lower-case l; with another spelling the list
    // would silently read as absent.
    AffectList = TextList(node, "AFFECTlIST", at);
    Trait_Change_Level = Int(node, "TRAIT_CHANGE_LEVEL", at);
    Trait_List = TextList(node, "TRAIT_LIST", at);
    // Without this object basicInfo keeps its zero defaults. The nested place makes errors read
    // "BASIC_INFO.DAMAGE".
    if (const nlohmann::json* basic = Object(node, "BASIC_INFO", at)) {
        basicInfo = BasicInfo(*basic, at.Nested("BASIC_INFO"));
    }
}
