#include "app/game_types.h"

#include "engine/engine_types.h"
#include "engine/registry/registry.h"

namespace platform {
void registerPlatformTypes(engine::Registry&);
}
namespace services {
void registerServicesTypes(engine::Registry&);
}
namespace ads {
void registerAdsTypes(engine::Registry&);
}
namespace progress {
void registerProgressTypes(engine::Registry&);
}
namespace story {
void registerStoryTypes(engine::Registry&);
}
namespace puzzle {
void registerPuzzleTypes(engine::Registry&);
}

namespace app {

void registerGameTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::registerEngineTypes();
  auto& registry = engine::Registry::global();
  platform::registerPlatformTypes(registry);
  services::registerServicesTypes(registry);
  ads::registerAdsTypes(registry);
  progress::registerProgressTypes(registry);
  story::registerStoryTypes(registry);
  puzzle::registerPuzzleTypes(registry);
}

}  // namespace app
