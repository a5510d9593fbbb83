#pragma once
// Puts a localised text on the label of its object when it is enabled: the text of `textId` in
// the current language, or the template's own text when the id has no text (or the tables are not
// loaded yet). `format` may wrap it ("{0}!").
#include <string>

#include "engine/core/Component.h"

class LocalizeLabel : public ef::Behaviour {
public:
    int textId = 0;
    std::string format;

    // Applies the text now.
    void Refresh();

    void OnEnable() override { Refresh(); }
};
