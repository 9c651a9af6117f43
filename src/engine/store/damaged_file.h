#pragma once
// A damaged SQLite file moved aside, so a fresh one can start at its path while the old one is
// kept for a look.
#include <string>

namespace engine {

// Now, UTC, as copies kept beside a store are named: "YYYYMMDD-HHMMSS".
std::string copyStamp();

// Renames `path` to "<path>.damaged-YYYYMMDD-HHMMSS" (UTC; "-N" added when that name is taken),
// with its journal, and drops its shared-memory file. False, with `failure`, when it cannot.
bool moveDamagedFileAside(const std::string& path, std::string* movedTo, std::string* failure);

}  // namespace engine
