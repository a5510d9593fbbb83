/*
 * Ties an object's life and activity to its components and its subtree. The constructor registers
 * it with the World, Attach gives a component its owner and type info before any callback, and
 * SetActive pushes a change down through the children. While the World is constructing,
 * OnActiveChanged is held back; ActivateSubtree delivers it once the subtree is built.
 */
#include "engine/core/GameObject.h"

#include <typeinfo>

#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace ef {

GameObject::GameObject(std::string n) : name(std::move(n)), transform_(this) {
    transform_.gameObject_ = this;
    World::Get().Register(this);
}

GameObject::~GameObject() {
    // Children are deleted by the world before their parent; components go with us.
    for (auto& c : components_) c->MarkDead();
    transform_.MarkDead();
    // By now the transform and all components are marked dead, so a Handle read in one component's
    // destructor already answers null for the others.
    components_.clear();
}

bool GameObject::dontDestroyOnLoad() const {
    return const_cast<Transform&>(transform_).root()->gameObject()->keepOnLoad_;
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    if (!raw->typeInfo) raw->typeInfo = TypeRegistry::Get().Find(std::type_index(typeid(*raw)));
    components_.push_back(std::move(component));
    StructureVersion::Bump();
    raw->OnAttached();
    // On an inactive object the new component hears nothing yet; UpdateActiveInHierarchy tells it
    // when the object turns active.
    if (!World::Get().constructing && activeInHierarchy_ && !destroyRequested_) raw->OnActiveChanged(true);
    return raw;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    StructureVersion::Bump();
    Transform* p = transform_.parent();
    UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // Setting activeSelf_ under an inactive parent leaves this false, equal to the old value, so
    // the early return spares the whole subtree.
    const bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!World::Get().constructing && !destroyRequested_) {
        // Index loop: a callback may add components to this object.
        for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->OnActiveChanged(now);
    }
    // Children copy: callbacks may reparent.
    const auto& kids = transform_.children();
    for (std::size_t i = 0; i < kids.size(); ++i) kids[i]->gameObject()->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::ActivateSubtree(GameObject* root) {
    if (!IsValid(root) || !root->activeInHierarchy_ || root->destroyRequested_) return;
    for (std::size_t i = 0; i < root->components_.size(); ++i) root->components_[i]->OnActiveChanged(true);
    const auto& kids = root->transform_.children();
    for (std::size_t i = 0; i < kids.size(); ++i) ActivateSubtree(kids[i]->gameObject());
}

bool GameObject::SendMessage(std::string_view method, const MethodArg* arg) {
    bool any = false;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // A component marked dead can still be in the list, for example after an earlier
        // receiver's callback.
        if (!c->IsAlive()) continue;
        if (InvokeMethod(c, method, arg)) any = true;
    }
    return any;
}

} // namespace ef
