#pragma once
// The freeze item: shows the time-stop popup and holds every monster still for freezeTime seconds.
#include "app/UpdateInterfaces.h"
#include "stage/Prop.h"

class FreezeProp : public Prop, public IObjectable {
public:
    float freezeTime = 0;

    void GetItemEvent() override;
};
