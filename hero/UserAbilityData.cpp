/*
 * Fills an ability record from JSON, leaving the default where a member is missing or has another
 * type.
 */
#include "hero/UserAbilityData.h"

UserAbilityData::UserAbilityData(const nlohmann::json& element) {
    if (!element.is_object()) return;
    if (auto it = element.find("AbilityID"); it != element.end() && it->is_string()) AbilityID = it->get<std::string>();
    if (auto it = element.find("Level"); it != element.end() && it->is_number_integer()) Level = it->get<std::int32_t>();
}
