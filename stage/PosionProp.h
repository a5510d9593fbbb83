#pragma once
// The healing potion: heals the hero by healFigure when it arrives.
#include "stage/Prop.h"

class PosionProp : public Prop {
public:
    float healFigure = 0;

    void GetItemEvent() override;
};
