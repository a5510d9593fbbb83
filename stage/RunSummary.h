#pragma once
// What a run came to, in figures a tuner compares: the most monsters alive at once, the damage the
// hero took by source, how long the boss fight lasted and how many skills evolved. Kept by the stage
// controller, read by the state dump and the result screens' analytics.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class DamageSource : uint8_t { Monsters, Boss, Traps };

struct RunSummary {
    std::size_t peakMonsters = 0;
    float damageMonsters = 0;
    float damageBoss = 0;
    float damageTraps = 0;
    // Run seconds of the boss's spawn and death; -1 while it has not happened.
    int32_t bossSpawnSecond = -1;
    int32_t bossEndSecond = -1;
    int32_t evolutions = 0;
    // Monsters alive at each whole minute of the run clock (index 0 is minute 1).
    std::vector<int32_t> livingByMinute;

    void NoteLiving(std::size_t living) { peakMonsters = std::max(peakMonsters, living); }
    void NoteSecond(int32_t second, std::size_t living) {
        if (second > 0 && second % 60 == 0 && livingByMinute.size() < static_cast<std::size_t>(second / 60))
            livingByMinute.push_back(static_cast<int32_t>(living));
    }
    void Took(DamageSource source, float amount) {
        if (amount <= 0) return;
        switch (source) {
        case DamageSource::Monsters: damageMonsters += amount; break;
        case DamageSource::Boss: damageBoss += amount; break;
        case DamageSource::Traps: damageTraps += amount; break;
        }
    }
    bool BossSpawned() const { return bossSpawnSecond >= 0; }
    // From the boss's spawn to its death, or to `now` while it lives; -1 before it spawns.
    int32_t BossSeconds(int32_t now) const {
        if (!BossSpawned()) return -1;
        return std::max(0, (bossEndSecond >= 0 ? bossEndSecond : now) - bossSpawnSecond);
    }
    // The same figures as analytics pairs (whole numbers as text).
    std::vector<std::pair<std::string, std::string>> AnalyticsPairs(int32_t now) const {
        auto whole = [](float v) { return std::to_string(static_cast<long long>(v + 0.5f)); };
        return {{"PeakMonsters", std::to_string(peakMonsters)},
                {"DamageMonsters", whole(damageMonsters)},
                {"DamageBoss", whole(damageBoss)},
                {"DamageTraps", whole(damageTraps)},
                {"BossSeconds", std::to_string(BossSeconds(now))},
                {"Evolutions", std::to_string(evolutions)}};
    }
};
