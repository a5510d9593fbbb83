/*
 * Fills tutorial steps and chapters from JSON nodes through the JsonRead helpers, handing a
 * ReadPlace to each read; building a chapter also builds its steps, in the order of the array.
 */
#include "data/TutorialInfo.h"

using namespace JsonRead;

TutorialTextInfo::TutorialTextInfo(const nlohmann::json& node, const ReadPlace& at) {
    Text = Int(node, "Text", at);
    Pivot = Enum<PivotType>(node, "Pivot", at);
    // Qualified because the field named Text hides the reader function of the same name inside
    // this class.
    CloseEvent = JsonRead::Text(node, "CloseEvent", at);
    IsMask = Bool(node, "IsMask", at);
    EventMethodName = JsonRead::Text(node, "EventMethodName", at);
    IsStart = Bool(node, "IsStart", at);
    IsChar = Bool(node, "IsChar", at);
    IsTrait = Bool(node, "IsTrait", at);
    IsDropExp = Bool(node, "IsDropExp", at);
    IsGetExp = Bool(node, "IsGetExp", at);
    IsEnd = Bool(node, "IsEnd", at);
    Position = JsonRead::Vector2(node, "Position", at);
    Scale = JsonRead::Vector2(node, "Scale", at);
}

TutorialInfo::TutorialInfo(const nlohmann::json& node, const ReadPlace& at) {
    TutorialID = JsonRead::Text(node, "TutorialID", at);
    Objects(node, "TextList", at, [this](const nlohmann::json& element, const ReadPlace& place) {
        TutorialTextList.emplace_back(element, place);
    });
}
