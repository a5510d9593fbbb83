#include "app/QXLog.h"

#include "engine/core/Log.h"

void QXLog::DevLog(std::string_view text) { ef::Log::Info(text); }
void QXLog::Log(std::string_view text) { ef::Log::Info(text); }
void QXLog::Error(std::string_view text) { ef::Log::Error(text); }
