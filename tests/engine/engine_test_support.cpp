/*
 * Puts Mood and Recorder into the global registry under the names given here, with Mood entered
 * before the component whose mood field has that type.
 */
#include "engine_test_support.h"

#include "engine/registry/type_builder.h"

namespace engine::testing {

void registerTestTypes() {
  static bool done = false;
  // Every TestEngine constructor calls this, so a second engine in the same process must not
  // register again.
  if (done) return;
  done = true;
  Registry::global().enumeration<Mood>("Mood", {{"Calm", Mood::Calm}, {"Playful", Mood::Playful}});
  Registry::global()
      .component<Recorder>("Recorder")
      .field("mood", &Recorder::mood)
      .field("label", &Recorder::label)
      .field("count", &Recorder::count)
      .field("onPoke", &Recorder::onPoke)
      .field("buddy", &Recorder::buddy)
      .op("Poke", &Recorder::Poke)
      .op("Add", &Recorder::Add)
      .op("Say", &Recorder::Say)
      .op("Toggle", &Recorder::Toggle);
}

}  // namespace engine::testing
