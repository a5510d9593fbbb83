#pragma once
// Marks its scene object to survive scene changes.
#include "engine/core/Component.h"

class DontDestroyTag : public ef::Behaviour {
public:
    void Awake() override;
};
