#pragma once
// Position, rotation (Euler degrees) and scale relative to the parent, and the parent/child tree.
// The field is 2D: rotation about z turns, rotation of 180 about x or y mirrors, z is carried along.
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ef {

class Transform : public Component {
public:
    explicit Transform(GameObject* owner);
    ~Transform() override;

    GameObject* gameObject() const { return owner_; }

    Vector3 localPosition() const { return localPosition_; }
    void set_localPosition(Vector3 p);
    Vector3 localEulerAngles() const { return localEuler_; }
    void set_localEulerAngles(Vector3 e);
    Vector3 localScale() const { return localScale_; }
    void set_localScale(Vector3 s);

    Vector3 position() const;
    void set_position(Vector3 p);
    Vector3 eulerAngles() const;   // world z rotation; x and y as set locally
    void set_eulerAngles(Vector3 e);
    Vector3 lossyScale() const;
    Vector3 right() const;          // world direction of local +x
    Vector3 up() const;             // world direction of local +y

    void Translate(Vector3 delta) { set_position(position() + delta); }
    void SetPositionAndRotation(Vector3 p, Vector3 euler) { set_position(p); set_eulerAngles(euler); }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformVector(Vector3 local) const;

    Transform* parent() const { return parent_; }
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    // Finds a descendant by a path of child names ("Body/Shadow").
    Transform* Find(std::string_view path) const;
    Transform* root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* other) const;

    // Set whenever this transform or an ancestor changes; cleared by whoever consumes it (physics).
    bool hasChanged = true;
    // Counts every change that affects the world placement (for caches).
    std::uint32_t worldVersion() const { return worldVersion_; }

private:
    struct Affine { float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, tz = 0; };
    const Affine& World() const;
    void MarkDirty();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Vector3 localEuler_{};
    Vector3 localScale_{1, 1, 1};
    mutable Affine world_{};
    mutable bool dirty_ = true;
    std::uint32_t worldVersion_ = 0;
    friend class GameObject;
};

} // namespace ef
