#pragma once
// Marks an object that scenarios place on the field (the breakable field boxes); taking it does nothing.
#include "stage/Prop.h"

class GimmickProp : public Prop {
public:
    void GetItemEvent() override {}
};
