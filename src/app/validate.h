#pragma once
#include <ostream>
#include <string>

namespace app {

// Checks every scene, template and asset file of `scenesFolder` and the level and tutorial data
// the assets name; prints each fault and returns the number of faults.
int validateScenes(const std::string& scenesFolder, std::ostream& out);

}  // namespace app
