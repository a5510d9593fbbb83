/*
 * Collects and thins the experience gems on the field without physics contacts. Once per contacts
 * phase the hook hands PropManager's gem set to Step, which first starts the flights of gems in
 * reach and then, once in MERGE_EVERY_STEPS steps, merges. Both merges go through MergeBySquare
 * and differ in threshold, area and square size. Each gem stores its own slot in fieldSetIndex, so
 * it can belong to one ExpFieldSet at a time. A merged gem can only take the look of a kind that
 * NoteKind has already seen.
 */
#include "stage/PickupField.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera.h"
#include "stage/Exp.h"
#include "stage/FieldHero.h"
#include "stage/PropManager.h"
#include "stage/StageController.h"

namespace {

// After the contact callbacks, where the hero's pickup trigger used to hear about gems.
ef::EngineModule module("pickup-field", [](ef::Engine& e) {
    // The hook belongs to the engine module, not to a run, so it must pass over steps where either
    // manager is absent. The hero may still be null here; Step copes with that.
    e.AddHook(ef::Phase::Contacts, 100, [] {
        PropManager* props = PropManager::TryGetInstance();
        StageController* stage = StageController::TryGetInstance();
        if (props && stage && props->isActiveAndEnabled()) props->pickupField().Step(*props, FieldHero::Current());
    });
});

} // namespace

// --- ExpFieldSet ---------------------------------------------------------------------------------

bool ExpFieldSet::insert(Exp* gem) {
    // A second entry for the same gem would overwrite its slot, and erase could then no longer
    // find the first one.
    if (!gem || count(gem)) return false;
    gem->fieldSetIndex = static_cast<int>(items_.size());
    items_.push_back(gem);
    return true;
}

// Removes in constant time by moving the last gem into the freed slot: erasing B from A B C D
// leaves A D C. The order changes, so do not erase while walking the set.
bool ExpFieldSet::erase(Exp* gem) {
    if (!gem || !count(gem)) return false;
    const auto at = static_cast<std::size_t>(gem->fieldSetIndex);
    items_[at] = items_.back();
    items_[at]->fieldSetIndex = static_cast<int>(at);
    items_.pop_back();
    // Must follow the slot update above: when the gem is itself the last one, that update writes
    // to this same gem and would leave it a stale slot.
    gem->fieldSetIndex = -1;
    return true;
}

// The stored slot is only believed if the vector holds this very gem there, so a stale slot gives
// 0.
std::size_t ExpFieldSet::count(const Exp* gem) const {
    if (!gem || gem->fieldSetIndex < 0) return 0;
    const auto at = static_cast<std::size_t>(gem->fieldSetIndex);
    return at < items_.size() && items_[at] == gem ? 1 : 0;
}

void ExpFieldSet::clear() {
    for (Exp* gem : items_) gem->fieldSetIndex = -1;
    items_.clear();
}

double ExpFieldSet::TotalExp() const {
    double sum = 0;
    for (const Exp* gem : items_) sum += gem->exp;
    return sum;
}

// --- PickupField ---------------------------------------------------------------------------------

void PickupField::CollectNear(const ExpFieldSet& gems, FieldHero* hero) {
    const ef::CircleCollider2D* circle = hero ? hero->PickupCircle() : nullptr;
    if (!circle || !circle->isActiveAndEnabled() || gems.empty()) return;
    const ef::Collider2D* c = circle;
    const ef::Vector3 s = c->transform()->lossyScale();
    // The larger axis scale counts, and its sign does not: radius 1.5 at scale (2, -1) reaches 3
    // units.
    const float reach = circle->radius() * std::max(std::fabs(s.x), std::fabs(s.y));
    const ef::Vector2 centre = ef::Vector2(c->transform()->TransformPoint({c->offset().x, c->offset().y, 0}));
    // Starting a flight leaves the set as it is, so it can be walked directly.
    for (Exp* gem : gems) {
        if (gem->isMoving) continue;
        const ef::Vector2 d = ef::Vector2(gem->transform()->position()) - centre;
        // Circles must overlap, not just touch: reach 3 and gem radius 0.25 collect below 3.25
        // units. Comparing squares avoids the root.
        const float r = reach + gem->radius;
        if (d.sqrMagnitude() < r * r) gem->GetExp(hero);
    }
}

void PickupField::NoteKind(const Exp* gem) {
    if (!gem || gem->ObjectID.empty()) return;
    for (const Kind& k : kinds_)
        if (k.key == gem->ObjectID) return;
    kinds_.push_back({gem->baseExp, gem->ObjectID});
    // Ascending order is what lets MergeBySquare take the last kind that fits as the largest. The
    // value is baseExp, since exp may already be a merged sum.
    std::sort(kinds_.begin(), kinds_.end(), [](const Kind& a, const Kind& b) { return a.value < b.value; });
}

namespace {

bool InBox(ef::Vector2 p, ef::Vector2 centre, ef::Vector2 half) {
    return std::fabs(p.x - centre.x) <= half.x && std::fabs(p.y - centre.y) <= half.y;
}

} // namespace

std::size_t PickupField::CountInView(const ExpFieldSet& gems, ef::Vector2 viewCentre, ef::Vector2 viewHalf) {
    std::size_t n = 0;
    for (const Exp* gem : gems) n += InBox(ef::Vector2(gem->transform()->position()), viewCentre, viewHalf) ? 1 : 0;
    return n;
}

int PickupField::MergeFar(PropManager& props, ef::Vector2 hero) {
    // The whole set counts here, including near and flying gems that the merge itself will not
    // take.
    if (props.spawningExpObjectList.size() <= MERGE_ABOVE) return 0;
    return MergeBySquare(props, {hero, MERGE_DISTANCE, false, {}, {}}, MERGE_CELL);
}

int PickupField::MergeOnScreen(PropManager& props, ef::Vector2 hero, ef::Vector2 viewCentre, ef::Vector2 viewHalf) {
    if (CountInView(props.spawningExpObjectList, viewCentre, viewHalf) <= SCREEN_MERGE_ABOVE) return 0;
    return MergeBySquare(props, {hero, SCREEN_KEEP_NEAR, true, viewCentre, viewHalf}, SCREEN_MERGE_CELL);
}

// Gathers the allowed gems into candidates_, sorts them so that each square forms one run, then
// folds each run into a single gem. Working from the copy lets the set change during the last
// pass.
int PickupField::MergeBySquare(PropManager& props, const Reach& reach, float cell) {
    ExpFieldSet& gems = props.spawningExpObjectList;
    candidates_.clear();
    const float inv = 1.f / cell;
    int slot = 0;
    for (Exp* gem : gems) {
        ++slot;
        if (gem->isMoving) continue;
        const ef::Vector2 p = ef::Vector2(gem->transform()->position());
        if ((p - reach.hero).sqrMagnitude() < reach.minDistance * reach.minDistance) continue;
        if (reach.boxed && !InBox(p, reach.centre, reach.half)) continue;
        // Floor keeps squares equal on both sides of zero: with size 2.5, x = -1 falls in column
        // -1 and x = 1 in column 0, where a plain cast would put both in 0.
        const auto cx = static_cast<std::int64_t>(std::floor(p.x * inv));
        const auto cy = static_cast<std::int64_t>(std::floor(p.y * inv));
        // Column in the upper 32 bits, row in the lower. The mask stops a negative row from
        // spilling its sign bits into the column.
        candidates_.push_back({(cx << 32) ^ (cy & 0xFFFFFFFF), gem->exp, slot, gem});
    }
    // By square; in a square the richest gem first.
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        if (a.cell != b.cell) return a.cell < b.cell;
        if (a.exp != b.exp) return a.exp > b.exp;
        return a.slot < b.slot;
    });
    int removed = 0;
    for (std::size_t i = 0; i < candidates_.size();) {
        std::size_t end = i + 1;
        while (end < candidates_.size() && candidates_[end].cell == candidates_[i].cell) ++end;
        if (end - i >= 2) {
            Exp* keep = candidates_[i].gem;
            float sum = 0;
            // Summed before any gem is returned, while all the values still stand.
            for (std::size_t k = i; k < end; ++k) sum += candidates_[k].gem->exp;
            for (std::size_t k = i + 1; k < end; ++k) candidates_[k].gem->ReturnObject();
            removed += static_cast<int>(end - i - 1);
            // The merged gem looks like the largest kind whose value the sum reaches.
            const Kind* look = nullptr;
            for (const Kind& k : kinds_)
                if (k.value <= sum) look = &k;
            // Changes the gem only for a richer kind. With kinds 1, 10 and 50, a sum of 23 on a
            // gem of base 1 becomes the 10 kind; a gem of base 10 stays as it is.
            if (look && look->key != keep->ObjectID && look->value > keep->baseExp) {
                // If the pool gives no gem, the kept one stays and carries the sum itself.
                if (Exp* bigger = props.GetParts<Exp>(look->key)) {
                    bigger->transform()->set_position(keep->transform()->position());
                    keep->ReturnObject();
                    // This gem did not come through GetRandomPickExp, so it has to be entered in
                    // the set here.
                    gems.insert(bigger);
                    keep = bigger;
                }
            }
            // Written last, to whichever gem survived: 10, 1 and 1 leave one gem worth 12.
            keep->exp = sum;
        }
        i = end;
    }
    return removed;
}

void PickupField::Step(PropManager& props, FieldHero* hero) {
    CollectNear(props.spawningExpObjectList, hero);
    if (++steps_ < MERGE_EVERY_STEPS) return;
    steps_ = 0;
    // Both merges measure their distance from the hero, so without one nothing merges until the
    // next interval.
    if (!hero) return;
    const ef::Vector2 at = ef::Vector2(hero->transform()->position());
    MergeFar(props, at);
    // The view the player sees (the camera may look away from the hero, at the boss).
    ef::Vector2 centre = at, half{4.f, 7.f};
    if (const ef::Camera* cam = ef::Camera::main()) {
        centre = ef::Vector2(cam->transform()->position());
        half = cam->halfExtents();
    }
    MergeOnScreen(props, at, centre, half);
}
