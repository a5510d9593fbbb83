#include "stage/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "data/MonsterInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "hero/Player.h"
#include "skills/BaseSkill.h"
#include "skills/PassiveSkill.h"
#include "stage/AutoPlayMenus.h"
#include "stage/Box.h"
#include "stage/Enemy.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/run/LevelUpSkillFrame.h"

namespace {

ef::Register<AutoPlay> reg("AutoPlay", [](auto& r) { r.template Base<ef::Behaviour>(); });

bool botOn = false;
ef::Handle<AutoPlay> instance;

// Monsters, and the field objects worth walking to.
constexpr int kMonsterMask = 1 << 6;
constexpr int kItemMask = 1 << 10;

// The bot reads the frame's input after the real events and before anything else sees them.
ef::EngineModule module("autoplay", [](ef::Engine& e) {
    e.AddHook(ef::Phase::Input, -100, [] {
        if (!botOn) return;
        if (AutoPlay* bot = AutoPlay::Get()) bot->InputStep();
    });
});

bool HasSkill(const Player& hero, const BaseSkill& s) {
    for (const auto& own : hero.skillList)
        if (own && (own.get() == &s || own->SkillID == s.SkillID)) return true;
    for (const auto& own : hero.passiveSkillList)
        if (own && (own.get() == &s || own->SkillID == s.SkillID)) return true;
    return false;
}

} // namespace

void AutoPlay::Enable() {
    botOn = true;
    Get();
}

bool AutoPlay::IsEnabled() { return botOn; }

AutoPlay* AutoPlay::Get() {
    if (!botOn) return nullptr;
    if (!instance) {
        ef::GameObject* go = ef::World::Get().CreateGameObject("AutoPlay");
        ef::DontDestroyOnLoad(go);
        instance = ef::Handle<AutoPlay>(go->AddComponent<AutoPlay>());
    }
    return instance.get();
}

void AutoPlay::OnDestroy() { ReleaseSteer(); }

// --- Decisions ---

int AutoPlay::ChooseCard(const std::vector<std::shared_ptr<BaseSkill>>& offer, const Player* hero) {
    int best = -1;
    float bestScore = -1;
    for (std::size_t i = 0; i < offer.size(); ++i) {
        const BaseSkill* s = offer[i].get();
        if (!s) continue;
        const bool owned = hero && HasSkill(*hero, *s);
        const bool passive = dynamic_cast<const PassiveSkill*>(s) != nullptr;
        float score = 1.0f;                         // something new
        if (owned && s->isCanUpgrade) score = 3.0f; // the next pick evolves it
        else if (owned) score = 2.0f;               // raise what works already
        else if (!passive) score = 1.1f;            // a new weapon before a new perk
        if (score > bestScore) {
            bestScore = score;
            best = static_cast<int>(i);
        }
    }
    return best;
}

ef::Vector2 AutoPlay::WantedDirection(const Player& hero) {
    const ef::Vector2 me = hero.transform()->position();

    // Monsters too close push the hero away (closer ones much harder, the boss for several); the
    // nearest one further out is what the skills want in range.
    ef::Vector2 away{};
    int threats = 0;
    ef::Vector2 nearest{};
    float nearestDist = 1e9f;
    ef::Vector2 toBox{};
    float boxDist = 1e9f;
    ef::Physics2D::OverlapCircleAll(me, SENSE_RADIUS, kMonsterMask, scratch_);
    for (ef::Collider2D* c : scratch_) {
        Enemy* e = c->gameObject()->GetComponentInParent<Enemy>();
        if (!e || e->isDie || e->isHpZero) continue;
        const ef::Vector2 d = me - ef::Vector2(c->transform()->position());
        const float dist = std::max(d.magnitude(), 0.05f);
        if (auto* box = dynamic_cast<Box*>(e)) {
            // A breakable box is worth walking up to: the skills open it.
            if (!box->isBreak && dist < boxDist) {
                boxDist = dist;
                toBox = -d / dist;
            }
            continue;
        }
        if (dist < nearestDist) {
            nearestDist = dist;
            nearest = -d / dist;
        }
        if (dist >= DANGER_RADIUS) continue;
        const float weight = (e->MonsterRank == MonsterInfo::RANK_BOSS ? 4.f : 1.f) / (dist * dist);
        away += d / dist * weight;
        ++threats;
    }

    // The nearest pickup that does not lie behind the crowd.
    ef::Vector2 toPickup{};
    float bestDist = 1e9f;
    const ef::Vector2 awayDir = away.normalized();
    ef::Physics2D::OverlapCircleAll(me, SENSE_RADIUS, kItemMask, scratch_);
    for (ef::Collider2D* c : scratch_) {
        const ef::Vector2 d = ef::Vector2(c->transform()->position()) - me;
        const float dist = d.magnitude();
        if (dist < 0.05f || dist >= bestDist) continue;
        if (threats > 0 && ef::Vector2::Dot(d / dist, awayDir) < -0.3f) continue;
        bestDist = dist;
        toPickup = d / dist;
    }

    if (toPickup.sqrMagnitude() == 0 && toBox.sqrMagnitude() > 0 && boxDist > 1.0f &&
        (threats == 0 || ef::Vector2::Dot(toBox, awayDir) >= -0.3f))
        toPickup = toBox;

    ef::Vector2 want = away * 3.f;
    if (toPickup.sqrMagnitude() > 0) {
        want += toPickup * 1.2f;
    } else if (threats > 0) {
        // Circle round the crowd rather than run from it in a straight line.
        want += ef::Vector2{-awayDir.y, awayDir.x} * (strafeSign_ * 0.8f);
    } else if (nearestDist < 1e8f && nearestDist > HUNT_RADIUS) {
        want += nearest; // close in until the skills reach
    } else if (nearestDist >= 1e8f) {
        wanderTimer_ -= ef::Time::deltaTime();
        if (wanderTimer_ <= 0) {
            const float a = ef::Random::Range(0.f, 2 * ef::Mathf::PI);
            wander_ = {std::cos(a), std::sin(a)};
            wanderTimer_ = ef::Random::Range(2.f, 4.f);
        }
        want += wander_;
    }
    // Now and then the circling turns the other way, as a person's would.
    strafeTimer_ -= ef::Time::deltaTime();
    if (strafeTimer_ <= 0) {
        strafeSign_ = -strafeSign_;
        strafeTimer_ = ef::Random::Range(3.f, 6.f);
    }
    return want.normalized();
}

// --- Input ---

void AutoPlay::InputStep() {
    // A tap pressed last frame is released now, so the button sees a whole click.
    if (tapPending_) {
        ef::Input::InjectMouseButton(0, false, tapPoint_);
        tapPending_ = false;
    }
    // The lobby, its screens and the tutorial chapters have steps of their own.
    if (AutoPlayMenus::InputStep()) {
        ReleaseSteer();
        return;
    }

    UIManager* ui = UIManager::TryGetInstance();
    const bool popupOpen = ui && ui->CurrnetPopupStackCount() > 0;
    if (popupOpen) {
        ReleaseSteer();
        if (ef::Time::unscaledTime() >= nextPressTime_ && PressPopups()) nextPressTime_ = ef::Time::unscaledTime() + PRESS_INTERVAL;
        return;
    }

    StageController* stage = StageController::TryGetInstance();
    Player* hero = stage ? stage->player : nullptr;
    if (!ef::IsValid(hero) || ef::Time::timeScale() <= 0) {
        ReleaseSteer();
        return;
    }
    Steer(WantedDirection(*hero));
}

void AutoPlay::Steer(ef::Vector2 dir) {
    if (dir.sqrMagnitude() < 1e-6f) {
        ReleaseSteer();
        return;
    }
    const float scale = ef::UIRoot::PixelScale();
    if (!steering_) {
        // Low on the screen, clear of the HUD's buttons.
        anchor_ = {ef::Screen::width() * 0.5f, ef::Screen::height() * 0.22f};
        ef::Input::InjectTouch(STEER_FINGER, anchor_, ef::TouchPhase::Began);
        steering_ = true;
        return;
    }
    ef::Input::InjectTouch(STEER_FINGER, anchor_ + dir * (110.f * scale), ef::TouchPhase::Moved);
}

void AutoPlay::ReleaseSteer() {
    if (!steering_) return;
    ef::Input::InjectTouch(STEER_FINGER, anchor_, ef::TouchPhase::Ended);
    steering_ = false;
}

// --- Popups ---

bool AutoPlay::PressPopups() {
    UIManager* ui = UIManager::TryGetInstance();
    if (!ui) return false;
    const std::vector<std::string> names = ui->PopupNames();
    if (names.empty()) return false;
    const std::string& top = names.back();
    ef::GameObject* screen = ef::UIRoot::FindAny(top);
    if (!screen) return false;
    // A popup that has just opened gets a moment to show itself first, as it would for a person.
    if (seenPopup_.get() != screen) {
        seenPopup_ = ef::Handle<ef::GameObject>(screen);
        attempts_ = 0;
        nextPressTime_ = ef::Time::unscaledTime() + PRESS_INTERVAL;
        return false;
    }
    ef::GameObject* button = ChooseCardButton(*screen);
    if (!button) button = MainButton(*screen);
    if (!button) return false;
    // A tap at the button's centre, through the ordinary input path; should the popup not take taps
    // (an overlay in the way), the button is pressed directly after a few tries.
    if (++attempts_ > 3) {
        if (auto* b = button->GetComponent<ef::UIButton>()) {
            attempts_ = 0;
            b->OnClick();
            return true;
        }
    }
    return TapObject(button);
}

ef::GameObject* AutoPlay::ChooseCardButton(ef::GameObject& screen) {
    // Skill cards (the level-up choice, an opened box) are chosen by what they offer.
    std::vector<LevelUpSkillFrame*> all;
    screen.GetComponentsInChildren<LevelUpSkillFrame>(all);
    std::vector<std::shared_ptr<BaseSkill>> offer;
    std::vector<LevelUpSkillFrame*> cards;
    for (LevelUpSkillFrame* card : all) {
        if (!card->BaseSkillProperty()) continue;
        offer.push_back(card->BaseSkillProperty());
        cards.push_back(card);
    }
    StageController* stage = StageController::TryGetInstance();
    const int pick = ChooseCard(offer, stage && ef::IsValid(stage->player) ? stage->player : nullptr);
    if (pick < 0) return nullptr;
    LevelUpSkillFrame* card = cards[static_cast<std::size_t>(pick)];
    return ef::IsValid(card->skillClick_Btn) ? card->skillClick_Btn->gameObject() : card->gameObject();
}

ef::GameObject* AutoPlay::MainButton(ef::GameObject& screen) {
    std::vector<ef::UIButton*> buttons;
    screen.GetComponentsInChildren<ef::UIButton>(buttons);
    auto calls = [](const ef::UIButton& b, std::string_view method) {
        for (const ef::EventDelegate& d : b.onClick)
            if (d.method == method) return true;
        return false;
    };
    // What a person presses to get on with the game: open, go home, close, confirm.
    static constexpr std::string_view kMain[] = {"OnClickOpen", "OnClickHome", "OnClickClose", "ClosePopup",
                                                 "OnClickOk", "OnClickConfirm", "OnClickNext", "OnClickSkip"};
    for (std::string_view method : kMain)
        for (ef::UIButton* b : buttons)
            if (b->isEnabled() && calls(*b, method)) return b->gameObject();
    // Otherwise the first button that does not ask for an advertisement.
    for (ef::UIButton* b : buttons) {
        if (!b->isEnabled()) continue;
        bool advert = false;
        for (const ef::EventDelegate& d : b->onClick)
            if (d.method.find("Ad") != std::string::npos || d.method.find("Reward") != std::string::npos) advert = true;
        if (!advert) return b->gameObject();
    }
    return nullptr;
}

bool AutoPlay::TapObject(ef::GameObject* go) {
    ef::UIWidget* w = go->GetComponent<ef::UIWidget>();
    ef::UIRoot* root = w ? w->root() : nullptr;
    if (!w || !root) return false;
    tapPoint_ = root->WorldToScreen(w->worldCenter());
    ef::Input::InjectMouseButton(0, true, tapPoint_);
    tapPending_ = true;
    return true;
}
