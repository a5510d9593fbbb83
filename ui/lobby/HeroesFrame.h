#pragma once
// One hero in the heroes screen's grid ("Popup/HeroFrame"): portrait (with "_lock" appended while
// the hero is not owned), name, the in-use marker and the frame that shows which hero is in focus.
// A tap raises "CLICK_HERO_FRAME" with the hero's id.
#include <cstdint>
#include <memory>

#include "data/CharacterInfo.h"
#include "engine/core/Component.h"

namespace ef {
class Animator;
class GameObject;
class UILabel;
class UISprite;
}

enum class FrameSelectState : std::uint8_t { Selected = 0, UnSelected = 1 };

class HeroesFrame : public ef::Behaviour {
public:
    // The frame sprites of the hero in focus and of the others.
    static constexpr const char* FRAME_FOCUSED_SPRITE = "UI/Button";
    static constexpr const char* FRAME_SPRITE = "UI/PanelLight";

    std::shared_ptr<const CharacterInfo> CharInfo;
    ef::UISprite* frame_Img = nullptr;
    ef::UISprite* frame_CharImg = nullptr;
    ef::UILabel* frame_charName = nullptr;
    ef::GameObject* frame_charUsed = nullptr;
    ef::Animator* anim = nullptr;
    FrameSelectState currentState = FrameSelectState::UnSelected;
    bool IsInitialize = false;

    void Init(std::shared_ptr<const CharacterInfo> _charInfo, bool _isOwnChar);
    bool IsSelected() const { return currentState == FrameSelectState::Selected; }
    // The in-use marker (and its animation) on or off.
    void SetSelect(bool bSelect);
    // The focus frame on or off.
    void SetClickFrame(bool bSelect);
    void OnClickFrame();
    void SetUnlockChar() {}
};
