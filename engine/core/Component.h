#pragma once
// Components live on a GameObject; Behaviours add the lifecycle and the frame callbacks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace ef {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct TypeInfo;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Registered type of this component (set when created through the registry or AddComponent).
    const TypeInfo* typeInfo = nullptr;

protected:
    // Called by the GameObject when the component is attached / the object's activity changes.
    virtual void OnAttached() {}
    virtual void OnActiveChanged(bool activeInHierarchy) {}
    virtual void OnBeforeDestroy() {}

private:
    GameObject* gameObject_ = nullptr;
    friend class GameObject;
    friend class World;
};

// The lifecycle: Awake once on first activation, OnEnable/OnDisable on every change,
// Start once before the first Update after the first enable, OnDestroy at destruction.
class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void set_enabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return running_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

    // The stock versions do nothing and note that they were reached, so that the physics stops
    // delivering that callback to this behaviour (see unusedContacts).
    virtual void OnTriggerEnter2D(Collider2D* other) { unusedContacts_ |= kTriggerEnter; }
    virtual void OnTriggerStay2D(Collider2D* other) { unusedContacts_ |= kTriggerStay; }
    virtual void OnTriggerExit2D(Collider2D* other) { unusedContacts_ |= kTriggerExit; }
    virtual void OnCollisionEnter2D(const Collision2D& collision) { unusedContacts_ |= kCollisionEnter; }
    virtual void OnCollisionStay2D(const Collision2D& collision) { unusedContacts_ |= kCollisionStay; }
    virtual void OnCollisionExit2D(const Collision2D& collision) { unusedContacts_ |= kCollisionExit; }
    enum ContactCallback : std::uint8_t {
        kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4, kCollisionEnter = 8, kCollisionStay = 16, kCollisionExit = 32
    };
    // Contact callbacks found not to be overridden.
    std::uint8_t unusedContacts() const { return unusedContacts_; }

    // Routines run after Update each frame and stop when this behaviour is disabled or destroyed.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

protected:
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnBeforeDestroy() override;

private:
    void Refresh(bool activeInHierarchy);
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;
    bool destroyed_ = false;
    std::uint8_t unusedContacts_ = 0;
    int listIndex_ = -1; // slot in the world's running list
    friend class World;
    friend class GameObject;
};

} // namespace ef
