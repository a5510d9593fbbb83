#pragma once
// Where swallowed errors go: the development log and the crash reporter's table in analytics.db.
#include <string_view>

void ReportCrash(std::string_view message);
