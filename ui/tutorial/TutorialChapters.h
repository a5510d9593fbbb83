#pragma once
// The lobby chapters of the first-start tutorial as the heroes and traits screens see them: whether
// a chapter is complete, whether the tutorial shows a given step of a chapter right now (some
// buttons are allowed only then), and opening a chapter's popup on top of the screen.
#include <string>
#include <string_view>

namespace TutorialChapters {
inline constexpr const char* HEROES_FIRSTIN = "Heroes_FirstIn";
inline constexpr const char* HEROES_BUY = "Heroes_Buy";
inline constexpr const char* HEROES_GET = "Heroes_Get";
inline constexpr const char* HEROES_EQUIP = "Heroes_Equip";
inline constexpr const char* ABILITY = "Ability";
inline constexpr const char* TUTORIAL_DEAD = "TutorialDead";
// The hero the heroes chapters recruit.
inline constexpr const char* TUTORIAL_HERO_ID = "1009";

// True when the chapter has been completed (its device preference); a chapter the table does not
// have counts as complete, so a trimmed table never locks a screen.
// The heroes chapters are one flow whose flags are written when their last step is tapped, which
// can be just before the purchase they lead to. So they count only in order and only once the
// save holds what they record: "Heroes_Buy" once the tutorial hero is owned (or the chapter after
// it, shown only after the purchase was saved, was recorded), "Heroes_Get" and
// "Heroes_Equip" once the chapter before them counts. A flow cut off by a closed game thus opens
// again at the chapter that did not finish (HeroesFlowToResume).
bool IsClear(std::string_view chapterId);
// True when the tutorial popup last showed step `step` of the chapter.
bool IsShowing(std::string_view chapterId, int step);
// What the tutorial popup tells as it goes: the chapter it opens, then each step it shows. Both
// stay after it closes, until the next chapter.
void SetCurrentTutorial(std::string_view chapterId);
void SetCurrentTutorialTextIndex(int step);
// True while the game is in its tutorial-aware mode: always in play (nothing switches it off);
// a test switches it off to keep a chapter from opening by itself.
bool IsTutorialMode();
void SetTutorialMode(bool on);
// No chapter shown, step 0, tutorial-aware (the tests' reset).
void Reset();
// The heroes chapter to pick up when the heroes screen opens on a flow that was cut off:
// "Heroes_FirstIn" again when it finished but the hero was not bought (while the gold allows),
// "Heroes_Get" (the new hero popup) or "Heroes_Equip" after the purchase; empty otherwise.
std::string_view HeroesFlowToResume();
// Shows the chapter's popup stacked on what is open (nothing when the table lacks the chapter).
void Show(std::string_view chapterId);
} // namespace TutorialChapters
