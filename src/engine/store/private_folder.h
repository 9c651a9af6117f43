#pragma once
// Folders that hold a player's files: created owner-only (0700) whatever the umask.
#include <string>
#include <system_error>

namespace engine {

// Creates `dir` and any missing parents owner-only; folders that already exist are left as they
// are. `error` is cleared on success.
void createPrivateFolders(const std::string& dir, std::error_code& error);

}  // namespace engine
