#pragma once
// The UI manager's and the screens' few touches of the widget toolkit: the UI root, its camera, the
// drawing depth of a screen's panels and label texts.
#include <string_view>

namespace ef {
class GameObject;
class UICamera;
class UILabel;
}

// The scene's UI root object, or null.
ef::GameObject* FindUiRoot();
// Makes a freshly created object a UI root (with its camera).
void PrepareUiRoot(ef::GameObject* root);
// The camera that draws the UI below `root`, or null.
ef::UICamera* FindUiCamera(ef::GameObject* root);
// Raises the drawing depth of the screen's panels by `delta` (of its widgets where it has no panel).
void RaiseScreenDepth(ef::GameObject* screen, int delta);
// Sets a label's text when it differs (nothing without a label).
void SetLabelText(ef::UILabel* label, std::string_view text);
