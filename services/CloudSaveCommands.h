#pragma once
// The cloud save's command-line tools, run instead of the game on the user data folder:
// `--transfer-code` pushes this folder's progress and prints a new transfer code as the last line;
// `--sign-in CODE` moves the folder to the code's account (its own documents are kept aside) and
// takes that account's progress. Both need a sync service ($EMBERFIELD_SYNC_URL).
#include <string>

namespace CloudSaveCommands {

// Exit status: 0 done, 1 the service refused or cannot be reached, 2 no service configured.
int PrintTransferCode();
int SignIn(const std::string& code);

} // namespace CloudSaveCommands
