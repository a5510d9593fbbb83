/*
 * Animates values over time from one pool of records, which handles name by slot index and
 * generation. The DO functions claim a slot through Make and store the goal, and the handle's
 * setters adjust it. Once a frame Tick passes due records to Step, which waits out the delay,
 * captures the start value, turns elapsed time into eased progress, writes the value and runs the
 * callbacks. Release ends a tween and recycles its slot, so code that has run a callback must
 * check the generation again. Per-owner lists let DOKill reach an object's tweens directly.
 */
#include "engine/anim/Tween.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace ef {

// Builds and reads handles (the tween module's own business).
struct TweenAccess {
    static Tween Make(std::uint32_t index, std::uint32_t generation) {
        Tween t;
        t.index_ = index;
        t.generation_ = generation;
        return t;
    }
};

namespace {

// Decides what type the record's untyped target is cast back to, and which from, to and accessor
// fields are in use.
enum class Kind : std::uint8_t {
    Move, MoveX, MoveY, LocalMove, LocalMoveX, LocalMoveY, Scale, RotateZ,
    SpriteAlpha, SpriteColor, OrthoSize, FloatFn, VectorFn, ColorFn
};

// Stands for "no record", both as a failed owner lookup and as the end of an owner's list.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// A frame number that no real frame reaches, so a new tween is not mistaken for one already
// advanced.
constexpr std::uint64_t kNoFrame = ~std::uint64_t{0};

// Owner -> its newest tween, so that killing an object's tweens does not walk every tween.
// Open addressing over pointer keys; deletion shifts the cluster back, so no tombstones pile up.
class OwnerIndex {
public:
    // Probes from the key's home slot until it meets the key or an empty slot. The loop needs no
    // bound because Set keeps at least half of the table empty. An unallocated table has to return
    // early, as its size would give no usable mask.
    std::uint32_t Find(const Object* key) const {
        if (keys_.empty()) return kNone;
        for (std::size_t i = Home(key);; i = (i + 1) & (keys_.size() - 1)) {
            if (keys_[i] == key) return values_[i];
            if (!keys_[i]) return kNone;
        }
    }
    void Set(const Object* key, std::uint32_t value) {
        // Growing before the table is more than half full keeps probe runs short and guarantees
        // the empty slot that ends them. It also makes the first allocation, since 2 > 0 when the
        // table has no slots.
        if ((count_ + 1) * 2 > keys_.size()) Grow();
        std::size_t i = Home(key);
        while (keys_[i] && keys_[i] != key) i = (i + 1) & (keys_.size() - 1);
        if (!keys_[i]) ++count_;
        keys_[i] = key;
        values_[i] = value;
    }
    void Erase(const Object* key) {
        if (keys_.empty()) return;
        const std::size_t mask = keys_.size() - 1;
        std::size_t i = Home(key);
        while (keys_[i] != key) {
            if (!keys_[i]) return;
            i = (i + 1) & mask;
        }
        keys_[i] = nullptr;
        --count_;
        // Emptying a slot could cut off keys that had probed past it, so the rest of the cluster
        // is checked. With the hole at 5, a key at 7 whose home is 4 moves back (3 >= 2), while
        // one whose home is 6 stays (1 < 2), because a lookup for it never passes 5. Masking the
        // differences keeps this right across the end of the table.
        for (std::size_t j = (i + 1) & mask; keys_[j]; j = (j + 1) & mask) {
            const std::size_t h = Home(keys_[j]);
            // Move j back into the hole when its home does not lie in (i, j].
            if (((j - h) & mask) >= ((j - i) & mask)) {
                keys_[i] = keys_[j];
                values_[i] = values_[j];
                keys_[j] = nullptr;
                i = j;
            }
        }
    }
    void Clear() {
        std::fill(keys_.begin(), keys_.end(), nullptr);
        count_ = 0;
    }

private:
    // Object addresses share their low bits through alignment, so the key is mixed before masking.
    // The mask works as a modulo only while the table size is a power of two, which Grow ensures
    // by doubling from 256.
    std::size_t Home(const Object* key) const {
        auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return static_cast<std::size_t>(h) & (keys_.size() - 1);
    }
    void Grow() {
        std::vector<const Object*> oldKeys = std::move(keys_);
        std::vector<std::uint32_t> oldValues = std::move(values_);
        const std::size_t size = oldKeys.empty() ? 256 : oldKeys.size() * 2;
        keys_.assign(size, nullptr);
        values_.assign(size, kNone);
        // Set counts each key again as it is put back, so the count has to restart from zero. The
        // new table is large enough that these calls cannot trigger another Grow.
        count_ = 0;
        for (std::size_t i = 0; i < oldKeys.size(); ++i)
            if (oldKeys[i]) Set(oldKeys[i], oldValues[i]);
    }
    std::vector<const Object*> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t count_ = 0;
};

// One pool slot, reused by many tweens in turn. The generation goes up on release, which makes
// handles to the earlier tween stop matching.
struct Record {
    std::uint32_t generation = 1;
    std::uint64_t serial = 0; // start order, which a reused slot does not keep
    std::uint64_t advancedInFrame = kNoFrame; // Advance took this frame's step already
    bool active = false, started = false, unscaled = false, paused = false, skipTick = false, useCurve = false;
    Kind kind = Kind::FloatFn;
    Ease ease = Ease::OutQuad;
    TweenCurve curve;
    float delay = 0, duration = 0, elapsed = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    // Must be cast back to exactly the pointer type that was stored, which the kind records. It is
    // a raw pointer, so the token is checked before it is used.
    void* target = nullptr;
    const Object* owner = nullptr;
    std::uint32_t prevOwned = kNone, nextOwned = kNone;  // the owner's other tweens
    std::shared_ptr<LifeToken> token;
    // Scalar kinds keep their value in x; the colour kinds use the colour pair below instead.
    Vector3 from, to;
    Color fromC, toC;
    std::function<float()> getF;
    std::function<void(float)> setF;
    std::function<Vector3()> getV;
    std::function<void(Vector3)> setV;
    std::function<Color()> getC;
    std::function<void(Color)> setC;
    std::function<void()> onComplete, onUpdate;
};

// The state shared by all tweens. The scratch list works as a stack, so a DOKill made from inside
// another one's callback adds its entries above the outer call's and removes them again.
struct Pool {
    std::deque<Record> records; // a deque keeps references valid while callbacks start tweens
    std::vector<std::uint32_t> freeList;
    OwnerIndex owners;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> killScratch;
    bool ticking = false;
    int active = 0;
    std::uint64_t nextSerial = 0;
};
Pool& P() {
    static Pool p;
    return p;
}

// Takes a record out of its owner's doubly linked list. If it was the head, the index is pointed
// at the next record, or the owner is erased when none is left. The owner is cleared last because
// those index updates still need it.
void Unlink(Pool& p, std::uint32_t index) {
    Record& r = p.records[index];
    if (!r.owner) return;
    if (r.prevOwned != kNone) p.records[r.prevOwned].nextOwned = r.nextOwned;
    if (r.nextOwned != kNone) p.records[r.nextOwned].prevOwned = r.prevOwned;
    if (r.prevOwned == kNone) {
        if (r.nextOwned != kNone) p.owners.Set(r.owner, r.nextOwned);
        else p.owners.Erase(r.owner);
    }
    r.prevOwned = r.nextOwned = kNone;
    r.owner = nullptr;
}

// Puts the record at the front of the owner's list. It must not be in a list already, as its old
// neighbours would keep pointing at it. With a null owner it joins no list, and DOKill cannot find
// it.
void Link(Pool& p, std::uint32_t index, const Object* owner) {
    Record& r = p.records[index];
    r.owner = owner;
    if (!owner) return;
    const std::uint32_t head = p.owners.Find(owner);
    r.prevOwned = kNone;
    r.nextOwned = head;
    if (head != kNone) p.records[head].prevOwned = index;
    p.owners.Set(owner, index);
}

// Turns a handle into its record, or null when the tween has ended, even if the slot now runs
// another one. This is why the handle methods do nothing on a finished tween.
Record* Get(std::uint32_t index, std::uint32_t generation) {
    Pool& p = P();
    if (index >= p.records.size()) return nullptr;
    Record& r = p.records[index];
    return r.active && r.generation == generation ? &r : nullptr;
}

// Ends a tween without running its callbacks. The early return keeps a slot from entering the free
// list twice, which would give two tweens the same record. Clearing the functions also frees
// whatever they captured, instead of holding it until the slot is reused.
void Release(std::uint32_t index) {
    Pool& p = P();
    Record& r = p.records[index];
    if (!r.active) return;
    r.active = false;
    ++r.generation;
    Unlink(p, index);
    r.token.reset();
    r.getF = nullptr;
    r.setF = nullptr;
    r.getV = nullptr;
    r.setV = nullptr;
    r.getC = nullptr;
    r.setC = nullptr;
    r.onComplete = nullptr;
    r.onUpdate = nullptr;
    r.curve.keys.clear();
    p.freeList.push_back(index);
    --p.active;
}


// Reads the start value from the target. Step calls this when the delay is over, not when the
// tween is made, so a delayed tween starts from wherever its target is by then.
void Capture(Record& r) {
    switch (r.kind) {
    case Kind::Move: case Kind::MoveX: case Kind::MoveY: r.from = static_cast<Transform*>(r.target)->position(); break;
    case Kind::LocalMove: case Kind::LocalMoveX: case Kind::LocalMoveY: r.from = static_cast<Transform*>(r.target)->localPosition(); break;
    case Kind::Scale: r.from = static_cast<Transform*>(r.target)->localScale(); break;
    case Kind::RotateZ: r.from = static_cast<Transform*>(r.target)->localEulerAngles(); break;
    case Kind::SpriteAlpha: r.from.x = static_cast<SpriteRenderer*>(r.target)->color.a; break;
    case Kind::SpriteColor: r.fromC = static_cast<SpriteRenderer*>(r.target)->color; break;
    case Kind::OrthoSize: r.from.x = static_cast<Camera*>(r.target)->orthographicSize; break;
    case Kind::FloatFn: if (r.getF) r.from.x = r.getF(); break;
    case Kind::VectorFn: if (r.getV) r.from = r.getV(); break;
    case Kind::ColorFn: if (r.getC) r.fromC = r.getC(); break;
    }
}

float Lerp(float a, float b, float e) { return a + (b - a) * e; }

// Writes the value at eased progress e. The single-axis kinds read the current position and
// replace one coordinate, so a MoveX and a MoveY can run on the same transform together.
void Apply(Record& r, float e) {
    const Vector3 v = r.from + (r.to - r.from) * e;
    switch (r.kind) {
    case Kind::Move: static_cast<Transform*>(r.target)->set_position(v); break;
    case Kind::MoveX: { auto* t = static_cast<Transform*>(r.target); Vector3 p = t->position(); p.x = v.x; t->set_position(p); break; }
    case Kind::MoveY: { auto* t = static_cast<Transform*>(r.target); Vector3 p = t->position(); p.y = v.y; t->set_position(p); break; }
    case Kind::LocalMove: static_cast<Transform*>(r.target)->set_localPosition(v); break;
    case Kind::LocalMoveX: { auto* t = static_cast<Transform*>(r.target); Vector3 p = t->localPosition(); p.x = v.x; t->set_localPosition(p); break; }
    case Kind::LocalMoveY: { auto* t = static_cast<Transform*>(r.target); Vector3 p = t->localPosition(); p.y = v.y; t->set_localPosition(p); break; }
    case Kind::Scale: static_cast<Transform*>(r.target)->set_localScale(v); break;
    // The angle is blended as a plain number, so going from 350 to 10 turns back through 180 and
    // does not take the short way round.
    case Kind::RotateZ: { auto* t = static_cast<Transform*>(r.target); Vector3 a = t->localEulerAngles(); a.z = v.z; t->set_localEulerAngles(a); break; }
    case Kind::SpriteAlpha: static_cast<SpriteRenderer*>(r.target)->color.a = v.x; break;
    case Kind::SpriteColor: static_cast<SpriteRenderer*>(r.target)->color = Color::Lerp(r.fromC, r.toC, e); break;
    case Kind::OrthoSize: static_cast<Camera*>(r.target)->orthographicSize = v.x; break;
    case Kind::FloatFn: if (r.setF) r.setF(Lerp(r.from.x, r.to.x, e)); break;
    case Kind::VectorFn: if (r.setV) r.setV(v); break;
    case Kind::ColorFn: if (r.setC) r.setC(Color::Lerp(r.fromC, r.toC, e)); break;
    }
}

float Eased(const Record& r, float t) {
    if (r.useCurve && !r.curve.empty()) {
        // Stretches progress over the curve's own time span: with keys from 1 to 3, a progress of
        // 0.25 samples the curve at 1.5.
        const float t0 = r.curve.startTime(), t1 = r.curve.endTime();
        return r.curve.Evaluate(t0 + (t1 - t0) * t);
    }
    return EaseValue(r.ease, t);
}

// Progress of the current loop (0..1) at `local` seconds after the delay; `done` once every loop ran.
float Progress(const Record& r, float local, bool& done) {
    done = false;
    if (r.duration <= 0) {
        // A zero duration cannot be divided by, so the tween goes straight to its end value. With
        // endless loops it stays there and does not complete.
        done = r.loops >= 0;
        return (r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0) ? 0.f : 1.f;
    }
    const float cycles = local / r.duration;
    // Completion returns an exact end value however far the last step overshot. An even number of
    // yoyo loops finishes back at the start, hence 0.
    if (r.loops >= 0 && cycles >= static_cast<float>(std::max(r.loops, 1))) {
        done = true;
        return (r.loopType == LoopType::Yoyo && r.loops % 2 == 0 && r.loops > 0) ? 0.f : 1.f;
    }
    const float whole = std::floor(cycles);
    float t = cycles - whole;
    // Odd yoyo cycles run backwards. With a duration of 2 and local at 3.5, cycles is 1.75, whole
    // is 1 and t goes from 0.75 to 0.25.
    if (r.loopType == LoopType::Yoyo && static_cast<long long>(whole) % 2 == 1) t = 1 - t;
    return t;
}

// Claims a slot, preferring a released one, and resets its settings to the defaults, since a
// reused record still holds the previous tween's. The generation is left alone because old handles
// depend on it having moved on. Callers store the goal afterwards through outIndex.
Tween Make(Kind kind, void* target, const Object* owner, float duration, std::uint32_t* outIndex = nullptr) {
    TweenManager::EnsureHooks();
    Pool& p = P();
    std::uint32_t index;
    if (!p.freeList.empty()) {
        index = p.freeList.back();
        p.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(p.records.size());
        p.records.emplace_back();
        // Room for the usual eased curve, so that a slot reused with one allocates nothing.
        p.records.back().curve.keys.reserve(8);
    }
    Record& r = p.records[index];
    r.active = true;
    r.serial = ++p.nextSerial;
    r.advancedInFrame = kNoFrame;
    r.started = r.unscaled = r.paused = r.useCurve = false;
    // A tween started by a callback during Tick may land in a slot the loop has not reached yet.
    // This makes it wait for the next frame, as it would in an earlier slot.
    r.skipTick = p.ticking;
    r.kind = kind;
    r.ease = Ease::OutQuad;
    r.delay = 0;
    r.duration = std::max(0.f, duration);
    r.elapsed = 0;
    r.loops = 1;
    r.loopType = LoopType::Restart;
    r.target = target;
    r.owner = nullptr;
    r.prevOwned = r.nextOwned = kNone;
    Link(p, index, owner);
    r.token = owner ? owner->Token() : nullptr;
    r.from = r.to = {};
    ++p.active;
    if (outIndex) *outIndex = index;
    return TweenAccess::Make(index, r.generation);
}

} // namespace

// Tween handle -------------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (Record* r = Get(index_, generation_)) { r->ease = ease; r->useCurve = false; }
    return *this;
}
Tween& Tween::SetEase(const TweenCurve& curve) {
    if (Record* r = Get(index_, generation_)) {
        // The keys are copied into the slot, so the caller's curve need not outlive the call. An
        // empty curve leaves the named ease in force.
        r->curve.keys.assign(curve.keys.begin(), curve.keys.end());
        r->useCurve = !curve.empty();
    }
    return *this;
}
Tween& Tween::SetDelay(float s) {
    if (Record* r = Get(index_, generation_)) r->delay = std::max(0.f, s);
    return *this;
}
Tween& Tween::SetUpdate(bool independent) {
    if (Record* r = Get(index_, generation_)) r->unscaled = independent;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Record* r = Get(index_, generation_)) {
        // Any negative count means endless and is stored as -1; zero becomes a single run.
        r->loops = loops < 0 ? -1 : std::max(loops, 1);
        r->loopType = type;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (Record* r = Get(index_, generation_)) r->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (Record* r = Get(index_, generation_)) r->onUpdate = std::move(fn);
    return *this;
}
// Moves the tween to another owner's list and life token: DOKill then finds it under that owner,
// and Step releases it once that owner is dead. Null leaves it with neither.
Tween& Tween::SetLink(const Object* owner) {
    if (Record* r = Get(index_, generation_)) {
        Unlink(P(), index_);
        Link(P(), index_, owner);
        r->token = owner ? owner->Token() : nullptr;
    }
    return *this;
}

// Ends the tween now. With complete set and the owner not dead, it first writes the final value
// and afterwards runs the completion callback, but not the update callback.
void Tween::Kill(bool complete) {
    Record* r = Get(index_, generation_);
    if (!r) return;
    std::function<void()> cb;
    if (complete && (!r->token || r->token->alive)) {
        // The start value is needed even when jumping to the end, because a yoyo with two loops
        // finishes on it.
        if (!r->started) Capture(*r);
        bool done = false;
        // Endless tweens have no last loop, so they jump to the goal. Progress would see one full
        // cycle and wrap it round to 0.
        const float t = r->loops < 0 ? 1.f : Progress(*r, r->duration * static_cast<float>(std::max(r->loops, 1)), done);
        Apply(*r, Eased(*r, t));
        // Taken out before Release, which clears it, and called after it, so the callback finds
        // this tween already ended and may start another in the same slot.
        cb = std::move(r->onComplete);
    }
    Release(index_);
    if (cb) cb();
}

void Tween::Pause() { if (Record* r = Get(index_, generation_)) r->paused = true; }
void Tween::Play() { if (Record* r = Get(index_, generation_)) r->paused = false; }
bool Tween::IsActive() const { return Get(index_, generation_) != nullptr; }
bool Tween::IsPlaying() const {
    const Record* r = Get(index_, generation_);
    return r && !r->paused;
}
// Counts the delay as well and keeps growing across loops, so it can exceed the duration.
float Tween::Elapsed() const {
    const Record* r = Get(index_, generation_);
    return r ? r->elapsed : 0;
}

// Starting tweens ------------------------------------------------------------------------------------

namespace {
// The transform is its own owner, so DOKill has to be given the transform itself to find these
// tweens.
Tween TransformTween(Kind k, Transform* t, Vector3 to, float duration) {
    if (!IsValid(t)) return {};
    std::uint32_t i;
    Tween tw = Make(k, t, t, duration, &i);
    P().records[i].to = to;
    return tw;
}
Tween ScalarTween(Kind k, void* target, const Object* owner, float to, float duration) {
    std::uint32_t i;
    Tween tw = Make(k, target, owner, duration, &i);
    P().records[i].to = {to, 0, 0};
    return tw;
}
Tween ColorTween(Kind k, void* target, const Object* owner, Color to, float duration) {
    std::uint32_t i;
    Tween tw = Make(k, target, owner, duration, &i);
    P().records[i].toC = to;
    return tw;
}
} // namespace

Tween DOMove(Transform* t, Vector3 to, float d) { return TransformTween(Kind::Move, t, to, d); }
Tween DOMoveX(Transform* t, float to, float d) { return TransformTween(Kind::MoveX, t, {to, 0, 0}, d); }
Tween DOMoveY(Transform* t, float to, float d) { return TransformTween(Kind::MoveY, t, {0, to, 0}, d); }
Tween DOLocalMove(Transform* t, Vector3 to, float d) { return TransformTween(Kind::LocalMove, t, to, d); }
Tween DOLocalMoveX(Transform* t, float to, float d) { return TransformTween(Kind::LocalMoveX, t, {to, 0, 0}, d); }
Tween DOLocalMoveY(Transform* t, float to, float d) { return TransformTween(Kind::LocalMoveY, t, {0, to, 0}, d); }
Tween DOScale(Transform* t, Vector3 to, float d) { return TransformTween(Kind::Scale, t, to, d); }
Tween DOScale(Transform* t, float to, float d) { return TransformTween(Kind::Scale, t, {to, to, to}, d); }
Tween DOLocalRotateZ(Transform* t, float to, float d) { return TransformTween(Kind::RotateZ, t, {0, 0, to}, d); }

Tween DOFade(SpriteRenderer* r, float to, float d) { return IsValid(r) ? ScalarTween(Kind::SpriteAlpha, r, r, to, d) : Tween{}; }
Tween DOColor(SpriteRenderer* r, Color to, float d) { return IsValid(r) ? ColorTween(Kind::SpriteColor, r, r, to, d) : Tween{}; }
Tween DOOrthoSize(Camera* c, float to, float d) { return IsValid(c) ? ScalarTween(Kind::OrthoSize, c, c, to, d) : Tween{}; }

namespace {
// A getter-and-setter tween: the record's accessors for the value type.
template <class V>
Tween AccessorTween(Kind kind, std::function<V()> getter, std::function<void(V)> setter, V to, float d,
                    std::function<V()> Record::*get, std::function<void(V)> Record::*set, void (*store)(Record&, V)) {
    // There is no owner here, so no token guards what the accessors capture and DOKill does not
    // see the tween until SetLink gives it an owner.
    std::uint32_t i;
    Tween tw = Make(kind, nullptr, nullptr, d, &i);
    Record& r = P().records[i];
    r.*get = std::move(getter);
    r.*set = std::move(setter);
    store(r, to);
    return tw;
}
} // namespace

Tween DOTo(std::function<float()> getter, std::function<void(float)> setter, float to, float d) {
    return AccessorTween<float>(Kind::FloatFn, std::move(getter), std::move(setter), to, d, &Record::getF, &Record::setF,
                                [](Record& r, float v) { r.to = {v, 0, 0}; });
}

Tween DOTo(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float d) {
    return AccessorTween<Vector3>(Kind::VectorFn, std::move(getter), std::move(setter), to, d, &Record::getV, &Record::setV,
                                  [](Record& r, Vector3 v) { r.to = v; });
}

Tween DOTo(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float d) {
    return AccessorTween<Color>(Kind::ColorFn, std::move(getter), std::move(setter), to, d, &Record::getC, &Record::setC,
                                [](Record& r, Color v) { r.toC = v; });
}

Tween DOVirtualFloat(float from, float to, float d, std::function<void(float)> onValue) {
    // The getter returns a fixed number, so the tween starts at from whatever has happened during
    // a delay.
    return DOTo([from] { return from; }, std::move(onValue), to, d);
}

int DOKill(const Object* target, bool complete) {
    if (!target) return 0;
    Pool& p = P();
    std::uint32_t i = p.owners.Find(target);
    if (i == kNone) return 0;
    // Taken first and killed in the order they started: a completion callback may start new tweens.
    const std::size_t mark = p.killScratch.size();
    for (; i != kNone; i = p.records[i].nextOwned) p.killScratch.emplace_back(i, p.records[i].generation);
    // Sorted by serial because neither slot numbers nor list order can be relied on: slots are
    // reused, and SetLink puts an older tween at the front.
    std::sort(p.killScratch.begin() + static_cast<std::ptrdiff_t>(mark), p.killScratch.end(),
              [&p](const auto& a, const auto& b) { return p.records[a.first].serial < p.records[b.first].serial; });
    int n = 0;
    for (std::size_t k = mark; k < p.killScratch.size(); ++k) {
        // Copied out of the scratch list, since a nested DOKill in a callback may reallocate it.
        // The check below skips tweens that an earlier callback has already ended, and they are
        // not counted.
        const auto [index, generation] = p.killScratch[k];
        if (!Get(index, generation)) continue;
        TweenAccess::Make(index, generation).Kill(complete);
        ++n;
    }
    p.killScratch.resize(mark);
    return n;
}

// The frame step ----------------------------------------------------------------------------------------

namespace {
// One step of a live tween by `seconds` of its own clock: value, update callback, completion.
void Step(std::uint32_t i, float seconds) {
    Record& r = P().records[i];
    // Comes before everything else, paused or not, because the target pointer must not be touched
    // once its owner is gone.
    if (r.token && !r.token->alive) { Release(i); return; } // died with its target
    if (r.paused) return;
    r.elapsed += seconds;
    // Elapsed time includes the delay, so the excess is not lost: with a delay of 1 and steps of
    // 0.4, the third step reaches 1.2 and the tween begins 0.2 s in.
    if (r.elapsed < r.delay) return;
    if (!r.started) {
        Capture(r);
        r.started = true;
    }
    bool done = false;
    const float t = Progress(r, r.elapsed - r.delay, done);
    Apply(r, Eased(r, t));
    const std::uint32_t gen = r.generation;
    if (r.onUpdate) r.onUpdate();
    // Checking active alone is not enough, as the callback may have killed this tween and started
    // a new one in the same slot.
    if (!r.active || r.generation != gen) return; // killed by its own callback
    if (done) {
        std::function<void()> cb = std::move(r.onComplete);
        Release(i);
        if (cb) cb();
    }
}
} // namespace

Tween& Tween::Advance(float seconds) {
    if (Record* r = Get(index_, generation_)) {
        // Marked before the step, since Step may release the slot. Tick then leaves this tween
        // alone for the rest of the frame, so it does not move twice.
        r->advancedInFrame = Time::frameCount();
        Step(index_, std::max(0.f, seconds));
    }
    return *this;
}

void TweenManager::Tick(float dt, float udt) {
    Pool& p = P();
    p.ticking = true;
    const std::uint64_t frame = Time::frameCount();
    // The count is fixed up front, so records added by callbacks during the loop wait for the next
    // frame.
    const std::size_t count = p.records.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        Record& r = p.records[i];
        if (!r.active || r.skipTick || r.advancedInFrame == frame) continue;
        Step(i, r.unscaled ? udt : dt);
    }
    for (Record& r : p.records) r.skipTick = false;
    p.ticking = false;
}

int TweenManager::ActiveCount() { return P().active; }

// Works through the slots in index order, not in start order as DOKill does, so completion
// callbacks may run in a different order.
int TweenManager::KillAll(bool complete) {
    Pool& p = P();
    int n = 0;
    for (std::uint32_t i = 0; i < p.records.size(); ++i) {
        Record& r = p.records[i];
        if (!r.active) continue;
        TweenAccess::Make(i, r.generation).Kill(complete);
        ++n;
    }
    return n;
}

// Drops the running tweens without final values or callbacks. The slots stay in the pool for
// reuse, and old handles no longer match.
void TweenManager::Clear() {
    Pool& p = P();
    for (std::uint32_t i = 0; i < p.records.size(); ++i) Release(i);
}

namespace {
bool hooksInstalled = false;

FrameModule tweenModule("tweens", [] { TweenManager::EnsureHooks(); });
} // namespace

// Make calls this for each new tween, so the flag is what keeps Tick from being hooked twice and
// running tweens at double speed.
void TweenManager::EnsureHooks() {
    if (hooksInstalled) return;
    hooksInstalled = true;
    FrameHooks::Add(Phase::Tweens, 0, [] { TweenManager::Tick(Time::deltaTime(), Time::unscaledDeltaTime()); });
    FrameHooks::Add(Phase::Shutdown, 0, [] {
        TweenManager::Clear();
        hooksInstalled = false; // the shutdown drops every hook; the next start or tween adds them again
    });
}

} // namespace ef
