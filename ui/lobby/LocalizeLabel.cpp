/*
 * Binds a label to a text id and redraws it on a language change. Show and OnEnable both end in
 * Refresh, which looks the text up, fills in the arguments, wraps the result in the format and
 * remembers what the label then holds. That remembered text is how a later Refresh notices that
 * other code has written to the label, and it then gives the binding up.
 */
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

// "{0}", "{1}"... of `text` replaced by the arguments.
void FillArgs(std::string& text, const std::vector<std::string>& args) {
    // For example "{0} / {1}" with "3" and "12" becomes "3 / 12". The search resumes behind the
    // inserted text, so an argument that contains its own mark cannot loop forever.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + args[i].size()))
            text.replace(at, mark.size(), args[i]);
    }
}
} // namespace

void LocalizeLabel::Show(ef::UILabel* label, int textId, std::initializer_list<std::string> args, std::string_view format) {
    if (!label) return;
    auto* loc = label->GetComponent<LocalizeLabel>();
    if (!loc) loc = label->gameObject()->AddComponent<LocalizeLabel>();
    loc->textId = textId;
    loc->args.assign(args);
    loc->format = std::string(format);
    // Forgets the previous text; otherwise Refresh would take whatever the label holds now for
    // another writer's text and drop the new binding.
    loc->hasShown_ = false;
    loc->boundByScreen_ = true;
    loc->Refresh();
}

void LocalizeLabel::OnEnable() {
    StringConstants::OnChangedLanguage.Add(this, &LocalizeLabel::OnChangedLanguage);
    Refresh();
}

void LocalizeLabel::OnDisable() { StringConstants::OnChangedLanguage.Remove(this, &LocalizeLabel::OnChangedLanguage); }

void LocalizeLabel::Refresh() {
    auto* label = GetComponent<ef::UILabel>();
    if (!label || textId <= 0) return;
    if (hasShown_ && label->text() != shown_) {
        // Id 0 makes each later Refresh return early, until Show binds the label again.
        textId = 0; // the screen has put another text here since: it is no longer ours to redraw
        return;
    }
    std::string text;
    try {
        text = StringConstants::GetString(textId);
    } catch (const std::exception&) {
        return; // no tables yet: the template's text stays
    }
    // A template caption keeps its own text when the id has none, while a label bound by Show goes
    // on and is emptied.
    if (text.empty() && !boundByScreen_) return;
    FillArgs(text, args);
    if (!format.empty()) {
        std::string wrapped = format;
        // Only the first "{0}" is replaced; a format without one is shown as it stands.
        if (auto at = wrapped.find("{0}"); at != std::string::npos) wrapped.replace(at, 3, text);
        text = std::move(wrapped);
    }
    SetLabelText(label, text);
    // Read back from the label, so the next comparison is against what the label really reports.
    shown_ = label->text();
    hasShown_ = true;
}
