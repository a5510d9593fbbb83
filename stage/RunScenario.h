#pragma once
// The run's place in its stage's scenario list and the spawn weight of each monster the stage lists.
// The stage record stays as loaded: a run starts its own block from it, and the scenarios change
// only the block.
#include <memory>
#include <string>

#include "data/OrderedMap.h"

struct StageInfo;
struct ScenarioInfo;

class RunScenario {
public:
    // A run of `stage` at its first scenario. The weights start at 0 (the scenarios set them), or,
    // with `stageWeights`, as the stage's file gives them (the tutorial run).
    void Start(std::shared_ptr<const StageInfo> stage, bool stageWeights);
    const std::shared_ptr<const StageInfo>& Stage() const { return stage_; }

    // The scenario at Level(); nullptr when there is none.
    const ScenarioInfo* CurrentScenario() const;
    // On to the next scenario; past the last one the level stays on it and the list has ended.
    void NextScenario();
    int Level() const { return level_; }
    bool Ended() const { return ended_; }

    // Spawn weights by MonsterID, in the stage's order.
    const OrderedMap<std::string, float>& Weights() const { return weights_; }
    float Weight(const std::string& monsterId) const;
    // False (and nothing changed) for a monster the stage does not list.
    bool SetWeight(const std::string& monsterId, float weight);

private:
    std::shared_ptr<const StageInfo> stage_;
    OrderedMap<std::string, float> weights_;
    int level_ = 0;
    bool ended_ = false;
};
