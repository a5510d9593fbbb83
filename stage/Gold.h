#pragma once
// Gold lying on the field: flies to the hero and adds its worth (with the hero's gold bonus) to the
// run's gold.
#include "stage/Prop.h"

class Gold : public Prop {
public:
    float getGold = 0;

    // Tag "Gold": the hero's pickup trigger touched it.
    void GetGold(FieldHero* _player);
    void GetItemEvent() override;
};
