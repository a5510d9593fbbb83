#pragma once
// The single-instance base of every manager. One static slot per manager class; a destroyed
// instance counts as absent, so the next Instance request finds or creates a fresh one.
#include <exception>
#include <string>
#include <typeinfo>

#include "app/CrashReporter.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

template <class T>
class QXSingleton : public ef::Behaviour {
public:
    static T* Instance() {
        if (!HasInstance()) {
            // Adopt an existing scene object of the class before creating one.
            if (T* found = ef::World::Get().FindObjectOfType<T>(true)) slot_ = ef::Handle<T>(found);
            else CreateInstance();
        }
        return slot_.get();
    }

    static void CreateInstance() {
        if (HasInstance()) return;
        try {
            ef::GameObject* go = ef::World::Get().CreateGameObject(std::string(ClassName()) + "_AutoCreated");
            go->AddComponent<T>(); // Awake stores it in the slot
        } catch (const std::exception& e) {
            ReportCrash(std::string(ClassName()) + ".CreateInstance: " + e.what());
        }
    }

    static bool HasInstance() { return static_cast<bool>(slot_); }
    static bool IsInstance() { return HasInstance(); }
    static T* TryGetInstance() { return HasInstance() ? slot_.get() : nullptr; }
    static T* Current() { return slot_.Raw(); }

    // Name used for the auto-created object; managers set it to their class name.
    static const char* ClassName() { return T::kClassName; }

protected:
    virtual void SubclassAwake() {}
    virtual void SubclassStart() {}
    virtual void SubclassOnDestroy() {}
    virtual bool IsDontDestroyOnLoad() { return true; }

    void Awake() override {
        try {
            T* self = static_cast<T*>(this);
            if (HasInstance() && slot_.get() != self) {
                ef::Destroy(gameObject());
                duplicate_ = true;
                return;
            }
            slot_ = ef::Handle<T>(self);
            if (IsDontDestroyOnLoad()) ef::DontDestroyOnLoad(gameObject());
            SubclassAwake();
        } catch (const std::exception& e) {
            ReportCrash(std::string(ClassName()) + ".Awake: " + e.what());
        }
    }

    void Start() override {
        if (duplicate_) return;
        if (HasInstance()) slot_.get()->SubclassStart();
    }

    void OnDestroy() override {
        if (duplicate_) return;
        try {
            if (HasInstance()) SubclassOnDestroy();
        } catch (const std::exception& e) {
            ReportCrash(std::string(ClassName()) + ".OnDestroy: " + e.what());
        }
    }

private:
    static inline ef::Handle<T> slot_;
    bool duplicate_ = false;
};
