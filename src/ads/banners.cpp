/*
 * Shows and hides banner ads through MAX and AdMob, reports what happens to them, and moves UI
 * objects out of their way. Both managers follow one path: a show call clears the hide flag in
 * Trovix, stores its arguments and asks the SDK for an ad, and the SDK's answers come back to
 * handlers that update the shared flags and report to analytics. A `big` argument chooses between
 * the two banners throughout, and kindOf turns it into an ad format and log texts. BannerInset
 * does not use the managers: after each frame it reads the banner rectangles on screen and places
 * its object anew from a remembered base position.
 */
#include "ads/banners.h"

#include <cmath>
#include <sstream>

#include "ads/ad_events.h"
#include "engine/engine.h"
#include "engine/object/transform.h"
#include "engine/registry/type_builder.h"
#include "engine/singleton.h"
#include "engine/ui/rect_transform.h"
#include "services/attribution.h"
#include "services/firebase_manager.h"

namespace ads {

namespace {
using platform::AdFormat;
using platform::BannerPlace;
using services::AdFormats;
using services::AdStatus;

services::FirebaseManager& firebase(engine::Engine& engine) {
  return engine.system<services::FirebaseManager>();
}

// A click opens the advertiser's page: no app-open ad may greet the player on the way back.
void bannerClicked(Trovix& t) {
  t.log("BannerAd Clicked");
  t.pauseOpenAdsTemporarily();
  t.enableOpenAdsWhichWereTemporarilyPaused();
  t.isBannerClicked = true;
}

// What tells the large banner's bookkeeping from the standard one's.
struct Kind {
  // Also chooses which of Trovix's flags and placement names the helpers below reach.
  bool big;
  AdFormats format;
  const char* hiding;
  const char* loaded;
  // Ends open, because the failure handlers append the network's error message.
  const char* failed;
};
constexpr Kind kStandard{false, AdFormats::Banner, "Hiding BannerAds",
                         "BannerHandleAdLoaded event received",
                         "BannerHandleAdLoadFailed event received with message: "};
constexpr Kind kLarge{true, AdFormats::MedRect,
                      "Hiding BigBannerAds: ", "BigBannerHandleAdLoaded event received",
                      "BigBannerHandleAdLoadFailed event received with message: "};
const Kind& kindOf(bool big) { return big ? kLarge : kStandard; }
// A reference into Trovix, so that assigning to the result changes the flag itself. The managers
// of both networks share these flags.
bool& hideSent(Trovix& t, const Kind& k) {
  return k.big ? t.bigBannerHideCallSent : t.bannerHideCallSent;
}
bool& beingShown(Trovix& t, const Kind& k) {
  return k.big ? t.BigbannerBeingShown : t.bannerBeingShown;
}
const std::string& placement(const Trovix& t, const Kind& k) {
  return k.big ? t.Placeholder_BigBanner : t.Placeholder_Banner;
}

// A load that comes after a hide: the banner goes again and the hide is spent (true). Else the
// banner is believed on screen from now, when `onScreen`.
template <class Destroy>
bool hiddenAgain(Trovix& t, const Kind& kind, bool onScreen, Destroy destroy) {
  t.log(kind.loaded);
  // A hide came after the show that asked for this load, since every show call clears the flag.
  if (hideSent(t, kind)) {
    beingShown(t, kind) = false;
    destroy();
    // One hide cancels one load. Left set, the flag would also take down the next load.
    hideSent(t, kind) = false;
    return true;
  }
  // When `onScreen` is false the flag keeps its value instead of being cleared: the load of a
  // replaced view tells nothing about the banner that took its place.
  if (onScreen) beingShown(t, kind) = true;
  return false;
}

// A hide asked for: spent by the next load if one is under way, and the banner off screen now.
template <class Destroy>
void hideNow(Trovix& t, const Kind& kind, Destroy destroy) {
  // Set even when no load is under way. It then stays set until a show call clears it or a load
  // spends it.
  hideSent(t, kind) = true;
  beingShown(t, kind) = false;
  destroy();
}

// The show calls take the adaptive size only when both values read true, so this line in the log
// explains which size was chosen.
std::string adaptiveSettings(const Trovix& t, bool allowed) {
  std::ostringstream line;
  line << "Banner adaptive settings: remote " << (t.isBannerAdaptive ? "true" : "false")
       << ", request " << (allowed ? "true" : "false");
  return line.str();
}

}  // namespace

BannerPlace placeOf(MaxBannerPosition position) {
  switch (position) {
    case MaxBannerPosition::TopLeft:
      return BannerPlace::TopLeft;
    case MaxBannerPosition::TopCenter:
      return BannerPlace::TopCenter;
    case MaxBannerPosition::TopRight:
      return BannerPlace::TopRight;
    case MaxBannerPosition::Centered:
      return BannerPlace::Center;
    case MaxBannerPosition::CenterLeft:
      return BannerPlace::CenterLeft;
    case MaxBannerPosition::CenterRight:
      return BannerPlace::CenterRight;
    case MaxBannerPosition::BottomLeft:
      return BannerPlace::BottomLeft;
    case MaxBannerPosition::BottomCenter:
      return BannerPlace::BottomCenter;
    case MaxBannerPosition::BottomRight:
      return BannerPlace::BottomRight;
  }
  // Reached by a number that matches no case, which the cast in the next overload can let through.
  return BannerPlace::TopCenter;
}

// Converts by number, so it is right only while both enums give the same value to the same
// position. Reordering one of them would misplace the large banner without a compile error.
BannerPlace placeOf(MaxAdViewPosition position) {
  return placeOf(static_cast<MaxBannerPosition>(position));
}

// `Top` and `Bottom` mean the middle of that edge; the corners have values of their own.
BannerPlace placeOf(AdmobAdPosition position) {
  switch (position) {
    case AdmobAdPosition::Top:
      return BannerPlace::TopCenter;
    case AdmobAdPosition::Bottom:
      return BannerPlace::BottomCenter;
    case AdmobAdPosition::TopLeft:
      return BannerPlace::TopLeft;
    case AdmobAdPosition::TopRight:
      return BannerPlace::TopRight;
    case AdmobAdPosition::BottomLeft:
      return BannerPlace::BottomLeft;
    case AdmobAdPosition::BottomRight:
      return BannerPlace::BottomRight;
    case AdmobAdPosition::Center:
      return BannerPlace::Center;
  }
  return BannerPlace::TopCenter;
}

// ---------------------------------------------------------------- MAX

MaxBanners* MaxBanners::Instance() { return engine::Singleton<MaxBanners>::find(); }

Trovix* MaxBanners::trovix() const { return Trovix::Instance(); }

// False also when there is no Trovix, so a handler that got past this check may use trovix()
// without testing it for null.
bool MaxBanners::ours(const std::string& unit, bool big) const {
  Trovix* t = trovix();
  return t && unit == (big ? t->ApplovinBigBannerUnitID : t->ApplovinBannerUnitID);
}

// The handlers are added here and not in the show calls: adding them at each show would make one
// ad event run them several times.
void MaxBanners::onCreated() {
  engine::Singleton<MaxBanners>::claim(*this);
  auto& max = engine().system<platform::MaxSdk>();
  using M = MaxBanners;
  auto& banner = max.events(AdFormat::Banner);
  banner.loaded.add(onMainLoop(*this, &M::OnBannerAdLoadedEvent));
  banner.loadFailed.add(onMainLoop(*this, &M::OnBannerAdLoadFailedEvent));
  banner.revenuePaid.add(onMainLoop(*this, &M::OnBannerAdRevenuePaidEvent));
  banner.clicked.add(onMainLoop(*this, &M::OnBannerAdClickedEvent));
  auto& mrec = max.events(AdFormat::Mrec);
  mrec.loaded.add(onMainLoop(*this, &M::OnMRecAdLoadedEvent));
  mrec.loadFailed.add(onMainLoop(*this, &M::OnMRecAdLoadFailedEvent));
  mrec.revenuePaid.add(onMainLoop(*this, &M::OnMRecAdRevenuePaidEvent));
  mrec.clicked.add(onMainLoop(*this, &M::OnMRecAdClickedEvent));
}

void MaxBanners::onDestroyed() { engine::Singleton<MaxBanners>::clear(*this); }

void MaxBanners::ShowBanner(MaxBannerPosition bannerPosition, bool canBannerBeAdaptive) {
  Trovix* t = trovix();
  if (!t) return;
  // Withdraws an earlier hide. Otherwise the load this call starts would be taken for a hidden one
  // and destroyed on arrival.
  t->bannerHideCallSent = false;
  // The arguments are stored before the SDK check, so they are kept even when the call stops
  // there.
  isBannerOverridden = canBannerBeAdaptive;
  CurrentSimpleBannerPosition = bannerPosition;
  t->log(adaptiveSettings(*t, canBannerBeAdaptive));
  if (!t->AdsSDKInitialized) {
    // Records that a show was asked for too early, since nothing is requested from MAX on this
    // path.
    t->bannerCalledBeforeInit = true;
    t->log(" Calling Show Banner SDK is not Initialized. Make sure you have called init funtion.");
    return;
  }
  auto& max = engine().system<platform::MaxSdk>();
  const std::string& unit = t->ApplovinBannerUnitID;
  // Both the remote setting and the caller must agree. With remote true and request false, the
  // banner gets the normal size on an opaque black background.
  if (t->isBannerAdaptive && isBannerOverridden) {
    max.createBanner(unit, placeOf(bannerPosition));
    max.setBannerExtraParameter(unit, "adaptive_banner", "true");
    t->log("Showing Adaptive Banner");
  } else {
    t->log("Showing Banner: Size Banner");
    max.createBanner(unit, placeOf(bannerPosition));
    max.setBannerBackgroundColor(unit, engine::Color{0.0f, 0.0f, 0.0f, 1.0f});
  }
  max.showBanner(unit);
  // No ad has arrived yet, so the request is logged with neither a placement nor ad data.
  firebase(engine()).logMaxAdData(AdStatus::AdRequest, AdFormats::Banner, "", nullptr);
}

// Destroys the ad view instead of just making it invisible, which is why each show has to create
// it again before showing it.
void MaxBanners::destroy(Trovix& t, bool big) {
  auto& max = engine().system<platform::MaxSdk>();
  if (big)
    max.destroyMRec(t.ApplovinBigBannerUnitID);
  else
    max.destroyBanner(t.ApplovinBannerUnitID);
  t.log(kindOf(big).hiding);
}

// hideNow changes the flags before it runs this destroy, so they already say "hidden" when the
// view goes.
void MaxBanners::hide(bool big) {
  Trovix* t = trovix();
  if (!t) return;
  hideNow(*t, kindOf(big), [&] { destroy(*t, big); });
}

void MaxBanners::hideBanner() { hide(false); }

void MaxBanners::showBigBanner(MaxAdViewPosition bigBannerPosition) {
  Trovix* t = trovix();
  if (!t) return;
  t->bigBannerHideCallSent = false;
  CurrentBigBannerPosition = bigBannerPosition;
  if (!t->AdsSDKInitialized) {
    t->log("SDK is not Initialized. Make sure you have called init function.");
    return;
  }
  firebase(engine()).logMaxAdData(AdStatus::AdRequest, AdFormats::MedRect, "", nullptr);
  auto& max = engine().system<platform::MaxSdk>();
  max.createMRec(t->ApplovinBigBannerUnitID, placeOf(bigBannerPosition));
  max.showMRec(t->ApplovinBigBannerUnitID);
}

void MaxBanners::hideBigBanner() { hide(true); }

// MAX reports the impression of every load, also of one hidden again at once.
void MaxBanners::loaded(bool big, const std::string& unit, const MaxInfo& info) {
  if (!ours(unit, big)) return;
  Trovix* t = trovix();
  const Kind& kind = kindOf(big);
  firebase(engine()).logAdOutcome(services::AdOutcome::AdLoaded, kind.format, false, "");
  hiddenAgain(*t, kind, true, [&] { destroy(*t, big); });
  const services::MaxAdInfo data = reported(info);
  firebase(engine()).logMaxAdData(AdStatus::AdImpression, kind.format, placement(*t, kind), &data);
}

void MaxBanners::loadFailed(bool big, const std::string& unit, const MaxError& error) {
  if (!ours(unit, big)) return;
  Trovix* t = trovix();
  t->log(kindOf(big).failed + error.message);
  firebase(engine()).logAdOutcome(services::AdOutcome::AdLoadFailed, kindOf(big).format, false, "");
  // The hide flag is left alone: if it is set, it still applies to the next load unless a show
  // comes first.
  beingShown(*t, kindOf(big)) = false;
}

void MaxBanners::revenuePaid(bool big, const std::string& unit, const MaxInfo& info) {
  if (!ours(unit, big)) return;
  Trovix* t = trovix();
  const Kind& kind = kindOf(big);
  auto& analytics = firebase(engine());
  const services::MaxAdInfo data = reported(info);
  // Only the reports inside this block wait for Firebase. The first-session count and the
  // forwarding of revenue below run in either case, so revenue is passed on even while Firebase is
  // not ready.
  if (analytics.isFirebaseOkToUse()) {
    analytics.logAdRevenue(data, info.adFormat);
    if (big)
      services::Trovix_ByteBrew::trackBannerAd(placement(*t, kind), info.adUnitIdentifier,
                                               info.networkName);
    analytics.logMaxAdData(AdStatus::AdPaid, kind.format, placement(*t, kind), &data);
  }
  analytics.logFirstSessionImpression(kind.format);
  services::forwardMaxRevenue(info);
}

// The app-open pause comes before the reporting, and the unit check before both, so a click on
// another unit's banner pauses nothing.
void MaxBanners::clicked(bool big, const std::string& unit, const MaxInfo& info) {
  if (!ours(unit, big)) return;
  Trovix* t = trovix();
  bannerClicked(*t);
  const services::MaxAdInfo data = reported(info);
  firebase(engine()).logMaxAdData(AdStatus::AdClick, kindOf(big).format, placement(*t, kindOf(big)),
                                  &data);
}

// This and the handlers after it only fix the value of `big`, so both banners share the four
// methods above and a change there reaches both.
void MaxBanners::OnBannerAdLoadedEvent(std::string unit, MaxInfo info) {
  loaded(false, unit, info);
}
void MaxBanners::OnBannerAdLoadFailedEvent(std::string unit, MaxError error) {
  loadFailed(false, unit, error);
}
void MaxBanners::OnBannerAdRevenuePaidEvent(std::string unit, MaxInfo info) {
  revenuePaid(false, unit, info);
}
void MaxBanners::OnBannerAdClickedEvent(std::string unit, MaxInfo info) {
  clicked(false, unit, info);
}
void MaxBanners::OnMRecAdLoadedEvent(std::string unit, MaxInfo info) { loaded(true, unit, info); }
void MaxBanners::OnMRecAdLoadFailedEvent(std::string unit, MaxError error) {
  loadFailed(true, unit, error);
}
void MaxBanners::OnMRecAdRevenuePaidEvent(std::string unit, MaxInfo info) {
  revenuePaid(true, unit, info);
}
void MaxBanners::OnMRecAdClickedEvent(std::string unit, MaxInfo info) { clicked(true, unit, info); }

// ---------------------------------------------------------------- AdMob

AdmobBanners* AdmobBanners::Instance() { return engine::Singleton<AdmobBanners>::find(); }

Trovix* AdmobBanners::trovix() const { return Trovix::Instance(); }

// No events are subscribed here, unlike in MaxBanners: AdMob's callbacks belong to a view, so
// attach sets them on each new one.
void AdmobBanners::onCreated() { engine::Singleton<AdmobBanners>::claim(*this); }

void AdmobBanners::onDestroyed() {
  // The views outlive no manager: nothing would hide them again.
  if (SimplebannerView) SimplebannerView->destroy();
  if (BigBannerView) BigBannerView->destroy();
  engine::Singleton<AdmobBanners>::clear(*this);
}

// Every callback only posts its work to the main-thread queue, where the handler runs later. The
// manager may be gone by then, so each posted task asks `self` again and does nothing if it gets
// null. The view must already be owned by a shared_ptr, or shared_from_this fails.
void AdmobBanners::attach(View& view, bool big) {
  using M = AdmobBanners;
  // Weak, because the view stores the callback that captures it: a shared_ptr here would make the
  // view keep itself alive.
  std::weak_ptr<View> from = view.shared_from_this();
  auto post = engine().system<services::MainThreadQueue>().poster();
  auto self = engine::Ref<M>(this);
  view.loaded = [post, self, from, big] {
    post([self, from, big] {
      if (M* live = self.get()) live->bannerLoaded(big, from);
    });
  };
  view.loadFailed = [post, self, big](const platform::MobileAds::AdError& error) {
    // The error is copied into the task, since the reference need not outlive the callback.
    post([self, big, error] {
      if (M* live = self.get()) live->bannerLoadFailed(big, error);
    });
  };
  view.opened = [post, self, big] {
    post([self, big] {
      if (M* live = self.get()) live->bannerOpened(big);
    });
  };
  view.closed = onMainLoop(*this, &M::bannerClosed);
  view.paid = [post, self, big](const platform::MobileAds::AdValue& value) {
    post([self, big, value] {
      if (M* live = self.get()) live->bannerPaid(big, value);
    });
  };
}

// Stops further callbacks from a view about to be replaced. Tasks it has already posted still run,
// which is why bannerLoaded also checks which view an answer came from.
void AdmobBanners::detach(View& view) {
  view.loaded = nullptr;
  view.loadFailed = nullptr;
  view.opened = nullptr;
  view.closed = nullptr;
  view.paid = nullptr;
}

void AdmobBanners::ShowBanner(AdmobAdSize adSize, AdmobAdPosition bannerPosition,
                              bool CanBannerBeCollapseAble, bool CanBannerBeAdaptive) {
  Trovix* t = trovix();
  if (!t) return;
  t->bannerHideCallSent = false;
  CurrentSimpleBannerSize = adSize;
  isCurrentoverRideFirebaseSize = CanBannerBeAdaptive;
  CurrentSimpleBannerPosition = bannerPosition;
  t->log(adaptiveSettings(*t, CanBannerBeAdaptive));
  auto& admob = engine().system<platform::MobileAds>();
  platform::BannerSize size{static_cast<float>(adSize.width), static_cast<float>(adSize.height)};
  // The adaptive size replaces the caller's `adSize`, which stays stored in
  // CurrentSimpleBannerSize all the same.
  if (t->isBannerAdaptive && CanBannerBeAdaptive) {
    size = admob.currentOrientationAnchoredAdaptiveBannerSize();
    t->log("Showing Adaptive Banner");
  } else {
    t->log("Showing Custom Size Banner");
  }
  // Detached first, so that destroying the old view cannot call back into this manager as if the
  // new banner were meant.
  if (SimplebannerView) {
    detach(*SimplebannerView);
    SimplebannerView->destroy();
  }
  SimplebannerView = admob.createBannerView(t->AdmobBannerID, size, placeOf(bannerPosition));
  // A fresh request each time, so a "collapsible" extra from an earlier call does not carry over.
  SimpleBannerRequest = platform::MobileAds::AdRequest{};
  if (t->isBannerCollapseable && CanBannerBeCollapseAble) {
    t->log("Banners are Collapseable");
    const BannerPlace place = placeOf(bannerPosition);
    // The extra names the edge the banner sits at. A place at neither edge, such as the centre,
    // leaves the request without it.
    if (platform::atTop(place))
      SimpleBannerRequest->extras["collapsible"] = "top";
    else if (platform::atBottom(place))
      SimpleBannerRequest->extras["collapsible"] = "bottom";
  }
  // Attached before the load starts, so that no answer can come while the callbacks are still
  // empty.
  attach(*SimplebannerView, false);
  SimplebannerView->load(*SimpleBannerRequest);
  firebase(engine()).logAdmobData(AdStatus::AdRequest, AdFormats::Banner, "", nullptr);
}

// Returns the member itself, not a copy of the pointer, so that destroy can empty it.
std::shared_ptr<AdmobBanners::View>& AdmobBanners::viewOf(bool big) {
  return big ? BigBannerView : SimplebannerView;
}

void AdmobBanners::destroy(Trovix& t, bool big) {
  std::shared_ptr<View>& view = viewOf(big);
  // Nothing to take down: a second hide, or a load answer arriving after the hide, ends here
  // without a log line.
  if (!view) return;
  // The callbacks stay attached, unlike those of a replaced view, so that a load answer still on
  // its way can reach bannerLoaded and spend the hide flag.
  view->destroy();
  view = nullptr;
  t.log(kindOf(big).hiding);
}

void AdmobBanners::hide(bool big) {
  Trovix* t = trovix();
  if (!t) return;
  hideNow(*t, kindOf(big), [&] { destroy(*t, big); });
}

void AdmobBanners::hideBanner() { hide(false); }

void AdmobBanners::showBigBanner(AdmobAdPosition bigBannerPosition) {
  Trovix* t = trovix();
  if (!t) return;
  t->bigBannerHideCallSent = false;
  CurrentBigBannerPosition = bigBannerPosition;
  // The same order as for the standard banner: detach, destroy, then put the new view in its
  // place.
  if (BigBannerView) {
    detach(*BigBannerView);
    BigBannerView->destroy();
  }
  auto& admob = engine().system<platform::MobileAds>();
  BigBannerView = admob.createBannerView(
      t->AdmobBigBannerID, platform::MobileAds::mediumRectangle(), placeOf(bigBannerPosition));
  BigBannerRequest = platform::MobileAds::AdRequest{};
  attach(*BigBannerView, true);
  BigBannerView->load(*BigBannerRequest);
  firebase(engine()).logAdmobData(AdStatus::AdRequest, AdFormats::MedRect, "", nullptr);
}

void AdmobBanners::hideBigBanner() { hide(true); }

// A view hidden while it loaded answers once more: the hide flag is cleared and nothing is
// reported. An answer of a view a newer request replaced is not about what is on screen.
void AdmobBanners::bannerLoaded(bool big, std::weak_ptr<View> from) {
  Trovix* t = trovix();
  if (!t) return;
  const Kind& kind = kindOf(big);
  firebase(engine()).logAdOutcome(services::AdOutcome::AdLoaded, kind.format, true, "");
  // The expired() test matters after a hide: the old view is gone, so lock() gives null, and the
  // emptied slot is null too. Compared alone, the two would be equal and a dead view would pass
  // for the current one.
  const bool current = !from.expired() && from.lock() == viewOf(big);
  // hiddenAgain must run first, also for a view that is not current. Hide during a load: the slot
  // is empty and the flag set, so the answer clears the flag and stops here. Hide, then show
  // again: the show has cleared the flag, so the first view's late answer changes nothing and
  // stops at `!current`.
  if (hiddenAgain(*t, kind, current, [&] { destroy(*t, big); }) || !current) return;
  services::Trovix_ByteBrew::trackBannerAd(placement(*t, kind), "DefaultAdmobBannerID", "Admob");
  firebase(engine()).logAdmobData(AdStatus::AdImpression, kind.format, placement(*t, kind),
                                  nullptr);
}

void AdmobBanners::bannerLoadFailed(bool big, platform::MobileAds::AdError error) {
  Trovix* t = trovix();
  if (!t) return;
  t->log(kindOf(big).failed + error.message);
  firebase(engine()).logAdOutcome(services::AdOutcome::AdLoadFailed, kindOf(big).format, true, "");
}

// The ad opening its full-screen content is what counts as a click for AdMob.
void AdmobBanners::bannerOpened(bool big) {
  Trovix* t = trovix();
  if (!t) return;
  bannerClicked(*t);
  firebase(engine()).logAdmobData(AdStatus::AdClick, kindOf(big).format, placement(*t, kindOf(big)),
                                  nullptr);
}

void AdmobBanners::bannerClosed() {
  if (Trovix* t = trovix()) t->log("Banner full-screen content closed.");
}

void AdmobBanners::bannerPaid(bool big, platform::MobileAds::AdValue value) {
  Trovix* t = trovix();
  if (!t) return;
  auto& analytics = firebase(engine());
  const services::AdmobAdValue data = reported(value);
  const Kind& kind = kindOf(big);
  const std::string& where = placement(*t, kind);
  std::ostringstream line;
  // The value comes in millionths of the currency unit: 2500 is printed as 0.0025.
  line << (big ? "onBigBannerAdPaid " : "onBannerAdPaid ")
       << static_cast<double>(value.valueMicros) / 1000000.0 << " " << value.currencyCode;
  t->log(line.str());
  // The raw value goes to the revenue services, while analytics gets the converted `data`.
  services::forwardAdmobRevenue(value);
  analytics.logFirstSessionImpression(kind.format);
  analytics.logAdmobData(AdStatus::AdPaid, kind.format, where, &data);
}

// ---------------------------------------------------------------- keeping clear of banners

float BannerInset::shiftFor(
    const engine::ui::Rect& box,
    const std::vector<std::pair<engine::ui::Rect, platform::BannerPlace>>& banners,
    engine::Vec2 screen) {
  // The longest move wins, with its sign; moves are not added up. Moves of 40 and -60 give -60, on
  // equal lengths the first stays, and without banners the result is 0.
  float shift = 0;
  for (const auto& [banner, place] : banners) {
    const float move = platform::clearOf(box, banner, place, screen);
    if (std::abs(move) > std::abs(shift)) shift = move;
  }
  return shift;
}

// Whatever position and scale the object has now become its base, to which every later frame
// returns. Without a RectTransform, `placed_` stays false and the object is never moved.
void BannerInset::onActive() {
  if (auto* rect = gameObject().getComponent<engine::ui::RectTransform>()) {
    base_ = rect->anchoredPosition;
    baseScale_ = transform().localScale;
    placed_ = true;
  }
}

// Puts the object back before it sleeps. Otherwise the next onActive would take the shifted
// position for the base, and the shift would grow with each activation.
void BannerInset::onInactive() { restore(); }

void BannerInset::restore() {
  if (!placed_) return;
  if (auto* rect = gameObject().getComponent<engine::ui::RectTransform>())
    rect->anchoredPosition = base_;
  transform().localScale = baseScale_;
}

// After the frame's game code and before drawing and the next frame's taps.
void BannerInset::onLateFrame() {
  auto* rect = gameObject().getComponent<engine::ui::RectTransform>();
  if (!rect || !placed_) return;
  // Measures from the base, not from last frame's result. An object already moved clear would need
  // no move, so it would jump back and forth from frame to frame.
  restore();
  auto& banners = engine().system<platform::BannerScreen>();
  const engine::Vec2 screen = engine().input().screenSize;
  // Collected in screen pixels, with y pointing down, and converted to canvas units only at the
  // end.
  engine::Vec2 move{0.0f};
  float scale = 1;
  const auto standard = banners.standardBanners();
  if (!standard.empty()) move.y = shiftFor(engine::ui::screenRect(gameObject()), standard, screen);
  // Moves beside several large banners add up, while the smallest scale wins. Each is worked out
  // from the object's base box, since nothing is applied until the end.
  if (largeBanner)
    for (const engine::ui::Rect& large : banners.largeBanners()) {
      const platform::Beside beside =
          platform::besideOf(engine::ui::screenRect(gameObject()), large, screen);
      move += beside.move;
      scale = std::min(scale, beside.scale);
    }
  // Nothing is in the way, and restore above has already put the object back.
  if (move == engine::Vec2(0.0f) && scale == 1) return;
  // Canvas units of the box it is placed in: the parent's scale; y up there.
  engine::Transform* parent = transform().parent();
  const engine::Vec2 perUnit =
      parent ? engine::ui::screenScale(parent->gameObject()) : engine::Vec2(1.0f);
  // A parent scaled to zero would mean a division by zero below, so the object stays at its base.
  if (perUnit.x <= 0 || perUnit.y <= 0) return;
  // The box scales around its pivot: its centre moves with it unless the pivot is the centre.
  const engine::ui::Rect box = engine::ui::screenRect(gameObject());
  // The pivot's y counts from the bottom while screen y runs down, hence `1 - pivot.y`. A box at y
  // 100, 50 high, with pivot y 0 has its pivot at 150, its lower edge.
  const engine::Vec2 pivotAt{box.x + box.w * rect->pivot.x, box.y + box.h * (1 - rect->pivot.y)};
  const engine::Vec2 centreAfter = pivotAt + (box.center() - pivotAt) * scale;
  // Example in x: a box at 100, 200 wide, with pivot 0 has its centre at 200. At scale 0.5 the
  // centre falls to 150, so a move of 30 needs 200 + 30 - 150 = 80. The pivot then lies at 180 and
  // the centre of the 100 wide box at 230, as wanted.
  const engine::Vec2 wanted = box.center() + move - centreAfter;
  // Pixels become canvas units and y changes sign: 40 pixels down at 2 pixels per unit is -20.
  rect->anchoredPosition = base_ + engine::Vec2(wanted.x / perUnit.x, -wanted.y / perUnit.y);
  // Multiplied into the base scale, so an object with a scale of its own keeps its proportions; z
  // is untouched.
  transform().localScale = baseScale_ * engine::Vec3(scale, scale, 1.0f);
}

void registerBannerTypes(engine::Registry& registry) {
  registry.component<MaxBanners>("MaxBanners");
  registry.component<AdmobBanners>("AdmobBanners");
  registry.component<BannerInset>("BannerInset").field("largeBanner", &BannerInset::largeBanner);
}

}  // namespace ads
