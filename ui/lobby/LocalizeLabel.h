#pragma once
// Keeps the label of its object in the current language. It shows text `textId` (its "{0}",
// "{1}"... filled from `args`, the result put into `format`'s "{0}" when a format is set) when it is
// enabled and again whenever the language changes (StringConstants::OnChangedLanguage), so every
// label on screen switches at once. Templates put one on their captions; screens bind the labels
// they fill from the tables with Show(). A label whose text a screen has set otherwise since is
// left alone. An id without text (or no tables yet) keeps the label's own text.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace ef {
class UILabel;
}

class LocalizeLabel : public ef::Behaviour {
public:
    int textId = 0;
    std::string format;
    std::vector<std::string> args;

    // Shows text `textId` on `label` now and keeps it in the current language (adds a
    // LocalizeLabel to the label's object when it has none). Nothing without a label.
    static void Show(ef::UILabel* label, int textId, std::initializer_list<std::string> args = {}, std::string_view format = {});

    // Applies the text now.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnChangedLanguage() { Refresh(); }
    std::string shown_;      // what this put on the label last
    bool hasShown_ = false;
    bool boundByScreen_ = false; // set by Show: an id without text empties the label
};
