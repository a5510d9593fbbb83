#pragma once
// Where swallowed errors go: the development log and the crash reporter's table in analytics.db.
#include <string_view>

void ReportCrash(std::string_view message);

// Makes the frame loop turn an exception into a crash report (analytics.db and log.txt), the error
// screen, and exit status 2, instead of ending the process unreported.
void InstallFrameErrorHandler();
