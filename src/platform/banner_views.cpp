// The two networks' banner and medium-rectangle views (declared in ad_networks.h).
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "platform/ad_networks.h"
#include "platform/banner_screen.h"
#include "platform/platform_settings.h"

namespace platform {

namespace {

// Reads the pause between an answer and the next request from the network's own setting for the
// format; the callers schedule no refresh for zero or less.
double refreshSeconds(engine::Engine& engine, const std::string& network, AdFormat format) {
  return engine.system<PlatformSettings>().getNumber(network + "." + settingName(format) +
                                                     ".refresh");
}

const char* viewName(AdFormat format) { return format == AdFormat::Mrec ? "MREC" : "Banner"; }

}  // namespace

// ---------------------------------------------------------------- AppLovin MAX

void MaxSdk::createBanner(const std::string& unit, BannerPlace place) {
  createView(AdFormat::Banner, unit, place);
}

void MaxSdk::setBannerExtraParameter(const std::string& unit, const std::string& key,
                                     const std::string& value) {
  // Extras live in the view's entry, so they must be set after createBanner; without an entry the
  // value is dropped. Creating the banner again starts with empty extras.
  auto found = views_.find({AdFormat::Banner, unit});
  if (found != views_.end()) found->second.extras[key] = value;
}

void MaxSdk::setBannerBackgroundColor(const std::string& unit, engine::Color colour) {
  auto found = views_.find({AdFormat::Banner, unit});
  if (found != views_.end()) found->second.background = colour;
}

void MaxSdk::showBanner(const std::string& unit) { showView(AdFormat::Banner, unit); }

void MaxSdk::destroyBanner(const std::string& unit) { destroyView(AdFormat::Banner, unit); }

void MaxSdk::createMRec(const std::string& unit, BannerPlace place) {
  createView(AdFormat::Mrec, unit, place);
}

void MaxSdk::showMRec(const std::string& unit) { showView(AdFormat::Mrec, unit); }

void MaxSdk::destroyMRec(const std::string& unit) { destroyView(AdFormat::Mrec, unit); }

// Returns a copy, empty for an unknown unit, so the result outlives the view.
std::map<std::string, std::string> MaxSdk::bannerExtras(const std::string& unit) const {
  auto found = views_.find({AdFormat::Banner, unit});
  return found == views_.end() ? std::map<std::string, std::string>{} : found->second.extras;
}

void MaxSdk::createView(AdFormat format, const std::string& unit, BannerPlace place) {
  // Creating a unit again replaces it: the old view leaves the screen and its shown, filled and
  // extras state goes with the entry.
  destroyView(format, unit);
  View& view = views_[{format, unit}];
  view.place = place;
  // The counter is shared by all views of the SDK and does not restart when an entry is erased.
  // Answers and refresh timers of an earlier view of the same unit therefore fail the comparison
  // with the new one.
  view.generation = ++generations_;
  loadView(format, unit, view.generation);
}

void MaxSdk::showView(AdFormat format, const std::string& unit) {
  auto found = views_.find({format, unit});
  if (found == views_.end()) {
    engine::logError(std::string("AppLovin MAX: show of a ") + viewName(format) + " for " + unit +
                     " that was never created");
    return;
  }
  // Show and fill may come in either order. The flag is kept here, and whichever comes second puts
  // the view on screen: this method if the ad has arrived, loadView's answer otherwise.
  found->second.shown = true;
  if (found->second.filled) putOnScreen(format, unit, found->second);
}

void MaxSdk::destroyView(AdFormat format, const std::string& unit) {
  auto found = views_.find({format, unit});
  if (found == views_.end()) return;
  // The screen ignores an id it does not hold, so a view that was not on screen needs no special
  // case.
  core_.engine().system<BannerScreen>().remove(found->second.onScreen);
  views_.erase(found);
}

void MaxSdk::putOnScreen(AdFormat format, const std::string& unit, View& view) {
  auto& screen = core_.engine().system<BannerScreen>();
  // A refresh that fills gets here with the view still on screen; the existing overlay stays and
  // no second one is stacked on it.
  if (screen.showing(view.onScreen)) return;
  BannerScreen::View shown;
  shown.network = "AppLovin MAX";
  shown.format = viewName(format);
  shown.unit = unit;
  shown.place = view.place;
  if (format == AdFormat::Mrec) {
    shown.size = {300, 250};
  } else {
    auto adaptive = view.extras.find("adaptive_banner");
    // An adaptive banner spans the screen and takes its height from the short side: 411 * 0.15 =
    // 61.65, rounded to 62 and within 50 to 90. Any other value of the extra leaves the default
    // 320 by 50.
    if (adaptive != view.extras.end() && adaptive->second == "true")
      shown.size = {screen.screenWidthDp(),
                    std::clamp(std::round(BannerScreen::kShortSideDp * 0.15f), 50.0f, 90.0f)};
  }
  shown.background = view.background;
  const AdInfo info = infoFor(format, unit, "");
  // Captures the unit and ad info by value rather than the view, whose entry may be gone when the
  // click is answered.
  shown.clicked = [this, format, unit, info] {
    core_.answer(0, [this, format, unit, info] { events_[format].clicked.call(unit, info); });
  };
  view.onScreen = screen.show(std::move(shown));
}

// One request and its follow-ups. Whether it fills is decided now, the answer comes after the
// format's latency, and a refresh then calls this method again with the same generation. With a
// latency of 1 and a refresh of 30, requests start about 31 seconds apart until the view is
// destroyed or created again.
void MaxSdk::loadView(AdFormat format, const std::string& unit, int generation) {
  ++loadCalls_[format];
  const bool fills = core_.fills(format);
  const AdInfo info = infoFor(format, unit, "");
  core_.onMain(core_.behaviour(format).latency, [this, format, unit, generation, fills, info] {
    // Looked up afresh, since the view may have been destroyed or replaced during the latency.
    // view is then null: the load event still goes out, but nothing is drawn, no revenue is
    // reported and the refresh chain ends.
    auto found = views_.find({format, unit});
    View* view =
        found != views_.end() && found->second.generation == generation ? &found->second : nullptr;
    FormatEvents& events = events_[format];
    // Checked when the answer is due and not at the request, so initialisation that finishes
    // during the latency still counts.
    if (!initialized_) {
      core_.answer(0, [&events, unit] {
        events.loadFailed.call(unit, ErrorInfo{-5603, "The SDK is not initialised"});
      });
    } else if (fills) {
      if (view) {
        view->filled = true;
        if (view->shown) putOnScreen(format, unit, *view);
      }
      // Revenue goes with a load only if its view is wanted on screen at that moment; a view
      // filled before showBanner reports just the load.
      const bool paid = view && view->shown;
      core_.answer(0, [&events, unit, info, paid] {
        events.loaded.call(unit, info);
        if (paid) events.revenuePaid.call(unit, info);
      });
    } else {
      // A failed refresh leaves the ad on screen that was there.
      core_.answer(0, [&events, unit] { events.loadFailed.call(unit, ErrorInfo{204, "No Fill"}); });
    }
    const double refresh = refreshSeconds(core_.engine(), core_.network(), format);
    // Scheduled after failures too, so a view that got no fill tries again.
    if (view && refresh > 0)
      core_.onMain(refresh, [this, format, unit, generation] {
        // The view can also go away during the refresh pause, hence the second lookup.
        auto again = views_.find({format, unit});
        if (again != views_.end() && again->second.generation == generation)
          loadView(format, unit, generation);
      });
  });
}

// ---------------------------------------------------------------- AdMob

AdFormat MobileAds::BannerView::format() const {
  // The size alone decides the format, by exact comparison: a view of any other size counts as a
  // banner for settings, load counts and its name on screen.
  return size_ == mediumRectangle() ? AdFormat::Mrec : AdFormat::Banner;
}

// Sends no request; the caller can set the view's callbacks first and then call load.
std::shared_ptr<MobileAds::BannerView> MobileAds::createBannerView(const std::string& unit,
                                                                   BannerSize size,
                                                                   BannerPlace place) {
  auto view = std::make_shared<BannerView>();
  view->owner_ = this;
  view->unit_ = unit;
  view->size_ = size;
  view->place_ = place;
  return view;
}

BannerSize MobileAds::currentOrientationAnchoredAdaptiveBannerSize() {
  auto& screen = core_.engine().system<BannerScreen>();
  const float heightDp = core_.engine().input().screenSize.y / screen.pixelsPerDp();
  // The height follows the screen as it is held now. At 1080 by 2400 it is about 913 dp high, and
  // 15 percent, 137, is cut to 90; turned on its side, 411 dp give 62.
  return {std::floor(screen.screenWidthDp()),
          std::clamp(std::round(heightDp * 0.15f), 50.0f, 90.0f)};
}

void MobileAds::BannerView::load(AdRequest request) {
  if (!owner_ || destroyed_) return;
  request_ = std::move(request);
  std::string extras;
  for (const auto& [key, value] : request_.extras) extras += " " + key + "=" + value;
  engine::debugLog(std::string("AdMob: ") + viewName(format()) + " request for " + unit_ +
                   (extras.empty() ? "" : " with extras" + extras));
  // Each load takes a new number, which makes answers and refreshes of an earlier load of this
  // view stale. shared_from_this needs the view to be held by a shared_ptr, as createBannerView
  // makes it.
  owner_->loadView(shared_from_this(), ++generation_);
}

void MobileAds::BannerView::destroy() {
  if (destroyed_) return;
  // The flag is needed because pending answers hold the view by shared_ptr, so the object can
  // outlive this call; they test it before drawing or refreshing.
  destroyed_ = true;
  if (owner_) owner_->core_.engine().system<BannerScreen>().remove(onScreen_);
}

void MobileAds::loadView(const std::shared_ptr<BannerView>& view, int generation) {
  const AdFormat format = view->format();
  ++loadCalls_[format];
  const bool fills = core_.fills(format);
  // The value is taken at the request, so changing the currency or revenue setting during the
  // latency does not affect this load.
  const AdValue value{static_cast<int64_t>(core_.behaviour(format).revenue),
                      core_.engine().system<PlatformSettings>().get("admob.currency")};
  core_.onMain(core_.behaviour(format).latency, [this, view, generation, fills, value, format] {
    // Tells whether this is still the view's latest load. A stale one still reports loaded or
    // loadFailed, but it is not drawn, pays nothing and schedules no refresh.
    const bool live = !view->destroyed_ && view->generation_ == generation;
    // An empty unit fails even when the network would fill, and its error takes precedence over
    // the no-fill one.
    if (view->unit().empty() || !fills) {
      const AdError error = view->unit().empty()
                                ? AdError{1, "Invalid request: the ad unit is empty"}
                                : AdError{3, "No fill."};
      core_.answer(0, [view, error] {
        if (view->loadFailed) view->loadFailed(error);
      });
    } else {
      if (live) putOnScreen(view);
      core_.answer(0, [view, value, live] {
        if (view->loaded) view->loaded();
        if (live && view->paid) view->paid(value);
      });
    }
    const double refresh = refreshSeconds(core_.engine(), core_.network(), format);
    if (live && refresh > 0)
      core_.onMain(refresh, [this, view, generation] {
        // Tested again after the pause, because destroy or a new load may have come in between.
        // Passing the same generation on keeps the chain current.
        if (!view->destroyed_ && view->generation_ == generation) loadView(view, generation);
      });
  });
}

void MobileAds::putOnScreen(const std::shared_ptr<BannerView>& view) {
  auto& screen = core_.engine().system<BannerScreen>();
  if (screen.showing(view->onScreen_)) return;
  BannerScreen::View shown;
  shown.network = "AdMob";
  shown.format = viewName(view->format());
  shown.unit = view->unit();
  shown.place = view->place();
  shown.size = view->size();
  auto collapsible = view->request().extras.find("collapsible");
  // A value here makes the screen open the view expanded.
  if (collapsible != view->request().extras.end()) shown.collapsible = collapsible->second;
  // The screen stores these callbacks for as long as the view is shown; a shared_ptr in them would
  // keep the view alive after its owner let go. The lock is taken when the answer is delivered,
  // and a view that is gone by then hears nothing.
  std::weak_ptr<BannerView> weak = view;
  shown.clicked = [this, weak] {
    core_.answer(0, [weak] {
      if (auto v = weak.lock(); v && v->opened) v->opened();
    });
  };
  // Called when the app has its focus back after a click, so closed follows opened for the same
  // visit.
  shown.returned = [this, weak] {
    core_.answer(0, [weak] {
      if (auto v = weak.lock(); v && v->closed) v->closed();
    });
  };
  // The id is kept for destroy, which removes the view by it, and for the check above on the next
  // refresh.
  view->onScreen_ = screen.show(std::move(shown));
}

}  // namespace platform
