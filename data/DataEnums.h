#pragma once
// The enumerations named by the data tables, with their member names for reading and for messages.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "data/Music.h"

// What a scenario is timed by. The monster manager keeps one; nothing converts "Codi" to it.
enum class ScenarioCodi : uint8_t { Time = 0, Kill = 1, None = 2 };

// The debuff a monster currently carries.
enum class DebuffType : uint8_t { SlowDown = 0, Week_Atk = 1, None = 2 };

// Active or passive, as the HUD marks a skill frame (the tables carry "ACTIVE"/"PASSIVE" as text).
enum class SkillType : uint8_t { Active = 0, Passive = 1, None = 2 };

// The kind of drop a breakable field box asks for.
enum class ItemDropType : uint8_t { All = 0, Gold = 1 };

// Tier of an item box: how many skills its popup offers.
enum class BoxTier : uint8_t { Bronze = 0, Silver = 1, Gold = 2, None = 3 };

// Languages of the localisation table.
enum class LocalizeType : int32_t { KOR = 0, ENG = 1, THAI = 2, JAP = 3, CHA = 4 };

// Where a tutorial step's text bar sits.
enum class PivotType : int32_t { Center = 0, Bottom = 1, Top = 2 };

// Member names per enumeration, in declaration order.
template <class E> struct EnumNames;

#define EF_DATA_ENUM_NAMES(E, ...)                                                  \
    template <> struct EnumNames<E> {                                               \
        static constexpr auto members = std::to_array<std::pair<std::string_view, E>>({__VA_ARGS__}); \
    };

EF_DATA_ENUM_NAMES(Music, {"LobbyBGM", Music::LobbyBGM}, {"StageBGM_01", Music::StageBGM_01},
                   {"StageBGM_02", Music::StageBGM_02}, {"StageBGM_03", Music::StageBGM_03},
                   {"StageBGM_04", Music::StageBGM_04}, {"StageBGM_05", Music::StageBGM_05})
EF_DATA_ENUM_NAMES(ScenarioCodi, {"Time", ScenarioCodi::Time}, {"Kill", ScenarioCodi::Kill}, {"None", ScenarioCodi::None})
EF_DATA_ENUM_NAMES(DebuffType, {"SlowDown", DebuffType::SlowDown}, {"Week_Atk", DebuffType::Week_Atk}, {"None", DebuffType::None})
EF_DATA_ENUM_NAMES(SkillType, {"Active", SkillType::Active}, {"Passive", SkillType::Passive}, {"None", SkillType::None})
EF_DATA_ENUM_NAMES(ItemDropType, {"All", ItemDropType::All}, {"Gold", ItemDropType::Gold})
EF_DATA_ENUM_NAMES(BoxTier, {"Bronze", BoxTier::Bronze}, {"Silver", BoxTier::Silver}, {"Gold", BoxTier::Gold},
                   {"None", BoxTier::None})
EF_DATA_ENUM_NAMES(LocalizeType, {"KOR", LocalizeType::KOR}, {"ENG", LocalizeType::ENG}, {"THAI", LocalizeType::THAI},
                   {"JAP", LocalizeType::JAP}, {"CHA", LocalizeType::CHA})
EF_DATA_ENUM_NAMES(PivotType, {"Center", PivotType::Center}, {"Bottom", PivotType::Bottom}, {"Top", PivotType::Top})

#undef EF_DATA_ENUM_NAMES

// The member named exactly so (case-sensitive), or nothing.
template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
    for (const auto& [memberName, value] : EnumNames<E>::members) {
        if (memberName == name) return value;
    }
    return std::nullopt;
}

// The member's name; "" for a value that is no member.
template <class E>
constexpr std::string_view EnumName(E value) {
    for (const auto& [memberName, member] : EnumNames<E>::members) {
        if (member == value) return memberName;
    }
    return {};
}

// "\"A\", \"B\" or \"C\"", for messages.
template <class E>
std::string EnumNameList() {
    std::string out;
    const auto& members = EnumNames<E>::members;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += i + 1 == members.size() ? " or " : ", ";
        out += '"';
        out += members[i].first;
        out += '"';
    }
    return out;
}
