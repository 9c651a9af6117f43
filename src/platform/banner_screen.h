#pragma once
// The device's screen as the ad networks' banner views use it: each live view the networks say
// is on screen is drawn over the game as a persistent overlay (template "BannerAd") at its place
// and size, so the renderer, the UI hit test and the play scripts all see the same banner. A tap
// on the view's body is a click, which opens the advertiser's page: the app loses focus for
// "ad.clickAway" seconds of real time (or until it regains it sooner). A collapsible view opens
// expanded, with a control that folds it.
//
// Sizes are density-independent pixels (dp); the screen's short side counts as kShortSideDp dp,
// as on a phone held either way.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/ui/layout.h"

namespace platform {

enum class BannerPlace {
  TopLeft,
  TopCenter,
  TopRight,
  CenterLeft,
  Center,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};
// "top-center", "bottom-right"...
const char* placeName(BannerPlace place);
bool atTop(BannerPlace place);
bool atBottom(BannerPlace place);

struct BannerSize {
  float width = 320, height = 50;  // dp
  bool operator==(const BannerSize&) const = default;
};

// How far a UI box must move (screen pixels, y down) to come clear of `banner`: down below a
// banner at the top, up above one at the bottom, with a small gap; 0 when it is clear already or
// the banner is at neither edge.
float clearOf(const engine::ui::Rect& box, const engine::ui::Rect& banner, BannerPlace place,
              engine::Vec2 screen);

// Where a UI box goes to come clear of a large banner at a side of the screen: into the safe part
// of the screen beside it, centred there across, shrunk (never grown) to fit. `scale` 1 and
// `move` 0 when the box is clear already.
struct Beside {
  engine::Vec2 move{0.0f};  // of the box's centre, screen pixels (y down)
  float scale = 1;
};
Beside besideOf(const engine::ui::Rect& box, const engine::ui::Rect& banner, engine::Vec2 screen);

class BannerScreen : public engine::System {
 public:
  static constexpr float kShortSideDp = 411;
  // The overlay's canvas draws over the game's canvases below this and under full-screen ads.
  static constexpr int kSortingOrder = 900;
  // The share of the screen's height an expanded collapsible view takes.
  static constexpr float kExpandedShare = 0.45f;

  struct View {
    std::string network, format, unit;  // format: "Banner" or "MREC"
    BannerPlace place = BannerPlace::TopCenter;
    BannerSize size;
    std::optional<engine::Color> background;  // none: the ad's own
    std::string collapsible;  // "top" or "bottom": opens expanded; empty: not collapsible
    std::function<void()> clicked;
    std::function<void()> returned;  // the player is back from the page a click opened
  };
  struct Shown {
    int id = 0;
    View view;
    bool expanded = false;
    engine::ui::Rect rect;  // screen pixels
  };

  explicit BannerScreen(engine::Engine& engine);
  ~BannerScreen() override;

  // Puts the view on screen; the id removes it.
  int show(View view);
  void remove(int id);
  bool showing(int id) const { return shown_.count(id) != 0; }
  // Folds an expanded collapsible view to its size.
  void collapse(int id);
  // Every view on screen, in the order they came.
  std::vector<Shown> onScreen() const;
  // Where the standard banners on screen sit at their own size (a collapsible one folded): what
  // the game's layout keeps clear of.
  std::vector<std::pair<engine::ui::Rect, BannerPlace>> standardBanners() const;
  // Where the large banners (MRECs) on screen sit.
  std::vector<engine::ui::Rect> largeBanners() const;
  // Screen pixels per dp on the current screen.
  float pixelsPerDp() const;
  // The screen's width in dp: what a full-width (adaptive) view spans.
  float screenWidthDp() const;
  // Where a view of this size sits on a screen of `screen` pixels.
  static engine::ui::Rect placeOn(engine::Vec2 screen, BannerPlace place, BannerSize size);

  void beginFrame() override;

 private:
  struct Live {
    View view;
    bool expanded = false;
    engine::Ref<engine::GameObject> overlay;
    int clickListener = 0, collapseListener = 0;
  };
  engine::ui::Rect rectOf(const Live& live) const;
  void build(int id, Live& live);
  void place(Live& live);

  void clicked(int id);

  engine::Engine& engine_;
  std::map<int, Live> shown_;
  std::vector<std::function<void()>> awayFrom_;  // views whose page the player is on
  double backAt_ = 0;
  int nextId_ = 1;
  engine::Vec2 placedFor_{0.0f};
};

}  // namespace platform
