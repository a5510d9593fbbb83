#pragma once
// The second scheduler: two static multicast lists, one called every frame and one every physics
// step. Actors, sprite animations and spirit bullets join them while they are enabled and leave them
// when disabled; nothing here clears them.
#include "app/Multicast.h"
#include "app/QXSingleton.h"

class SubUpdateManager : public QXSingleton<SubUpdateManager> {
public:
    static constexpr const char* kClassName = "SubUpdateManager";

    static inline Multicast<> OnUpdate;
    static inline Multicast<> OnFixedUpdate;

    void Init() { isInit = true; }
    bool IsInit() const { return isInit; }

    void Update() override;
    void FixedUpdate() override;

private:
    bool isInit = false;
};
