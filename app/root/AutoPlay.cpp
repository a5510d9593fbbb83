#include "app/root/AutoPlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/root/AutoPlayMenus.h"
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
#include "stage/Box.h"
#include "stage/DropBox.h"
#include "stage/Enemy.h"
#include "stage/Exp.h"
#include "stage/FlashProp.h"
#include "stage/FreezeProp.h"
#include "stage/Gold.h"
#include "stage/MagnetProp.h"
#include "stage/MonsterManager.h"
#include "stage/PosionProp.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"
#include "ui/UIManager.h"
#include "ui/run/InGameResultClear.h"
#include "ui/run/InGameResultFail.h"
#include "ui/run/LevelUpSkillFrame.h"

namespace {

ef::Register<AutoPlay> reg("AutoPlay", [](auto& r) { r.template Base<ef::Behaviour>(); });

bool botOn = false;
ef::Handle<AutoPlay> instance;

// Monsters, and the field objects worth walking to.
constexpr int kMonsterMask = 1 << 6;
constexpr int kItemMask = 1 << 10;
constexpr int kBlockerMask = 1 << 11; // the boss ring
constexpr int kFieldMask = 1 << 12;   // trap tiles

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
        const char* oneRun = std::getenv("EMBERFIELD_AUTOPLAY_ONE_RUN");
        instance->oneRun_ = oneRun && std::string_view(oneRun) == "1";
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
    const float hpShare = hero.maxHP > 0 ? hero.CurrentHp() / hero.maxHP : 1.f;

    // What is around: monsters too close push the hero away (closer ones much harder, elites and the
    // boss more); all of them together make the crowd the hero circles round.
    ef::Vector2 away{};
    int threats = 0;
    ef::Vector2 crowd{};
    float crowdWeight = 0;
    ef::Vector2 nearest{};
    float nearestDist = 1e9f;
    ef::Vector2 toBox{};
    float boxDist = 1e9f;
    const Enemy* boss = nullptr;
    ef::Vector2 bossAt{};
    monsterSpots_.clear();
    ef::Physics2D::OverlapCircleAll(me, SENSE_RADIUS, kMonsterMask, scratch_);
    for (ef::Collider2D* c : scratch_) {
        Enemy* e = c->gameObject()->GetComponentInParent<Enemy>();
        if (!e || e->isDie || e->isHpZero) continue;
        const ef::Vector2 at = c->transform()->position();
        const ef::Vector2 d = me - at;
        const float dist = std::max(d.magnitude(), 0.05f);
        if (auto* box = dynamic_cast<Box*>(e)) {
            // A breakable box is worth walking up to: the skills open it.
            if (!box->isBreak && dist < boxDist) {
                boxDist = dist;
                toBox = -d / dist;
            }
            continue;
        }
        monsterSpots_.push_back(at);
        const bool isBoss = e->MonsterRank == MonsterInfo::RANK_BOSS;
        const float rankWeight = isBoss ? 5.f : e->MonsterRank == MonsterInfo::RANK_ELITE ? 2.f : 1.f;
        if (isBoss) {
            boss = e;
            bossAt = at;
        }
        crowd += at * (rankWeight / dist);
        crowdWeight += rankWeight / dist;
        if (dist < nearestDist) {
            nearestDist = dist;
            nearest = -d / dist;
        }
        const float danger = isBoss ? DANGER_RADIUS + 0.8f : DANGER_RADIUS;
        if (dist >= danger) continue;
        away += d / dist * (rankWeight / (dist * dist));
        ++threats;
    }

    ef::Vector2 want{};
    if (crowdWeight > 0) {
        // Circle the crowd (or the boss) at the reach of the skills: sideways round it, in or out to
        // keep the distance. A line of flight would leave the monsters out of reach and the gems behind.
        const ef::Vector2 centre = boss ? bossAt : crowd / crowdWeight;
        const ef::Vector2 toCentre = centre - me;
        const float centreDist = std::max(toCentre.magnitude(), 0.05f);
        const ef::Vector2 inward = toCentre / centreDist;
        const float keep = boss ? BOSS_KITE_RADIUS : KITE_RADIUS;
        // Hurt heroes keep further off; a healthy one dares closer.
        const float radius = keep * (hpShare < 0.4f ? 1.5f : 1.f);
        const float radial = std::clamp((centreDist - radius) / radius, -1.f, 1.f);
        want += ef::Vector2{-inward.y, inward.x} * strafeSign_;
        want += inward * (radial * 1.2f);
        if (!boss && nearestDist > HUNT_RADIUS) want += nearest; // close in until the skills reach
    }
    want += away * 2.5f;

    // Pickups and boxes when the way there is clear; the safer the hero, the further it goes for them.
    ef::Vector2 toPickup = PickupDirection(hero, me, hpShare);
    if (toPickup.sqrMagnitude() == 0 && toBox.sqrMagnitude() > 0 && boxDist > 1.0f && WayIsClear(me, me + toBox * boxDist, PATH_CLEARANCE))
        toPickup = toBox;
    if (toPickup.sqrMagnitude() > 0) want += toPickup * (threats > 0 ? 1.4f : 2.5f);

    if (crowdWeight == 0 && toPickup.sqrMagnitude() == 0) {
        // Nothing in sight: drift, turning now and then, as a person looking for the next wave would.
        wanderTimer_ -= ef::Time::deltaTime();
        if (wanderTimer_ <= 0) {
            const float a = ef::Random::Range(0.f, 2 * ef::Mathf::PI);
            wander_ = {std::cos(a), std::sin(a)};
            wanderTimer_ = ef::Random::Range(2.f, 4.f);
        }
        want += wander_;
    }

    // A melee swing goes where the hero last moved: just before one, step at the nearest monster so
    // that it lands, as a player of a mace hero would.
    if (nearestDist < STRIKE_REACH && MeleeSwingDue(hero)) want = nearest * 3.f + away * 0.5f;

    want += RingPull(me) + TrapPush(me);

    // Now and then the circling turns the other way, as a person's would.
    strafeTimer_ -= ef::Time::deltaTime();
    if (strafeTimer_ <= 0) {
        strafeSign_ = -strafeSign_;
        strafeTimer_ = ef::Random::Range(4.f, 8.f);
    }
    return want.normalized();
}

bool AutoPlay::MeleeSwingDue(const Player& hero) {
    for (const auto& skill : hero.skillList)
        if (skill && skill->basicInfo.Attack_Type == "MELEE" && skill->runTime < STRIKE_LEAD) return true;
    return false;
}

bool AutoPlay::WayIsClear(ef::Vector2 me, ef::Vector2 to, float clearance) const {
    // Only the next few steps count: further on the crowd will have moved anyway.
    ef::Vector2 way = to - me;
    const float length = way.magnitude();
    if (length < 1e-3f) return true;
    if (length > LOOKAHEAD) way = way * (LOOKAHEAD / length);
    const float length2 = way.sqrMagnitude();
    for (const ef::Vector2& m : monsterSpots_) {
        const float t = std::clamp(ef::Vector2::Dot(m - me, way) / length2, 0.f, 1.f);
        if ((me + way * t - m).sqrMagnitude() < clearance * clearance) return false;
    }
    return true;
}

ef::Vector2 AutoPlay::PickupDirection(const Player& hero, ef::Vector2 me, float hpShare) {
    (void)hero;
    // The few best candidates by worth over distance; the best one with a clear way wins.
    struct Candidate {
        ef::Vector2 at;
        float score;
    };
    constexpr int kKeep = 10;
    Candidate best[kKeep];
    int kept = 0;
    auto offer = [&](ef::Vector2 at, float worth) {
        const float dist = (at - me).magnitude();
        if (dist < 0.05f || worth <= 0) return;
        // Near ones first: a gem at arm's length beats a bigger one across the crowd.
        const float score = worth / ((dist + 0.5f) * (dist + 0.5f));
        int i = kept;
        if (kept == kKeep) {
            if (best[kKeep - 1].score >= score) return;
            i = kKeep - 1;
        } else {
            ++kept;
        }
        best[i] = {at, score};
        for (; i > 0 && best[i - 1].score < best[i].score; --i) std::swap(best[i - 1], best[i]);
    };

    // Gems: all of them are known to the pickup manager, also the ones out of sight.
    const PropManager* props = PropManager::TryGetInstance();
    if (props) {
        for (const Exp* gem : props->spawningExpObjectList) {
            if (!ef::IsValid(gem) || gem->isMoving || !gem->gameObject()->activeInHierarchy()) continue;
            const ef::Vector2 at = gem->transform()->position();
            const float dist = (at - me).magnitude();
            // Far gems draw the hero only while nothing else does (the score falls with distance).
            offer(at, std::max(gem->exp, 1.f) * (dist > SENSE_RADIUS ? 0.3f : 1.f));
        }
    }
    // Items and treasure boxes lie on the item layer.
    ef::Physics2D::OverlapCircleAll(me, SENSE_RADIUS, kItemMask, scratch_);
    for (ef::Collider2D* c : scratch_) {
        ef::GameObject* go = c->gameObject();
        if (!go->activeInHierarchy()) continue;
        float worth = 0;
        if (go->GetComponentInParent<DropBox>()) worth = 60.f;
        else if (go->GetComponentInParent<Exp>()) continue; // counted above
        else if (go->GetComponentInParent<PosionProp>()) worth = hpShare < 0.65f ? 80.f : 1.f;
        else if (go->GetComponentInParent<MagnetProp>()) worth = 40.f;
        else if (go->GetComponentInParent<FlashProp>()) worth = 30.f;
        else if (go->GetComponentInParent<FreezeProp>()) worth = 20.f;
        else if (go->GetComponentInParent<Gold>()) worth = 4.f;
        else continue;
        offer(c->transform()->position(), worth);
    }
    // A healthy hero squeezes past the crowd; a hurt one wants a wide way.
    const float clearance = hpShare > 0.5f ? PATH_CLEARANCE * 0.6f : PATH_CLEARANCE;
    for (int i = 0; i < kept; ++i)
        if (WayIsClear(me, best[i].at, clearance)) return (best[i].at - me).normalized();
    return {};
}

ef::Vector2 AutoPlay::RingPull(ef::Vector2 me) {
    // The boss ring's blockers stand on a circle round the fight; near its wall the hero is pinned.
    // The whole ring is looked at: part of it would put its middle next to the hero.
    ef::Physics2D::OverlapCircleAll(me, 2.5f * MonsterManager::BLOCK_RADIUS, kBlockerMask, scratch_);
    if (scratch_.size() < 8) return {};
    ef::Vector2 centre{};
    for (ef::Collider2D* c : scratch_) centre += ef::Vector2(c->transform()->position());
    centre = centre / static_cast<float>(scratch_.size());
    float radius = 0;
    for (ef::Collider2D* c : scratch_) radius += (ef::Vector2(c->transform()->position()) - centre).magnitude();
    radius /= static_cast<float>(scratch_.size());
    const ef::Vector2 toCentre = centre - me;
    const float dist = toCentre.magnitude();
    const float margin = std::min(2.2f, radius * 0.35f);
    if (dist < 1e-3f || dist < radius - margin) return {};
    return toCentre / dist * (2.5f * (dist - (radius - margin)) / margin);
}

ef::Vector2 AutoPlay::TrapPush(ef::Vector2 me) {
    ef::Physics2D::OverlapCircleAll(me, 1.4f, kFieldMask, scratch_);
    ef::Vector2 push{};
    for (ef::Collider2D* c : scratch_) {
        const ef::Vector2 d = me - ef::Vector2(c->transform()->position());
        const float dist = std::max(d.magnitude(), 0.2f);
        push += d / dist * (0.8f / dist);
    }
    return push;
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
    if (oneRun_ && (top == ScreenNames::IN_GAME_RESULT_FAIL || top == ScreenNames::IN_GAME_RESULT_CLEAR)) {
        // The run is over and recorded as it stands; the state dump is written on the way out.
        ef::Engine::Get().Quit(0);
        return false;
    }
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
