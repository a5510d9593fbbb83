#pragma once
// A manager kept for the analytics side; it has no behaviour of its own.
#include "app/QXSingleton.h"

class AppEventSendManager : public QXSingleton<AppEventSendManager> {
public:
    static constexpr const char* kClassName = "AppEventSendManager";
};
