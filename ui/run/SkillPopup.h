#pragma once
// The level-up choice (popup "SkillPopup"): pauses the run and offers up to three skill cards; the
// pick teaches or raises the skill. A pick that brings a skill to its evolution keeps the popup open
// and turns the cards into the evolved forms. A re-roll button draws a fresh offer after a rewarded
// advertisement. The cards are the objects "Card0" to "Card2" (object path "SkillPopup/Card0"...),
// pressed through their own buttons.
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "ui/UIBase.h"
#include "ui/run/LevelUpSkillFrame.h"

namespace ef {
class Animator;
class UILabel;
}

class SkillPopup : public UIBase {
public:
    static constexpr int SKILL1_ID = ef::AnimatorHash("OnClickSkill1");
    static constexpr int SKILL2_ID = ef::AnimatorHash("OnClickSkill2");
    static constexpr int SKILL3_ID = ef::AnimatorHash("OnClickSkill3");

    // Set by the template: the three cards in position order, the level label, the animator.
    std::vector<LevelUpSkillFrame*> levelUpSkillFrames;
    ef::UILabel* currentLevel_label = nullptr;
    ef::Animator* anim = nullptr;

    SkillFrameType skillFrameType = SkillFrameType::None;
    bool isEnableBlockClick = false;

    void Awake() override;
    void OnOpen(std::shared_ptr<UIData> InUIData) override;
    void OnClose() override;
    // The evolution refresh (UIManager::UIReflush("SkillPopup")).
    void OnReflush() override;

    void OnClickTraitsUp(LevelUpSkillFrame* _skillFrame);
    // The tutorial's pick: the first card.
    void OnClickTutorialClick();
    void OnClickReflushSkillAD();
    void OnClickCanEvolusionSkill(LevelUpSkillFrame* _skillFrame) {}

    void ResetSkillFrame();
    void InitializeSkillFrame();
    void EvolusionAnim(SkillFrameType _type);
    void EvolusionEvent();

private:
    // The cards showing `list[i]` on card i, the others hidden.
    template <class List>
    void ShowOnCards(const List& list);
};
