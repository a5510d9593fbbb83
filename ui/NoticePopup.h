#pragma once
// A plain notice: a message and an OK button that closes it. The registered screens that no part
// of the game opens yet ("BuyTriatsPopup", "InGameResultContinuePopup", "InGameResultHomePopup",
// "DragonEffectPopup") are notices, so every registry name has a screen to show.
#include <memory>

#include "ui/UIBase.h"

namespace ef {
class UILabel;
}

class NoticePopup : public UIBase {
public:
    ef::UILabel* message_label = nullptr;
};
