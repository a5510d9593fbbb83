#pragma once
// What scheduled and pooled objects implement.
#include <string>

// Called once per frame by UpdateManager while registered.
class IUpdateable {
public:
    virtual void MainUpdate(float deltaTime) = 0;

protected:
    IUpdateable() = default;
    IUpdateable(const IUpdateable&) = default;
    IUpdateable& operator=(const IUpdateable&) = default;
    // A destroyed object drops out of the scheduler's lists (its entries read as empty).
    virtual ~IUpdateable();
};

// Called once per physics step through UpdateManager::OnFixedUpdate.
class IFixedUpdateable {
public:
    virtual void MainFixedUpdata() = 0;

protected:
    IFixedUpdateable() = default;
    IFixedUpdateable(const IFixedUpdateable&) = default;
    IFixedUpdateable& operator=(const IFixedUpdateable&) = default;
    virtual ~IFixedUpdateable();
};

// Resets an object for (re)use: pools call it when they hand a copy out, the UI manager before it
// activates a screen.
class IInitialization {
public:
    virtual void Init() = 0;
    virtual ~IInitialization() = default;
};

// The pool key a copy was taken from; the pool writes it, the object returns itself with it.
class IObjectable {
public:
    std::string ObjectID;
    virtual ~IObjectable() = default;
};

// Reacts to the hero touching it (objects tagged "Box").
class ITriggerEnter {
public:
    virtual void TriggerEvent() = 0;
    virtual ~ITriggerEnter() = default;
};
