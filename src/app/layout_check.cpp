#include "app/layout_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "ads/banners.h"
#include "app/font_metrics.h"
#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace app {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::ui::LayoutBox;
using engine::ui::Rect;

// The renderer's floor when it shrinks a text that does not fit.
constexpr int kSmallestPixels = 10;
// Less than this is rounding, not a fault.
constexpr float kSlack = 1.0f;

struct Node {
  GameObject* object = nullptr;
  int parent = -1;
  int depth = 0;
  Rect rect;
  Vec2 scale{1.0f};  // pixels per canvas unit
};

std::string px(float value) { return std::to_string(static_cast<int>(std::lround(value))) + " px"; }

std::string shortText(const std::string& text) {
  std::string shown = text.size() > 40 ? text.substr(0, 37) + "..." : text;
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  return "\"" + shown + "\"";
}

Rect intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.w <= outer.x + outer.w + kSlack &&
         inner.y + inner.h <= outer.y + outer.h + kSlack;
}

// How far `point` lies outside a box with rounded corners of `radius` (0 inside).
float outsideRounded(Vec2 point, const Rect& box, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(box.w, box.h) * 0.5f);
  const float cx = std::clamp(point.x, box.x + radius, box.x + box.w - radius);
  const float cy = std::clamp(point.y, box.y + radius, box.y + box.h - radius);
  return std::max(0.0f, std::hypot(point.x - cx, point.y - cy) - radius);
}

template <class T>
T* enabledComponent(const GameObject& object) {
  for (T* c : object.getComponents<T>())
    if (c->enabled()) return c;
  return nullptr;
}

// The image that draws a box (a panel, a button, a pill): no icon, not see-through.
const engine::ui::Image* boxImage(const GameObject& object) {
  const auto* image = enabledComponent<engine::ui::Image>(object);
  return image && image->icon.empty() && image->color.a > 0.0f ? image : nullptr;
}

class Checker {
 public:
  Checker(const std::string& file, FontMetrics& fonts, const LayoutCheckOptions& options)
      : file_(file), fonts_(fonts), options_(options) {}

  void checkTree(GameObject& top, bool ownCanvas) {
    checkScreens(top, ownCanvas);
    checkButtons(top, ownCanvas);
    // The parked controls at their places on the screen, restored afterwards.
    std::vector<std::pair<engine::ui::RectTransform*, Vec2>> parked;
    for (const SlideIn& slide : options_.slides)
      if (auto* rect = findRect(top, slide.path)) {
        parked.emplace_back(rect, rect->anchoredPosition);
        rect->anchoredPosition = slide.shown;
      }
    if (parked.empty()) return;
    checkScreens(top, ownCanvas);
    for (auto& [rect, position] : parked) rect->anchoredPosition = position;
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& [key, fault] : faults_) out.push_back(fault.text);
    return out;
  }

 private:
  struct Fault {
    float severity = 0;
    std::string text;
  };

  static engine::ui::RectTransform* findRect(GameObject& object, const std::string& path) {
    if (object.path() == path) return object.getComponent<engine::ui::RectTransform>();
    for (engine::Transform* child : object.transform().children())
      if (auto* found = findRect(child->gameObject(), path)) return found;
    return nullptr;
  }

  void checkScreens(GameObject& top, bool ownCanvas) {
    const auto* canvas = ownCanvas ? top.getComponent<engine::ui::Canvas>() : nullptr;
    const Vec2 reference = canvas ? canvas->referenceResolution : Vec2(1920.0f, 1080.0f);
    std::vector<ScreenSize> screens{{static_cast<int>(reference.x), static_cast<int>(reference.y)}};
    for (const ScreenSize& s : options_.screens)
      if (s.width != screens[0].width || s.height != screens[0].height) screens.push_back(s);
    for (const ScreenSize& screen : screens) {
      const Vec2 size(static_cast<float>(screen.width), static_cast<float>(screen.height));
      LayoutBox box;
      box.screenHeight = size.y;
      engine::ui::Canvas referenceCanvas;  // a canvas-less template sits in a reference canvas
      referenceCanvas.referenceResolution = reference;
      box.pixelsPerUnit = (canvas ? canvas : &referenceCanvas)->scaleFactorFor(size);
      box.size = size / box.pixelsPerUnit;
      nodes_.clear();
      collect(top, ownCanvas ? box : engine::ui::childBox(box, top), -1, 0);
      screenName_ = screenName(screen);
      screen_ = size;
      checkTexts();
      checkControls(ownCanvas);
      if (canvas && canvas->sortingOrder < platform::BannerScreen::kSortingOrder) {
        // The banner draws over every canvas below its own; the game asks for the standard
        // banner at the top wherever it shows one, and it stays up across scenes.
        const Rect banner = platform::BannerScreen::placeOn(size, platform::BannerPlace::TopCenter,
                                                            platform::BannerSize{});
        // ...and the large one at the bottom right with the panels it comes with.
        const Rect large = platform::BannerScreen::placeOn(size, platform::BannerPlace::BottomRight,
                                                           platform::BannerSize{300, 250});
        clearOfBanner(banner);
        screenName_ += " with the banner";
        checkUnderBanner(banner, -1);
        for (int panel : besideLargeBanner(large)) checkUnderBanner(large, panel);
        checkTexts();
        checkControls(ownCanvas);
      }
    }
  }

  void collect(GameObject& object, const LayoutBox& box, int parent, int depth) {
    nodes_.push_back(Node{&object, parent, depth, box.screen(), box.screenScale()});
    const int me = static_cast<int>(nodes_.size()) - 1;
    for (engine::Transform* child : object.transform().children())
      collect(child->gameObject(), engine::ui::childBox(box, child->gameObject()), me, depth + 1);
  }

  // Moves each object that keeps clear of banners, with what it holds, as BannerInset does.
  void clearOfBanner(const Rect& banner) {
    const std::vector<std::pair<Rect, platform::BannerPlace>> banners{
        {banner, platform::BannerPlace::TopCenter}};
    for (size_t i = 0; i < nodes_.size(); ++i) {
      if (!enabledComponent<ads::BannerInset>(*nodes_[i].object)) continue;
      const float shift = ads::BannerInset::shiftFor(nodes_[i].rect, banners, screen_);
      if (shift == 0) continue;
      nodes_[i].rect.y += shift;
      for (size_t k = i + 1; k < nodes_.size() && nodes_[k].depth > nodes_[i].depth; ++k)
        nodes_[k].rect.y += shift;
    }
  }

  // Moves each panel shown with the large banner beside it, as BannerInset does; those panels.
  std::vector<int> besideLargeBanner(const Rect& large) {
    std::vector<int> panels;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const auto* inset = enabledComponent<ads::BannerInset>(*nodes_[i].object);
      if (!inset || !inset->largeBanner) continue;
      panels.push_back(static_cast<int>(i));
      const platform::Beside beside = platform::besideOf(nodes_[i].rect, large, screen_);
      const Vec2 from = nodes_[i].rect.center(), to = from + beside.move;
      for (size_t k = i; k < nodes_.size() && (k == i || nodes_[k].depth > nodes_[i].depth); ++k) {
        Rect& r = nodes_[k].rect;
        const Vec2 corner = to + (Vec2(r.x, r.y) - from) * beside.scale;
        r = Rect{corner.x, corner.y, r.w * beside.scale, r.h * beside.scale};
        nodes_[k].scale *= beside.scale;
      }
    }
    return panels;
  }

  // A control under a banner cannot be reached: the banner takes the tap. (A title under it is
  // only decoration the ad covers.) `within`: only the controls of that node's subtree.
  void checkUnderBanner(const Rect& banner, int within) {
    for (int c : controls()) {
      if (within >= 0 && c != within && !isAncestor(within, c)) continue;
      const Node& node = nodes_[c];
      const Rect over = intersection(node.rect, banner);
      // A backdrop that holds the banner's whole place is under it by design.
      if (over.w <= kSlack || over.h <= kSlack || inside(banner, node.rect)) continue;
      report("banner " + node.object->path(), *node.object,
             over.w * over.h / (screen_.x * screen_.y),
             "the control lies under the banner by " + px(over.w) + " x " + px(over.h) +
                 " (a BannerInset moves it clear)");
    }
  }

  void report(const std::string& key, const GameObject& object, float severity,
              const std::string& what) {
    const std::string text = file_ + ": " + object.path() + ": " + what + " at " + screenName_;
    auto [it, added] = faults_.try_emplace(key, Fault{severity, text});
    // The first screen (the reference) is named unless another is clearly worse.
    if (!added && severity > it->second.severity * 1.05f) it->second = Fault{severity, text};
  }

  bool isAncestor(int ancestor, int node) const {
    for (int at = nodes_[node].parent; at >= 0; at = nodes_[at].parent)
      if (at == ancestor) return true;
    return false;
  }

  // Every object from the two's common parent down to each of them is active in the data, and
  // neither is under a backdrop of the other's (a popup open over a panel takes every tap).
  bool shownTogether(int a, int b) const {
    int x = a, y = b;
    while (nodes_[x].depth > nodes_[y].depth) x = nodes_[x].parent;
    while (nodes_[y].depth > nodes_[x].depth) y = nodes_[y].parent;
    int belowX = -1, belowY = -1;  // the common parent's children on the two ways down
    while (x != y) {
      belowX = x;
      belowY = y;
      x = nodes_[x].parent;
      y = nodes_[y].parent;
    }
    for (int at : {a, b})
      for (; at != x; at = nodes_[at].parent)
        if (!nodes_[at].object->activeSelf()) return false;
    if (belowX < 0 || belowY < 0) return true;  // one holds the other
    // The later branch draws over the earlier one.
    const bool bOnTop = belowY > belowX;
    const int top = bOnTop ? b : a, under = bOnTop ? a : b;
    for (int at = top; at >= 0 && at != x; at = nodes_[at].parent) {
      const auto* image = enabledComponent<engine::ui::Image>(*nodes_[at].object);
      if (at != top && image && image->raycastTarget && inside(nodes_[under].rect, nodes_[at].rect))
        return false;
    }
    return true;
  }

  std::vector<int> controls() const {
    std::vector<int> found;
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& n = nodes_[i];
      if (enabledComponent<engine::ui::Selectable>(*n.object) && n.rect.w > 0 && n.rect.h > 0)
        found.push_back(static_cast<int>(i));
    }
    return found;
  }

  void checkTexts() {
    // What a text must not run under or over: controls, and boxes (a coin bar, a panel).
    std::vector<int> coverNodes = controls();
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (boxImage(*nodes_[i].object) && nodes_[i].rect.w > 0 && nodes_[i].rect.h > 0 &&
          !enabledComponent<engine::ui::Selectable>(*nodes_[i].object))
        coverNodes.push_back(static_cast<int>(i));
    for (size_t i = 0; i < nodes_.size(); ++i) {
      const Node& node = nodes_[i];
      const auto* text = enabledComponent<engine::ui::Text>(*node.object);
      if (!text || text->text.empty()) continue;
      const int asked = static_cast<int>(std::lround(text->fontSize * node.scale.y));
      if (asked <= 0) continue;
      const int boxWidth = static_cast<int>(node.rect.w), boxHeight = static_cast<int>(node.rect.h);
      engine::ui::TextBlock block = fonts_.layOut(text->text, text->bold, asked, boxWidth);
      if (!engine::ui::fitsBox(block, boxWidth, boxHeight)) {
        const int oneLine = fonts_.layOut(text->text, text->bold, asked, 0).width;
        std::string what = "the text " + shortText(text->text) + " does not fit its box: at " +
                           px(static_cast<float>(asked)) + " it takes " +
                           std::to_string(block.lines.size()) + " line(s), " +
                           px(static_cast<float>(block.height)) + " tall, and the box is " +
                           px(static_cast<float>(boxHeight)) + " tall";
        const float over = static_cast<float>(block.height) - static_cast<float>(boxHeight);
        if (over > 0) what += " (" + px(over) + " over)";
        if (oneLine > boxWidth)
          what += "; on one line it is " + px(static_cast<float>(oneLine)) + " wide, " +
                  px(static_cast<float>(oneLine - boxWidth)) + " more than the box's " +
                  px(static_cast<float>(boxWidth));
        report("fit " + node.object->path(), *node.object, std::max(over, 1.0f) / screen_.y, what);
        // What the renderer draws instead: the text shrunk until it fits.
        for (int size = asked; size > kSmallestPixels;) {
          size = std::max(kSmallestPixels, size * 88 / 100);
          block = fonts_.layOut(text->text, text->bold, size, boxWidth);
          if (engine::ui::fitsBox(block, boxWidth, boxHeight)) break;
        }
      }
      const Rect drawn = placed(*text, node.rect, block);
      checkInsideBox(static_cast<int>(i), drawn, asked);
      checkIcons(static_cast<int>(i), drawn, asked);
      for (int c : coverNodes) {
        if (c == static_cast<int>(i) || isAncestor(c, static_cast<int>(i)) ||
            !shownTogether(static_cast<int>(i), c))
          continue;
        // A control or box over the whole text is an overlay on purpose (a lock over a level's
        // number, a backdrop); one over a part of it hides a part of what it says.
        // A box keeps the same gap as an icon: a title touching a coin bar reads as one.
        const float gap = enabledComponent<engine::ui::Selectable>(*nodes_[c].object)
                              ? 0.0f
                              : 0.15f * static_cast<float>(asked);
        const Rect around{drawn.x - gap, drawn.y, drawn.w + 2 * gap, drawn.h};
        const Rect over = intersection(around, nodes_[c].rect);
        if (over.w > kSlack && over.h > kSlack && !inside(drawn, nodes_[c].rect))
          report("over " + node.object->path() + " " + nodes_[c].object->path(), *node.object,
                 over.w * over.h / (screen_.x * screen_.y),
                 "its text runs over the " +
                     std::string(enabledComponent<engine::ui::Selectable>(*nodes_[c].object)
                                     ? "control "
                                     : "box ") +
                     nodes_[c].object->path() + " by " + px(over.w) + " x " + px(over.h));
      }
    }
  }

  // An icon in the same box (a coin before a price) keeps a gap of 0.15 of the text's size.
  void checkIcons(int textNode, const Rect& drawn, int pixelSize) {
    const int box = boxOf(textNode);
    const float gap = 0.15f * static_cast<float>(pixelSize);
    const Rect around{drawn.x - gap, drawn.y, drawn.w + 2 * gap, drawn.h};
    for (size_t k = 0; k < nodes_.size(); ++k) {
      const Node& icon = nodes_[k];
      const auto* image = enabledComponent<engine::ui::Image>(*icon.object);
      if (!image || image->icon.empty() || static_cast<int>(k) == textNode ||
          boxOf(static_cast<int>(k)) != box || isAncestor(static_cast<int>(k), textNode) ||
          !shownTogether(textNode, static_cast<int>(k)))
        continue;
      const Rect over = intersection(around, icon.rect);
      if (over.w > kSlack && over.h > kSlack)
        report("icon " + nodes_[textNode].object->path() + " " + icon.object->path(),
               *nodes_[textNode].object, over.w / screen_.x,
               "its text comes " + px(over.w) + " too close to the icon " + icon.object->path() +
                   " (a gap of " + px(gap) + " is needed)");
    }
  }

  static Rect placed(const engine::ui::Text& text, const Rect& box,
                     const engine::ui::TextBlock& block) {
    const int column = static_cast<int>(text.alignment) % 3;
    const int row = static_cast<int>(text.alignment) / 3;
    Rect r{0, 0, static_cast<float>(block.width), static_cast<float>(block.height)};
    r.x = column == 0 ? box.x : column == 1 ? box.x + (box.w - r.w) * 0.5f : box.x + box.w - r.w;
    r.y = row == 0 ? box.y : row == 1 ? box.y + (box.h - r.h) * 0.5f : box.y + box.h - r.h;
    return r;
  }

  // The drawn text keeps a margin inside the (rounded) box it sits on: 0.4 of its size at the
  // sides, 0.1 above and below (the line height already has room).
  int boxOf(int node) const {
    int at = nodes_[node].parent;
    while (at >= 0 && !boxImage(*nodes_[at].object)) at = nodes_[at].parent;
    return at;
  }

  void checkInsideBox(int textNode, const Rect& drawn, int pixelSize) {
    const int at = boxOf(textNode);
    if (at < 0) return;
    const Node& box = nodes_[at];
    const float side = 0.4f * static_cast<float>(pixelSize);
    const float above = 0.1f * static_cast<float>(pixelSize);
    const float radius = boxImage(*box.object)->cornerRadius * std::min(box.scale.x, box.scale.y);
    const Rect inner{box.rect.x + side, box.rect.y + above, box.rect.w - 2 * side,
                     box.rect.h - 2 * above};
    float worst = 0;
    for (const Vec2 corner :
         {Vec2(drawn.x, drawn.y), Vec2(drawn.x + drawn.w, drawn.y),
          Vec2(drawn.x, drawn.y + drawn.h), Vec2(drawn.x + drawn.w, drawn.y + drawn.h)})
      worst = std::max(worst, outsideRounded(corner, inner, std::max(0.0f, radius - above)));
    if (worst > kSlack)
      report("box " + nodes_[textNode].object->path(), *nodes_[textNode].object, worst / screen_.y,
             "its text comes " + px(worst) + " too close to the edge of " + box.object->path() +
                 " (or runs past it): it needs " + px(side) + " at the sides and " + px(above) +
                 " above and below");
  }

  // A canvas-less template is placed by the parent it is put in: no safe area of its own.
  void checkControls(bool placed) {
    const std::vector<int> found = controls();
    const Rect safe = options_.safeArea.on(screen_.x, screen_.y);
    for (size_t k = 0; k < found.size(); ++k) {
      const Node& a = nodes_[found[k]];
      // A backdrop over the screen is no button to reach; one wholly off the screen is parked
      // there until it slides in.
      const Rect onScreen = intersection(a.rect, Rect{0, 0, screen_.x, screen_.y});
      const bool parked = onScreen.w <= 0 || onScreen.h <= 0;
      if (placed && !parked && !inside(safe, a.rect)) {
        const float left = safe.x - a.rect.x, top = safe.y - a.rect.y;
        const float right = a.rect.x + a.rect.w - (safe.x + safe.w);
        const float bottom = a.rect.y + a.rect.h - (safe.y + safe.h);
        std::string sides;
        for (const auto& [over, side] : {std::pair{left, "on the left"},
                                         {top, "at the top"},
                                         {right, "on the right"},
                                         {bottom, "at the bottom"}})
          if (over > kSlack) sides += (sides.empty() ? "" : ", ") + px(over) + " " + side;
        if (!sides.empty())
          report("safe " + a.object->path(), *a.object,
                 std::max({left, top, right, bottom}) / screen_.y,
                 "the control is outside the safe area by " + sides);
      }
      for (size_t m = k + 1; m < found.size(); ++m) {
        const Node& b = nodes_[found[m]];
        const Rect over = intersection(a.rect, b.rect);
        if (over.w <= kSlack || over.h <= kSlack || inside(a.rect, b.rect) ||
            inside(b.rect, a.rect) || !shownTogether(found[k], found[m]))
          continue;
        report(
            "overlap " + a.object->path() + " " + b.object->path(), *a.object,
            over.w * over.h / (screen_.x * screen_.y),
            "the control overlaps " + b.object->path() + " by " + px(over.w) + " x " + px(over.h));
      }
    }
  }

  void checkButtons(GameObject& top, bool ownCanvas) {
    for (auto* button : top.getComponentsInChildren<engine::ui::Button>(true)) {
      const GameObject& object = button->gameObject();
      std::string missing;
      if (button->pressedColor == button->normalColor) missing = "no pressed look";
      if (button->disabledColor == button->normalColor)
        missing += (missing.empty() ? "" : ", ") + std::string("no disabled look");
      // A canvas-less template gets its sound from the canvas it is put in.
      if (ownCanvas && !button->sound() && !button->handlerPlaysSound)
        missing += (missing.empty() ? "" : ", ") + std::string("no click sound");
      if (!missing.empty())
        faults_["looks " + object.path()] =
            Fault{0, file_ + ": " + object.path() + ": the button has " + missing};
    }
  }

  const std::string& file_;
  FontMetrics& fonts_;
  const LayoutCheckOptions& options_;
  std::vector<Node> nodes_;
  std::string screenName_;
  Vec2 screen_{0.0f};
  std::map<std::string, Fault> faults_;
};

void findTrees(GameObject& object, bool top, Checker& checker) {
  if (object.getComponent<engine::ui::Canvas>()) {
    checker.checkTree(object, true);
    return;
  }
  if (top && object.getComponent<engine::ui::RectTransform>()) {
    checker.checkTree(object, false);
    return;
  }
  for (engine::Transform* child : object.transform().children())
    findTrees(child->gameObject(), false, checker);
}

}  // namespace

std::string screenName(const ScreenSize& screen) {
  const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
  if (screen.width <= 0 || screen.height <= 0) return size;
  // Phones are sold by shapes that are no small fraction (19.5:9): name those the same way.
  const double ratio = static_cast<double>(screen.width) / screen.height;
  for (const char* shape : {"16:9", "4:3", "19.5:9", "16:10", "18:9", "20:9", "21:9", "3:2"}) {
    const std::string s = shape;
    const size_t colon = s.find(':');
    const double w = std::stod(s.substr(0, colon)), h = std::stod(s.substr(colon + 1));
    if (std::abs(ratio - w / h) < 0.01) return size + " (" + s + ")";
  }
  const int d = std::gcd(screen.width, screen.height);
  return size + " (" + std::to_string(screen.width / d) + ":" + std::to_string(screen.height / d) +
         ")";
}

std::vector<std::string> checkLayout(const std::vector<GameObject*>& roots, const std::string& file,
                                     FontMetrics& fonts, const LayoutCheckOptions& options) {
  Checker checker(file, fonts, options);
  for (GameObject* root : roots)
    if (root) findTrees(*root, true, checker);
  return checker.lines();
}

}  // namespace app
