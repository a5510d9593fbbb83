/*
 * Steps through a stage's scenarios by index, with weights kept in a map that Start fills and
 * SetWeight can only change.
 */
#include "stage/RunScenario.h"

#include <algorithm>

#include "data/StageInfo.h"

void RunScenario::Start(std::shared_ptr<const StageInfo> stage, bool stageWeights) {
    stage_ = std::move(stage);
    weights_.clear();
    level_ = 0;
    ended_ = false;
    if (!stage_) return;
    // A null entry still gets a 0 weight, so SetWeight finds the id.
    for (const auto& [id, entry] : stage_->monsterInfoList) weights_.Add(id, stageWeights && entry ? entry->Percent : 0.f);
}

const ScenarioInfo* RunScenario::CurrentScenario() const {
    if (!stage_ || level_ < 0 || level_ >= static_cast<int>(stage_->ScenarioInfos.size())) return nullptr;
    return &stage_->ScenarioInfos[static_cast<std::size_t>(level_)];
}

void RunScenario::NextScenario() {
    ++level_;
    const int last = stage_ ? static_cast<int>(stage_->ScenarioInfos.size()) - 1 : -1;
    // With three scenarios, stepping from level 2 gives 3, which returns to 2 and ends the list;
    // an empty list settles on 0.
    if (level_ > last) {
        level_ = std::max(last, 0);
        ended_ = true;
    }
}

float RunScenario::Weight(const std::string& monsterId) const {
    const float* w = weights_.Find(monsterId);
    return w ? *w : 0.f;
}

bool RunScenario::SetWeight(const std::string& monsterId, float weight) {
    float* w = weights_.Find(monsterId);
    if (!w) return false;
    *w = weight;
    return true;
}
