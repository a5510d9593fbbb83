#pragma once
// The magnet: pulls every gem on the field to the hero, then goes back to its pool.
#include "app/UpdateInterfaces.h"
#include "stage/Prop.h"

class MagnetProp : public Prop, public IObjectable {
public:
    void GetItemEvent() override;
};
