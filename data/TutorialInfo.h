#pragma once
// The guided tutorials ("Data/Tutorial"): each chapter is an ordered list of steps.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataEnums.h"
#include "data/JsonRead.h"
#include "engine/core/Math.h"

struct TutorialTextInfo {
    int Text = 0; // text id
    PivotType Pivot = PivotType::Center;
    std::string EventMethodName; // tutorial screen operation the highlighted area triggers; empty: tap anywhere
    std::string CloseEvent;      // operation run when the screen closes; empty: none
    bool IsMask = false;
    bool IsStart = false;
    bool IsTrait = false;
    bool IsChar = false;
    bool IsDropExp = false;
    bool IsGetExp = false;
    bool IsEnd = false;
    ef::Vector2 Position;
    ef::Vector2 Scale;

    TutorialTextInfo() = default;
    explicit TutorialTextInfo(const nlohmann::json& node, const ReadPlace& at = {});

    bool IsLobby() const { return IsStart || IsTrait || IsChar; }
    bool IsInGame() const { return IsDropExp || IsGetExp; }
};

struct TutorialInfo {
    std::string TutorialID; // also the key of its cleared flag in the device preferences
    std::vector<TutorialTextInfo> TutorialTextList;

    TutorialInfo() = default;
    explicit TutorialInfo(const nlohmann::json& node, const ReadPlace& at = {});
};
