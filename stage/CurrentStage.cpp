/*
 * Keeps the chosen stage and the advertisement flag in file-local variables shared by the static
 * accessors, so they belong to no scene object.
 */
#include "stage/CurrentStage.h"

#include "data/TableManager.h"

namespace {
std::string chosenID;
std::shared_ptr<StageInfo> chosenInfo;
bool sawStartLevelAD = false;
} // namespace

bool CurrentStage::Set(const std::string& stageID) {
    std::shared_ptr<StageInfo> info = TableManager::Instance()->GetStageInfo(stageID);
    if (!info) return false;
    // The id is read before the next line moves the pointer away and leaves info empty.
    chosenID = info->StageID;
    chosenInfo = std::move(info);
    return true;
}

const std::string& CurrentStage::ID() { return chosenID; }
const std::shared_ptr<StageInfo>& CurrentStage::Info() { return chosenInfo; }

bool CurrentStage::IsSawStartLevelAD() { return sawStartLevelAD; }
void CurrentStage::SetSawStartLevelAD(bool saw) { sawStartLevelAD = saw; }

void CurrentStage::Clear() {
    chosenID.clear();
    chosenInfo.reset();
    sawStartLevelAD = false;
}
