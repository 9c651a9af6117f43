/*
 * Keeps the ad networks' live views in a map by id and draws each through an overlay object when
 * the scene has the template. show stores the view, builds its overlay and returns the id that
 * remove and collapse take; rectOf works out the view's rectangle from the current screen, and
 * place copies it into the overlay. A click takes the app's focus away, and beginFrame gives it
 * back and then tells the clicked views. The free functions clearOf and besideOf tell a layout how
 * to move its boxes out of a banner's way.
 */
#include "platform/banner_screen.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "platform/platform_settings.h"
#include "platform/safe_area.h"

namespace platform {

const char* placeName(BannerPlace place) {
  switch (place) {
    case BannerPlace::TopLeft:
      return "top-left";
    case BannerPlace::TopCenter:
      return "top-center";
    case BannerPlace::TopRight:
      return "top-right";
    case BannerPlace::CenterLeft:
      return "center-left";
    case BannerPlace::Center:
      return "center";
    case BannerPlace::CenterRight:
      return "center-right";
    case BannerPlace::BottomLeft:
      return "bottom-left";
    case BannerPlace::BottomCenter:
      return "bottom-center";
    case BannerPlace::BottomRight:
      return "bottom-right";
  }
  return "";
}

bool atTop(BannerPlace place) {
  return place == BannerPlace::TopLeft || place == BannerPlace::TopCenter ||
         place == BannerPlace::TopRight;
}

bool atBottom(BannerPlace place) {
  return place == BannerPlace::BottomLeft || place == BannerPlace::BottomCenter ||
         place == BannerPlace::BottomRight;
}

namespace {

// The place as fractions of the screen from its top-left corner.
engine::Vec2 anchorOf(BannerPlace place) {
  // Relies on BannerPlace listing its places row by row, three to a row. BottomCenter is 7: 7 % 3
  // = 1 gives 0.5 across, 7 / 3 = 2 gives 1.0 down.
  const int i = static_cast<int>(place);
  return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}

}  // namespace

// The result is signed, positive for down. On a screen 2000 high the gap is 20: a top banner
// covering 0 to 100 moves a box at y 80 by 100 + 20 - 80 = 40. A bottom banner starting at 1900
// moves a box that ends at 1950 by 1900 - 20 - 1950 = -70.
float clearOf(const engine::ui::Rect& box, const engine::ui::Rect& banner, BannerPlace place,
              engine::Vec2 screen) {
  const float gap = 0.01f * screen.y;
  const bool across = box.x < banner.x + banner.w && box.x + box.w > banner.x;
  // The gap counts up and down but not sideways, as the box is moved vertically; a box standing
  // next to the banner stays put. Edges that just touch do not overlap, so a box already moved by
  // the result needs no further move.
  const bool level = box.y < banner.y + banner.h + gap && box.y + box.h > banner.y - gap;
  if (!across || !level || box.w <= 0 || box.h <= 0) return 0;
  if (atTop(place)) return banner.y + banner.h + gap - box.y;
  if (atBottom(place)) return banner.y - gap - (box.y + box.h);
  return 0;
}

// On a 2000 by 1000 screen without insets, a banner from x 1200 to 2000 leaves 0 to 1190 free
// after the gap of 10. A box 1400 wide centred at 1000 gets scale 1190 / 1400 = 0.85 and moves by
// 595 - 1000 = -405.
Beside besideOf(const engine::ui::Rect& box, const engine::ui::Rect& banner, engine::Vec2 screen) {
  const float gap = 0.01f * screen.y;
  const bool across = box.x < banner.x + banner.w + gap && box.x + box.w > banner.x - gap;
  const bool level = box.y < banner.y + banner.h + gap && box.y + box.h > banner.y - gap;
  if (!across || !level || box.w <= 0 || box.h <= 0) return {};
  const engine::ui::Rect safe = SafeArea{}.on(screen.x, screen.y);
  // The box goes to the side away from the banner's centre. A banner exactly in the middle counts
  // as being on the left, so the box goes right.
  const bool onTheRight = banner.x + banner.w * 0.5f > screen.x * 0.5f;
  const float left = onTheRight ? safe.x : banner.x + banner.w + gap;
  const float right = onTheRight ? banner.x - gap : safe.x + safe.w;
  // No room beside the banner: the box is left as it is, the same answer as for a clear one.
  if (right <= left) return {};
  Beside out;
  out.scale = std::min({1.0f, (right - left) / box.w, safe.h / box.h});
  const float h = box.h * out.scale;
  // The box keeps its own height on the screen unless its scaled edges would leave the safe area.
  // The scale has already fitted h into the safe height, which keeps clamp's lower bound from
  // passing its upper one.
  const float y = std::clamp(box.center().y, safe.y + h * 0.5f, safe.y + safe.h - h * 0.5f);
  out.move = {(left + right) * 0.5f - box.center().x, y - box.center().y};
  return out;
}

BannerScreen::BannerScreen(engine::Engine& engine) : engine_(engine) {}

BannerScreen::~BannerScreen() = default;

// A 1080 by 2400 screen gives 1080 / 411, about 2.63, whichever way it is held. The minimum of one
// pixel keeps the result above zero, since screenWidthDp divides by it.
float BannerScreen::pixelsPerDp() const {
  const engine::Vec2 screen = engine_.input().screenSize;
  return std::max(1.0f, std::min(screen.x, screen.y)) / kShortSideDp;
}

float BannerScreen::screenWidthDp() const { return engine_.input().screenSize.x / pixelsPerDp(); }

// Inside the safe area, as the networks lay their views out.
engine::ui::Rect BannerScreen::placeOn(engine::Vec2 screen, BannerPlace place, BannerSize size) {
  // Must stay the same formula as pixelsPerDp, which cannot be used here because this method is
  // static and takes its own screen size.
  const float perDp = std::max(1.0f, std::min(screen.x, screen.y)) / kShortSideDp;
  const engine::ui::Rect safe = SafeArea{}.on(screen.x, screen.y);
  const float w = std::min(safe.w, size.width * perDp), h = std::min(safe.h, size.height * perDp);
  const engine::Vec2 at = anchorOf(place);
  // The fraction is applied to the space left over, so 0 touches the near edge, 1 the far edge and
  // 0.5 centres: a width of 880 in a safe width of 1080 starts 100 from the safe edge.
  return {safe.x + (safe.w - w) * at.x, safe.y + (safe.h - h) * at.y, w, h};
}

engine::ui::Rect BannerScreen::rectOf(const Live& live) const {
  BannerSize size = live.view.size;
  // An expanded view is at least 411 * 0.45, about 185 dp, high; a view that is already taller
  // keeps its height.
  if (live.expanded) size.height = std::max(size.height, kShortSideDp * kExpandedShare);
  return placeOn(engine_.input().screenSize, live.view.place, size);
}

int BannerScreen::show(View view) {
  // Ids rise from 1 and are not reused, so an id kept after removal finds nothing, and walking the
  // map gives the order of showing.
  const int id = nextId_++;
  Live& live = shown_[id];
  live.view = std::move(view);
  // Set before build, which places the overlay and needs to know whether the view is expanded.
  live.expanded = !live.view.collapsible.empty();
  build(id, live);
  const engine::ui::Rect r = rectOf(live);
  engine::debugLog("Banner on screen: " + live.view.network + " " + live.view.format + " at " +
                   placeName(live.view.place) + ", " + std::to_string(static_cast<int>(r.w)) + "x" +
                   std::to_string(static_cast<int>(r.h)) + " px" +
                   (live.expanded ? ", expanded (collapses " + live.view.collapsible + ")" : ""));
  return id;
}

void BannerScreen::remove(int id) {
  auto found = shown_.find(id);
  if (found == shown_.end()) return;
  // A view may have no overlay; its entry still has to leave the map below.
  if (engine::GameObject* overlay = found->second.overlay.get()) engine_.destroy(overlay);
  engine::debugLog("Banner off screen: " + found->second.view.network + " " +
                   found->second.view.format);
  shown_.erase(found);
}

void BannerScreen::collapse(int id) {
  auto found = shown_.find(id);
  if (found == shown_.end() || !found->second.expanded) return;
  found->second.expanded = false;
  place(found->second);
  engine::debugLog("Banner collapsed: " + found->second.view.network + " " +
                   found->second.view.format);
}

std::vector<BannerScreen::Shown> BannerScreen::onScreen() const {
  std::vector<Shown> out;
  for (const auto& [id, live] : shown_) out.push_back({id, live.view, live.expanded, rectOf(live)});
  return out;
}

std::vector<std::pair<engine::ui::Rect, BannerPlace>> BannerScreen::standardBanners() const {
  std::vector<std::pair<engine::ui::Rect, BannerPlace>> out;
  for (const auto& [id, live] : shown_)
    if (live.view.format == "Banner")
      out.emplace_back(placeOn(engine_.input().screenSize, live.view.place, live.view.size),
                       live.view.place);
  return out;
}

std::vector<engine::ui::Rect> BannerScreen::largeBanners() const {
  std::vector<engine::ui::Rect> out;
  for (const auto& [id, live] : shown_)
    if (live.view.format == "MREC") out.push_back(rectOf(live));
  return out;
}

// The overlay comes from scene data; scenes without its template still hold the view, unseen.
void BannerScreen::build(int id, Live& live) {
  if (!engine_.findTemplate("BannerAd")) return;
  engine::GameObject* overlay = engine_.instantiate("BannerAd");
  if (!overlay) return;
  overlay->name = live.view.format == "MREC" ? "MrecAd" : "BannerAd";
  if (auto* canvas = overlay->getComponent<engine::ui::Canvas>())
    canvas->sortingOrder = kSortingOrder;
  engine_.dontDestroyOnLoad(overlay);
  live.overlay = overlay;
  if (auto* label = overlay->findChild("Banner/Caption"))
    if (auto* text = label->getComponent<engine::ui::Text>())
      text->text = live.view.network + " \xc2\xb7 " + live.view.format;
  if (auto* body = overlay->findChild("Banner"))
    if (auto* button = body->getComponent<engine::ui::Button>())
      live.clickListener = button->onClick.addListener([this, id] { clicked(id); });
  if (auto* fold = overlay->findChild("Banner/Collapse")) {
    if (auto* button = fold->getComponent<engine::ui::Button>())
      live.collapseListener = button->onClick.addListener([this, id] { collapse(id); });
  }
  place(live);
}

// Sets the overlay's box to the view's rectangle, in the overlay canvas's units.
void BannerScreen::place(Live& live) {
  engine::GameObject* overlay = live.overlay.get();
  if (!overlay) return;
  engine::GameObject* body = overlay->findChild("Banner");
  auto* rect = body ? body->getComponent<engine::ui::RectTransform>() : nullptr;
  auto* canvas = overlay->getComponent<engine::ui::Canvas>();
  if (!rect || !canvas) return;
  const engine::ui::Rect r = rectOf(live);
  const engine::Vec2 screen = engine_.input().screenSize;
  const float scale = canvas->scaleFactor();
  // From the screen's bottom-left corner, in canvas units, y up.
  rect->anchorMin = rect->anchorMax = rect->pivot = {0.0f, 0.0f};
  // The rectangle counts y down from the top, the canvas up from the bottom. On a screen 2400
  // high, a view at y 2200 with height 130 has 70 pixels below it, or 35 units at a scale of 2.
  rect->anchoredPosition = {r.x / scale, (screen.y - r.y - r.h) / scale};
  rect->sizeDelta = {r.w / scale, r.h / scale};
  if (auto* fold = body->findChild("Collapse")) {
    fold->setActive(live.expanded);
    if (auto* foldRect = fold->getComponent<engine::ui::RectTransform>()) {
      // Inside the view on its edge away from the screen's, where the view folds to.
      const float y = live.view.collapsible == "bottom" ? 1.0f : 0.0f;
      // Anchor and pivot share the value, which keeps the control within the body. With y up, 1 is
      // the top edge, for a view that folds towards the bottom; other values give the bottom edge.
      foldRect->anchorMin = foldRect->anchorMax = foldRect->pivot = {0.5f, y};
    }
  }
  if (auto* background = body->getComponent<engine::ui::Image>();
      background && live.view.background) {
    background->color = *live.view.background;
    // The caption stays readable on the colour the network was given.
    const engine::Color c = *live.view.background;
    // A weighted brightness in which green counts most: pure red gives 0.299 and turns the caption
    // white, yellow gives 0.886 and leaves the caption's colour alone.
    if (0.299f * c.r + 0.587f * c.g + 0.114f * c.b < 0.5f)
      if (auto* label = body->findChild("Caption"))
        if (auto* text = label->getComponent<engine::ui::Text>()) text->color = {1, 1, 1, 1};
  }
}

void BannerScreen::clicked(int id) {
  auto found = shown_.find(id);
  if (found == shown_.end()) return;
  const View& view = found->second.view;
  engine::debugLog("Banner clicked: " + view.network + " " + view.format +
                   "; the advertiser's page opens");
  if (view.clicked) view.clicked();
  // The callback is copied out of the view, so the player's return is still reported if the view
  // is removed in the meantime.
  if (view.returned) awayFrom_.push_back(view.returned);
  // A click at 100 with a setting of 5 gives 105. Another click before the return sets the time
  // anew for the whole list.
  backAt_ =
      engine_.clock().realSeconds() + engine_.system<PlatformSettings>().getNumber("ad.clickAway");
  engine_.setFocus(false);
}

// A new screen size (a window resized, a phone turned) places every view again.
void BannerScreen::beginFrame() {
  // The time is checked as well as the list, because a clicked view without a returned callback
  // must still get the focus restored.
  if (!awayFrom_.empty() || backAt_ > 0) {
    if (!engine_.hasFocus() && engine_.clock().realSeconds() >= backAt_) engine_.setFocus(true);
    // Also true when the focus came back by other means before backAt_; the views are then told at
    // once.
    if (engine_.hasFocus()) {
      backAt_ = 0;
      // The list is emptied before the calls, so a callback that leads to another click adds to a
      // fresh list and not to the one being walked.
      auto back = std::move(awayFrom_);
      awayFrom_.clear();
      for (auto& returned : back) returned();
    }
  }
  const engine::Vec2 screen = engine_.input().screenSize;
  // placedFor_ starts at zero, so the first frame with a real screen size places the views too.
  if (screen == placedFor_) return;
  placedFor_ = screen;
  for (auto& [id, live] : shown_) place(live);
}

}  // namespace platform
