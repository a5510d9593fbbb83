#pragma once
// A run's scenario changes to monster figures ("HP", "SPEED", "DAMAGE"). The monster table stays as
// it was loaded: the run's enemies take their figures through this block, and a new run starts
// without changes.
#include <optional>
#include <string>
#include <unordered_map>

struct MonsterInfo;

struct MonsterFigures {
    float HP = 0;
    float Speed = 0;
    float Damage = 0;
};

class RunMonsterChanges {
public:
    void SetHP(const std::string& monsterId, float value) { changes_[monsterId].hp = value; }
    void SetSpeed(const std::string& monsterId, float value) { changes_[monsterId].speed = value; }
    void SetDamage(const std::string& monsterId, float value) { changes_[monsterId].damage = value; }

    // The record's figures with this run's changes over them.
    MonsterFigures FiguresOf(const MonsterInfo& record) const;
    bool Empty() const { return changes_.empty(); }
    void Clear() { changes_.clear(); }

private:
    struct Change {
        std::optional<float> hp, speed, damage;
    };
    std::unordered_map<std::string, Change> changes_;
};
