/*
 * Fills a monster record from one JSON row; missing figures become 0 and missing texts become
 * empty.
 */
#include "data/MonsterInfo.h"

MonsterInfo::MonsterInfo(const nlohmann::json& node, const ReadPlace& at) {
    using namespace JsonRead;
    ID = Text(node, "ID", at);
    HP = Float(node, "HP", at);
    Rank = Text(node, "RANK", at);
    Damage = Float(node, "DAMAGE", at);
    Speed = Float(node, "SPEED", at);
    Prefab = Text(node, "Prefab", at);
}
