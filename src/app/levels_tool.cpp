#include "app/levels_tool.h"

namespace app {

int runLevelsTool(const CommandLine&, std::ostream&, std::ostream& err) {
  err << "pawprint: the level tools are not built yet\n";
  return 1;
}

}  // namespace app
