/*
 * Keeps each object's placement relative to its parent and derives the world placement on demand.
 * Setters store local values and call MarkDirty, which flags the whole subtree; World() then
 * rebuilds a flagged matrix from the parent's at the next read. Position, directions and point
 * conversions read that matrix, while world angles and scale are gathered by walking up the
 * parents. Reparenting and reordering edit the parent's child list, which must hold this transform
 * exactly while parent_ points to that parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace ef {

Transform::Transform(GameObject* owner) : owner_(owner) {}

// Does not unlink from the parent or children. World::DestroyNow detaches the subtree's root first
// and frees descendants before their ancestors.
Transform::~Transform() = default;

void Transform::MarkDirty() {
    // The whole subtree, every time: whether a cache is already stale depends on who happened to read
    // it (drawing reads every sprite's placement), and the change flag and version must not. Skipping
    // stale children lost the move of a child whose placement nobody had read since its last change,
    // so physics missed it, but only in frames that were not drawn.
    hasChanged = true;
    ++worldVersion_;
    dirty_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::set_localPosition(Vector3 p) { localPosition_ = p; MarkDirty(); }
void Transform::set_localEulerAngles(Vector3 e) { localEuler_ = e; MarkDirty(); }
void Transform::set_localScale(Vector3 s) { localScale_ = s; MarkDirty(); }

const Transform::Affine& Transform::World() const {
    // A clean cache can be trusted without checking ancestors, because a change to an ancestor
    // marks its descendants too.
    if (!dirty_) return world_;
    const float rz = localEuler_.z * Mathf::Deg2Rad;
    const float cz = std::cos(rz), sz = std::sin(rz);
    // A turn of 180 about y mirrors x, about x mirrors y (what an orthographic view of it shows).
    const float sx = localScale_.x * std::cos(localEuler_.y * Mathf::Deg2Rad);
    const float sy = localScale_.y * std::cos(localEuler_.x * Mathf::Deg2Rad);
    // Columns (a, b) and (c, d) are the images of local x and y, scaled first and then turned
    // about z. With z = 90 and scale (2, 1) they become (0, 2) and (-1, 0).
    Affine local{cz * sx, sz * sx, -sz * sy, cz * sy, localPosition_.x, localPosition_.y, localPosition_.z};
    if (parent_) {
        // Recursion refreshes stale ancestors first, then the local matrix is applied inside the
        // parent's.
        const Affine& p = parent_->World();
        world_.a = p.a * local.a + p.c * local.b;
        world_.b = p.b * local.a + p.d * local.b;
        world_.c = p.a * local.c + p.c * local.d;
        world_.d = p.b * local.c + p.d * local.d;
        world_.tx = p.a * local.tx + p.c * local.ty + p.tx;
        world_.ty = p.b * local.tx + p.d * local.ty + p.ty;
        // Depth only adds up; neither scale nor rotation of the parent affects it.
        world_.tz = p.tz + local.tz;
    } else {
        world_ = local;
    }
    dirty_ = false;
    return world_;
}

Vector3 Transform::position() const {
    const Affine& w = World();
    return {w.tx, w.ty, w.tz};
}

void Transform::set_position(Vector3 p) {
    if (parent_) set_localPosition(parent_->InverseTransformPoint(p));
    else set_localPosition(p);
}

Vector3 Transform::eulerAngles() const {
    float z = localEuler_.z;
    // Sums z angles up the chain and wraps the result: 350 + 20 reads as 10, and -30 as 330.
    // Mirroring by ancestors is not taken into account.
    for (Transform* t = parent_; t; t = t->parent_) z += t->localEuler_.z;
    z = std::fmod(z, 360.f);
    if (z < 0) z += 360.f;
    return {localEuler_.x, localEuler_.y, z};
}

void Transform::set_eulerAngles(Vector3 e) {
    float parentZ = 0;
    for (Transform* t = parent_; t; t = t->parent_) parentZ += t->localEuler_.z;
    // Under a parent turned by 90, asking for 30 stores -60. x and y are stored as given.
    set_localEulerAngles({e.x, e.y, e.z - parentZ});
}

Vector3 Transform::lossyScale() const {
    // Plain per-axis product, so rotations between the levels do not influence it.
    Vector3 s = localScale_;
    for (Transform* t = parent_; t; t = t->parent_) {
        s.x *= t->localScale_.x;
        s.y *= t->localScale_.y;
        s.z *= t->localScale_.z;
    }
    return s;
}

Vector3 Transform::right() const {
    const Affine& w = World();
    return Vector3(Vector2{w.a, w.b}.normalized());
}

Vector3 Transform::up() const {
    const Affine& w = World();
    return Vector3(Vector2{w.c, w.d}.normalized());
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    const Affine& w = World();
    return {w.a * p.x + w.c * p.y + w.tx, w.b * p.x + w.d * p.y + w.ty, w.tz + p.z};
}

Vector3 Transform::TransformVector(Vector3 v) const {
    const Affine& w = World();
    // Leaves out the translation, so it suits offsets and directions; their length still scales.
    return {w.a * v.x + w.c * v.y, w.b * v.x + w.d * v.y, v.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    const Affine& w = World();
    const float det = w.a * w.d - w.b * w.c;
    // A parent flattened to zero on an axis has no inverse; x and y then fall back to 0 instead of
    // dividing by zero.
    if (std::fabs(det) < 1e-12f) return {0, 0, p.z - w.tz};
    const float x = p.x - w.tx, y = p.y - w.ty;
    return {(w.d * x - w.c * y) / det, (-w.b * x + w.a * y) / det, p.z - w.tz};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return; // no cycles
    // Read before relinking, since all three depend on the old parent chain.
    Vector3 worldPos = position();
    Vector3 worldEuler = eulerAngles();
    Vector3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    StructureVersion::Bump();
    World::Get().OnParentChanged(owner_);
    if (worldPositionStays) {
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        // World scale 2 under a parent of scale 4 gives local 0.5. For a parent scale near zero
        // the world value is kept undivided.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-6f ? a / b : a; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        // localScale_ was written directly, without its setter, so the subtree has to be marked
        // here.
        MarkDirty();
        set_eulerAngles(worldEuler);
        set_position(worldPos);
    } else {
        // Local values stay as they were, so the world placement follows the new parent.
        MarkDirty();
    }
    // A detached object counts as having an active parent.
    owner_->UpdateActiveInHierarchy(parent_ ? parent_->owner_->activeInHierarchy() : true);
}

// An empty path returns this transform. Each level takes the first live child with a matching name
// and never backtracks to a later namesake.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part && c->owner_->IsAlive()) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal, so the index refers to the list without this entry.
    // SetAsLastSibling among three children passes 3, which becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    StructureVersion::Bump();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A transform counts as its own child here, and null yields false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_) if (t == other) return true;
    return false;
}

} // namespace ef
