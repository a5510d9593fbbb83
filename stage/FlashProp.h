#pragma once
// The flash item: sets off its blast at the hero; the blast's animation kills every normal monster.
#include "app/UpdateInterfaces.h"
#include "stage/Prop.h"

class FlashProp : public Prop, public IObjectable {
public:
    // The blast's pool key is this item's key followed by "Effect".
    static constexpr const char* EFFECT_SUFFIX = "Effect";

    void GetItemEvent() override;
};
