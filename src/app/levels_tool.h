#pragma once
#include <ostream>

#include "app/command_line.h"

namespace app {

// `pawprint levels verify` and `pawprint levels solve N`: checks of the Animal Jam level
// database. Returns the exit code.
int runLevelsTool(const CommandLine& options, std::ostream& out, std::ostream& err);

}  // namespace app
