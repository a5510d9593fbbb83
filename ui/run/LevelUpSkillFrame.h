#pragma once
// One skill card of the level-up choice (also used by the box popup): icon, frame, name,
// description, type and the level the pick leads to. The card's button calls its owner's pick.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace ef {
class UIButton;
class UILabel;
class UISprite;
}
class BaseSkill;
struct SkillInfo;

// The three card positions.
enum class SkillFrameType : uint8_t { Skill1 = 0, Skill2 = 1, Skill3 = 2, None = 3 };

class LevelUpSkillFrame : public ef::Behaviour {
public:
    static constexpr const char* PASSIVE_FRAME = "HUD/lvup_skill_frame";
    static constexpr const char* ACTIVE_FRAME = "HUD/lvup_skill_frame_02";
    static constexpr const char* EVOLUSION_TEXT = "Evolusion";

    SkillFrameType skillFrameType = SkillFrameType::None;
    ef::UISprite* imgSkill = nullptr;
    ef::UISprite* skillTypeFrame = nullptr;
    ef::UIButton* skillClick_Btn = nullptr;
    ef::UILabel* txtSkillTitle = nullptr;
    ef::UILabel* txtSkillExplane = nullptr;
    ef::UILabel* txtSkillType = nullptr;
    ef::UILabel* txtLevel = nullptr;

    const std::shared_ptr<BaseSkill>& BaseSkillProperty() const { return baseSkill; }
    // Shows a skill on the card (none clears the texts; the type label keeps its text).
    void BaseSkillProperty(const std::shared_ptr<BaseSkill>& value);

    // The frame sprite: the passive frame for "PASSIVE", the active one otherwise.
    void SkillFrameSetting(const SkillInfo& _skillInfo);

    // Puts back the type label's text from the template.
    void ResetTypeText();

    // Seconds each evolved form's icon shows on an evolving skill's card (real time: the choice
    // pauses the run).
    static constexpr float EVOLVED_ICON_SECONDS = 1.2f;
    // The icons of the forms an evolving skill's card names, in order (empty on other cards).
    const std::vector<std::string>& EvolvedIcons() const { return evolvedIcons_; }

    void Awake() override;
    void Update() override;

    // Who hears a tap on the card; unset, the SkillPopup above the card does (OnClickTraitsUp).
    // Other screens that show cards (the box popup) set it.
    std::function<void(LevelUpSkillFrame*)> onPicked;
    // The card's button.
    void OnClickCard();

private:
    void ShowTypeText(const std::string& skillType);
    // An evolving skill's card: "Evolution!" on the type tag, the forms it becomes named in the
    // description, and their icons in turn.
    void ShowEvolution(const SkillInfo& info);
    void ShowEvolvedIcon(std::size_t index);

    std::vector<std::string> evolvedIcons_;
    std::size_t evolvedIconShown_ = 0;
    float evolvedIconSince_ = 0;

    std::shared_ptr<BaseSkill> baseSkill;
    std::string spriteScratch_;
    std::string templateTypeText_;
    bool typeTextKnown_ = false;
};
