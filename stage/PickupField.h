#pragma once
// The experience gems lying on the field, kept out of the physics world: the hero's pickup circle
// is checked against a plain list by distance once per physics step, and when the field fills up,
// far gems merge into larger ones of the summed value (nothing is lost; the field stays readable).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class Exp;
class FieldHero;
class PropManager;

// The gems out on the field: a set kept in a vector, each gem remembering its slot, so that dropping
// and collecting gems never allocates once the vector has grown.
class ExpFieldSet {
public:
    void reserve(std::size_t n) { items_.reserve(n); }
    bool insert(Exp* gem);
    bool erase(Exp* gem);
    std::size_t count(const Exp* gem) const;
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear();
    std::vector<Exp*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Exp*>::const_iterator end() const { return items_.end(); }
    // Experience of every gem in the set.
    double TotalExp() const;

private:
    std::vector<Exp*> items_;
};

class PickupField {
public:
    // Merging starts above this many gems on the field...
    static constexpr std::size_t MERGE_ABOVE = 300;
    // ...and takes only gems at least this far from the hero (off screen).
    static constexpr float MERGE_DISTANCE = 8.f;
    // Gems in one square of this size become one.
    static constexpr float MERGE_CELL = 2.5f;
    // How often the field is looked over (physics steps).
    static constexpr int MERGE_EVERY_STEPS = 25;
    // On screen, above this many gems the ground turns into a carpet of them...
    static constexpr std::size_t SCREEN_MERGE_ABOVE = 120;
    // ...so those beyond the hero's near circle merge by smaller squares (about 85 to a screen).
    static constexpr float SCREEN_KEEP_NEAR = 2.f;
    static constexpr float SCREEN_MERGE_CELL = 1.25f;

    // Gems not yet flying whose circle meets the hero's pickup circle start their flight to the hero.
    void CollectNear(const ExpFieldSet& gems, FieldHero* hero);
    // Above MERGE_ABOVE gems, the far ones merge by square: each square keeps one gem carrying the sum,
    // of the largest gem kind whose own value the sum reaches. Returns the number of gems taken away.
    int MergeFar(PropManager& props, ef::Vector2 hero);
    // Above SCREEN_MERGE_ABOVE gems inside the view (centre and half size, world units), the ones
    // in it beyond SCREEN_KEEP_NEAR of the hero merge by SCREEN_MERGE_CELL squares, as MergeFar does.
    int MergeOnScreen(PropManager& props, ef::Vector2 hero, ef::Vector2 viewCentre, ef::Vector2 viewHalf);
    // Gems lying inside the view (flying ones included: they are on screen too).
    static std::size_t CountInView(const ExpFieldSet& gems, ef::Vector2 viewCentre, ef::Vector2 viewHalf);
    // Called once per physics step: collects, and merges every MERGE_EVERY_STEPS steps.
    void Step(PropManager& props, FieldHero* hero);

    // Remembers a gem kind (pool key and value) for merged gems.
    void NoteKind(const Exp* gem);

private:
    // Which gems a merge may take: not flying, at least `minDistance` from `hero`, and (when `boxed`)
    // inside the box of `half` around `centre`.
    struct Reach {
        ef::Vector2 hero;
        float minDistance;
        bool boxed;
        ef::Vector2 centre, half;
    };
    int MergeBySquare(PropManager& props, const Reach& reach, float cell);
    struct Candidate {
        std::int64_t cell;
        float exp;
        int slot;  // order in the set, for a fixed order among equals
        Exp* gem;
    };
    struct Kind {
        float value;
        std::string key;
    };
    std::vector<Candidate> candidates_;
    std::vector<Exp*> scratch_;
    std::vector<Kind> kinds_;  // by value, smallest first
    int steps_ = 0;
};
