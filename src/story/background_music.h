#pragma once
// The menu music, playing on across scene loads. The first one made survives every load; one
// made later (the menu is visited again) hands its clip and volume to the survivor, so the music
// comes back at the menu's level after a story scene silenced it, and removes itself, so the
// music never doubles.
#include "engine/object/component.h"

namespace Mowl {

class BackgroundMusic : public engine::Component {
 public:
  // The surviving one; null before any was made.
  static BackgroundMusic* instance();

  void onCreated() override;
  void onDestroyed() override;

 private:
  void handOverTo(BackgroundMusic& survivor);
};

}  // namespace Mowl
