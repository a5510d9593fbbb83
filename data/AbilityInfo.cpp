/*
 * Reads abilities from JSON, turning each element of the level list into an immutable shared
 * record in table order, and looks up level prices by index.
 */
#include "data/AbilityInfo.h"

AbilityElement::AbilityElement(const nlohmann::json& node, const ReadPlace& at) {
    ID = JsonRead::Text(node, "ID", at);
    Price = JsonRead::Int(node, "PRICE", at);
}

AbilityInfo::AbilityInfo(const nlohmann::json& node, const ReadPlace& at) {
    using namespace JsonRead;
    ability_ID = Text(node, "ABILITYID", at);
    ability_IMG = Text(node, "ABILITYIMG", at);
    ability_Name = Int(node, "ABILITYNAME", at);
    ability_Desc = Int(node, "ABILITYDESC", at);
    Objects(node, "ABILITY_LIST", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        ability_List.push_back(std::make_shared<const AbilityElement>(element, place));
    });
    ability_TEXT = Int(node, "ABILITYTEXT", at);
}

int AbilityInfo::GetNextPrice(int i) const {
    // With three levels, indices 0 to 2 give prices and 3 gives -1, so a maxed ability has no next
    // price.
    if (i < 0 || i >= GetMaxLevel()) return -1;
    return ability_List[static_cast<std::size_t>(i)]->Price;
}
