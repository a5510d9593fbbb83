/*
 * Finds components by C++ type with dynamic_cast, so asking for a base class also finds components
 * derived from it. The searches skip components marked dead, and those through children go
 * depth-first, with an object's own components ahead of its children's. The transform is a member
 * and not part of the component list, which is why Transform is a special case in the lookups. The
 * Component templates at the end forward here through gameObject_, so they work only after Attach
 * has set it.
 */
#pragma once
// Scene objects: name, tag, layer, activity, components and (through the Transform) parent and children.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace ef {

class Template;
struct MethodArg;

// Owns its components through unique_ptr and holds the transform by value, so raw pointers to
// either are good only while this object lives. Code that keeps one across frames can hold a
// Handle instead.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // Kept across scene loads (set by DontDestroyOnLoad on the root).
    bool dontDestroyOnLoad() const;
    // The template this object was instantiated from, if any.
    const Template* sourceTemplate = nullptr;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        // Attach has already run OnAttached, and perhaps OnActiveChanged, when the caller gets the
        // pointer back. Whatever those callbacks need must therefore come in through args, not be
        // set afterwards.
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds an already constructed component (used by the template registry).
    Component* Attach(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) return const_cast<Transform*>(&transform_);
        // With several matches, the one attached first wins.
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        // Results are appended and out is not cleared, which lets GetComponentsInChildren gather a
        // whole subtree into one vector.
        if constexpr (std::is_same_v<T, Transform>) {
            out.push_back(const_cast<Transform*>(&transform_));
            return;
        }
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive()) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the registered method `method` on every behaviour of this object that has one.
    // Returns false when none had it.
    bool SendMessage(std::string_view method, const MethodArg* arg = nullptr);

    bool destroyRequested() const { return destroyRequested_; }

    // Runs the activation callbacks of a freshly built subtree (after template construction).
    static void ActivateSubtree(GameObject* root);

private:
    void UpdateActiveInHierarchy(bool parentActive);
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    // The object's own switch, as last set by SetActive; it keeps its value while a parent is
    // inactive.
    bool activeSelf_ = true;
    // Cached result of activeSelf_ and the parent's activeInHierarchy_. UpdateActiveInHierarchy
    // has to run after either changes, or the searches and callbacks act on a stale value.
    bool activeInHierarchy_ = true;
    // While this is set, activity changes are still recorded, but OnActiveChanged is no longer
    // sent.
    bool destroyRequested_ = false;
    // dontDestroyOnLoad() reads this from the root, so setting it on a child does not change the
    // answer.
    bool keepOnLoad_ = false;
    friend class Transform;
    friend class World;
    friend class Template;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole subtree, since its children are inactive in
    // the hierarchy too.
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children())
        if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_.children())
        child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at the object itself and climbs to the root. Activity is not tested, so a component
    // on an inactive parent is found as well.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    return nullptr;
}

// Component conveniences that forward to the object.
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> void Component::GetComponentsInChildren(std::vector<T*>& out, bool inc) const { gameObject_->GetComponentsInChildren<T>(out, inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    std::vector<T*> out;
    gameObject_->GetComponentsInChildren<T>(out, inc);
    return out;
}

} // namespace ef
