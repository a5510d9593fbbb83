/*
 * Lays this run's changes over a monster's loaded figures one by one: with only a speed change, HP
 * and damage stay as in the record.
 */
#include "stage/RunMonsterChanges.h"

#include "data/MonsterInfo.h"

MonsterFigures RunMonsterChanges::FiguresOf(const MonsterInfo& record) const {
    MonsterFigures figures{record.HP, record.Speed, record.Damage};
    auto it = changes_.find(record.ID);
    if (it == changes_.end()) return figures;
    const Change& change = it->second;
    if (change.hp) figures.HP = *change.hp;
    if (change.speed) figures.Speed = *change.speed;
    if (change.damage) figures.Damage = *change.damage;
    return figures;
}
