#pragma once
// The device's screen while a full-screen ad plays: one ad at a time, drawn over the game as a
// persistent overlay (template "FullScreenAd") that names its network, format and placement.
// Like a real ad it takes focus from the game, and gives it back when it closes: after
// "ad.duration" seconds of real time, half of that for an ad the player closes early, or when
// its close control is tapped. A tap on the ad's body is a click.
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"

namespace platform {

class PlatformSettings;

class FullScreenAdScreen : public engine::System {
 public:
  struct Presentation {
    std::string network, format, placement;
    bool closesEarly = false;  // the player leaves before the ad completes
    std::function<void()> clicked;
    // `completed`: the ad ran its full length.
    std::function<void(bool completed)> closed;
  };

  explicit FullScreenAdScreen(engine::Engine& engine);
  ~FullScreenAdScreen() override;

  bool busy() const { return showing_; }
  // False (and nothing shown) while another ad is on screen.
  bool present(Presentation presentation);
  // The close control; also what the duration ends in.
  void close();
  // The caption on screen: "NETWORK · FORMAT · PLACEMENT"; empty when none shows.
  std::string caption() const;
  // The overlay object, null while none shows (or the scenes have no overlay template).
  engine::GameObject* overlay() const { return overlay_.get(); }

  void beginFrame() override;

 private:
  bool due() const;
  void build();

  engine::Engine& engine_;
  PlatformSettings& settings_;
  Presentation shown_;
  bool showing_ = false;
  bool completes_ = false;
  double closesAt_ = 0;
  engine::Ref<engine::GameObject> overlay_;
  int closeListener_ = 0, clickListener_ = 0;
};

}  // namespace platform
