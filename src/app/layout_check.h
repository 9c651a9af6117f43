#pragma once
// The layout check of `pawprint validate`: every UI tree of a scene or template laid out at each
// screen size, as the renderer and the hit test place it. A text must fit its box at its own size
// (measured with the renderer's font) and keep a margin inside the rounded box around it and a gap
// to the icons beside it; two controls shown together must not overlap unless one is inside the
// other, and no control may cover a part of a text it is not part of; every control stays inside
// the safe area; every button has a pressed and a disabled look and a click sound. Objects inactive
// in the data are checked too: a popup is checked with itself, and two things are "shown together"
// when every object from their common parent down to each of them is active in the data.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "platform/safe_area.h"

namespace engine {
class GameObject;
}

namespace app {

class FontMetrics;

struct ScreenSize {
  int width = 0, height = 0;
};

// "1024x768 (4:3)": the size and the shape a player knows it by.
std::string screenName(const ScreenSize& screen);

using platform::SafeArea;

// A control parked off the screen in the data that the game slides in to `shown` (its anchored
// position) while the UI is up.
struct SlideIn {
  std::string path;
  engine::Vec2 shown{0.0f};
};

struct LayoutCheckOptions {
  // Besides each canvas's own reference resolution: monitors and phones at 16:9, tall phones
  // held landscape at 19.5:9, tablets and the desktop window at 4:3.
  std::vector<ScreenSize> screens{{1280, 720}, {2560, 1440}, {2340, 1080}, {1024, 768}};
  SafeArea safeArea;
  // Checked a second time with all of these slid in together.
  std::vector<SlideIn> slides;
};

// Faults of the UI below `roots` (objects built from `file`), one line each:
// "<file>: <object path>: <what>, <by how much> at <screen name>". At most one line per fault, at
// the screen where it is worst.
std::vector<std::string> checkLayout(const std::vector<engine::GameObject*>& roots,
                                     const std::string& file, FontMetrics& fonts,
                                     const LayoutCheckOptions& options = {});

}  // namespace app
