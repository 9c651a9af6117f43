#include "progress/set_firebase_defaults.h"

#include "ads/trovix.h"
#include "engine/core/log.h"

namespace progress {

void SetFirebaseDefaults::onFirstFrame() {
  // Neither callback holds this component: they may run after its scene is gone.
  ads::withTrovix([](ads::Trovix& trovix) {
    trovix.setFirebaseRemoteFuntionsForGameLogic(
        [](ads::RemoteDefaults& defaults) {
          engine::debugLog("customRemote");
          defaults.set("Var`", int32_t{1});
          defaults.set("Var1", int32_t{2});
          defaults.set("Var2", int32_t{3});
          defaults.set("Var3", int32_t{4});
          engine::debugLog("customRemote End");
        },
        [] { engine::debugLog("fetchRemoteValues"); });
  });
}

}  // namespace progress
