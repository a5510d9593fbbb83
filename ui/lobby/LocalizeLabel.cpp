#include "ui/lobby/LocalizeLabel.h"

#include <exception>

#include "data/StringConstants.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/ui/UILabel.h"
#include "ui/UIToolkit.h"

namespace {
ef::Register<LocalizeLabel> reg("LocalizeLabel", [](auto& r) {
    r.template Base<ef::Behaviour>();
    r.Field("textId", &LocalizeLabel::textId);
    r.Field("format", &LocalizeLabel::format);
});
} // namespace

void LocalizeLabel::Refresh() {
    auto* label = GetComponent<ef::UILabel>();
    if (!label || textId <= 0) return;
    std::string text;
    try {
        text = StringConstants::GetString(textId);
    } catch (const std::exception&) {
        return; // no tables yet: the template's text stays
    }
    if (text.empty()) return;
    if (!format.empty()) {
        std::string wrapped = format;
        if (auto at = wrapped.find("{0}"); at != std::string::npos) wrapped.replace(at, 3, text);
        text = std::move(wrapped);
    }
    SetLabelText(label, text);
}
