#include "app/QXLog.h"

#include "engine/core/Log.h"

// Development chatter belongs in log.txt, not on the player's console.
void QXLog::DevLog(std::string_view text) { ef::Log::Debug(text); }
void QXLog::Log(std::string_view text) { ef::Log::Info(text); }
void QXLog::Error(std::string_view text) { ef::Log::Error(text); }
