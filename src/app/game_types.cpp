/*
 * Fills the global registry with the engine's types and then each game module's, on the first call
 * only.
 */
#include "app/game_types.h"

#include "ads/ads_types.h"
#include "app/story_verify_walkthrough.h"
#include "engine/engine_types.h"
#include "engine/registry/registry.h"
#include "platform/platform_types.h"
#include "progress/progress_types.h"
#include "puzzle/puzzle_types.h"
#include "services/services_types.h"
#include "story/story_types.h"

namespace app {

void registerGameTypes() {
  // Both prepareLaunch() and the Game constructor call this, so whichever comes second must find
  // the work done and register nothing twice.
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
  registerWalkthroughType(registry);  // level data only the story verifier reads
}

}  // namespace app
