#include "ads/banners.h"

#include <cmath>
#include <sstream>

#include "ads/ad_events.h"
#include "engine/engine.h"
#include "engine/object/transform.h"
#include "engine/registry/type_builder.h"
#include "engine/singleton.h"
#include "engine/ui/rect_transform.h"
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

// Where the revenue of every banner impression goes beyond analytics: the attribution and
// revenue forwarders. They are not part of this build yet; this is their one call site.
void forwardRevenue(Trovix&, const std::string& /*placement*/, const services::MaxAdInfo*,
                    const services::AdmobAdValue*) {}

// A click opens the advertiser's page: no app-open ad may greet the player on the way back.
void bannerClicked(Trovix& t) {
  t.log("BannerAd Clicked");
  t.pauseOpenAdsTemporarily();
  t.enableOpenAdsWhichWereTemporarilyPaused();
  t.isBannerClicked = true;
}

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
  return BannerPlace::TopCenter;
}

BannerPlace placeOf(MaxAdViewPosition position) {
  return placeOf(static_cast<MaxBannerPosition>(position));
}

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

bool MaxBanners::ours(const std::string& unit, bool big) const {
  Trovix* t = trovix();
  return t && unit == (big ? t->ApplovinBigBannerUnitID : t->ApplovinBannerUnitID);
}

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
  t->bannerHideCallSent = false;
  isBannerOverridden = canBannerBeAdaptive;
  CurrentSimpleBannerPosition = bannerPosition;
  t->log(adaptiveSettings(*t, canBannerBeAdaptive));
  if (!t->AdsSDKInitialized) {
    t->bannerCalledBeforeInit = true;
    t->log(" Calling Show Banner SDK is not Initialized. Make sure you have called init funtion.");
    return;
  }
  auto& max = engine().system<platform::MaxSdk>();
  const std::string& unit = t->ApplovinBannerUnitID;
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
  firebase(engine()).logMaxAdData(AdStatus::AdRequest, AdFormats::Banner, "", nullptr);
}

void MaxBanners::destroyBanner(Trovix& t) {
  engine().system<platform::MaxSdk>().destroyBanner(t.ApplovinBannerUnitID);
  t.log("Hiding BannerAds");
}

void MaxBanners::hideBanner() {
  Trovix* t = trovix();
  if (!t) return;
  t->bannerHideCallSent = true;
  t->bannerBeingShown = false;
  destroyBanner(*t);
}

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

void MaxBanners::destroyBigBanner(Trovix& t) {
  engine().system<platform::MaxSdk>().destroyMRec(t.ApplovinBigBannerUnitID);
  t.log("Hiding BigBannerAds: ");
}

void MaxBanners::hideBigBanner() {
  Trovix* t = trovix();
  if (!t) return;
  t->bigBannerHideCallSent = true;
  t->BigbannerBeingShown = false;
  destroyBigBanner(*t);
}

void MaxBanners::OnBannerAdLoadedEvent(std::string unit, MaxInfo info) {
  if (!ours(unit, false)) return;
  Trovix* t = trovix();
  t->log("BannerHandleAdLoaded event received");
  if (t->bannerHideCallSent) {
    t->bannerBeingShown = false;
    destroyBanner(*t);
    t->bannerHideCallSent = false;
  } else {
    t->bannerBeingShown = true;
  }
  const services::MaxAdInfo data = reported(info);
  firebase(engine()).logMaxAdData(AdStatus::AdImpression, AdFormats::Banner, t->Placeholder_Banner,
                                  &data);
}

void MaxBanners::OnBannerAdLoadFailedEvent(std::string unit, MaxError error) {
  if (!ours(unit, false)) return;
  Trovix* t = trovix();
  t->log("BannerHandleAdLoadFailed event received with message: " + error.message);
  t->bannerBeingShown = false;
}

void MaxBanners::OnBannerAdRevenuePaidEvent(std::string unit, MaxInfo info) {
  if (!ours(unit, false)) return;
  Trovix* t = trovix();
  auto& analytics = firebase(engine());
  const services::MaxAdInfo data = reported(info);
  if (analytics.isFirebaseOkToUse()) {
    analytics.logAdRevenue(data, info.adFormat);
    analytics.logMaxAdData(AdStatus::AdPaid, AdFormats::Banner, t->Placeholder_Banner, &data);
  }
  analytics.logFirstSessionImpression(AdFormats::Banner);
  forwardRevenue(*t, t->Placeholder_Banner, &data, nullptr);
}

void MaxBanners::OnBannerAdClickedEvent(std::string unit, MaxInfo info) {
  if (!ours(unit, false)) return;
  Trovix* t = trovix();
  bannerClicked(*t);
  const services::MaxAdInfo data = reported(info);
  firebase(engine()).logMaxAdData(AdStatus::AdClick, AdFormats::Banner, t->Placeholder_Banner,
                                  &data);
}

void MaxBanners::OnMRecAdLoadedEvent(std::string unit, MaxInfo info) {
  if (!ours(unit, true)) return;
  Trovix* t = trovix();
  t->log("BigBannerHandleAdLoaded event received");
  if (t->bigBannerHideCallSent) {
    t->BigbannerBeingShown = false;
    destroyBigBanner(*t);
    t->bigBannerHideCallSent = false;
  } else {
    t->BigbannerBeingShown = true;
  }
  const services::MaxAdInfo data = reported(info);
  firebase(engine()).logMaxAdData(AdStatus::AdImpression, AdFormats::MedRect,
                                  t->Placeholder_BigBanner, &data);
}

void MaxBanners::OnMRecAdLoadFailedEvent(std::string unit, MaxError error) {
  if (!ours(unit, true)) return;
  Trovix* t = trovix();
  t->log("BigBannerHandleAdLoadFailed event received with message: " + error.message);
  t->BigbannerBeingShown = false;
}

void MaxBanners::OnMRecAdRevenuePaidEvent(std::string unit, MaxInfo info) {
  if (!ours(unit, true)) return;
  Trovix* t = trovix();
  auto& analytics = firebase(engine());
  const services::MaxAdInfo data = reported(info);
  if (analytics.isFirebaseOkToUse()) {
    analytics.logAdRevenue(data, info.adFormat);
    analytics.logMaxAdData(AdStatus::AdPaid, AdFormats::MedRect, t->Placeholder_BigBanner, &data);
  }
  forwardRevenue(*t, t->Placeholder_BigBanner, &data, nullptr);
  analytics.logFirstSessionImpression(AdFormats::MedRect);
}

void MaxBanners::OnMRecAdClickedEvent(std::string unit, MaxInfo info) {
  if (!ours(unit, true)) return;
  Trovix* t = trovix();
  bannerClicked(*t);
  const services::MaxAdInfo data = reported(info);
  firebase(engine()).logMaxAdData(AdStatus::AdClick, AdFormats::MedRect, t->Placeholder_BigBanner,
                                  &data);
}

// ---------------------------------------------------------------- AdMob

AdmobBanners* AdmobBanners::Instance() { return engine::Singleton<AdmobBanners>::find(); }

Trovix* AdmobBanners::trovix() const { return Trovix::Instance(); }

void AdmobBanners::onCreated() { engine::Singleton<AdmobBanners>::claim(*this); }

void AdmobBanners::onDestroyed() {
  // The views outlive no manager: nothing would hide them again.
  if (SimplebannerView) SimplebannerView->destroy();
  if (BigBannerView) BigBannerView->destroy();
  engine::Singleton<AdmobBanners>::clear(*this);
}

void AdmobBanners::attach(View& view, bool big) {
  using M = AdmobBanners;
  std::weak_ptr<View> from = view.shared_from_this();
  auto post = engine().system<services::MainThreadQueue>().poster();
  auto self = engine::Ref<M>(this);
  view.loaded = [post, self, from, big] {
    post([self, from, big] {
      if (M* live = self.get()) big ? live->bigBannerLoaded(from) : live->bannerLoaded(from);
    });
  };
  view.loadFailed = onMainLoop(*this, &M::bannerLoadFailed);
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
  if (t->isBannerAdaptive && CanBannerBeAdaptive) {
    size = admob.currentOrientationAnchoredAdaptiveBannerSize();
    t->log("Showing Adaptive Banner");
  } else {
    t->log("Showing Custom Size Banner");
  }
  if (SimplebannerView) {
    detach(*SimplebannerView);
    SimplebannerView->destroy();
  }
  SimplebannerView = admob.createBannerView(t->AdmobBannerID, size, placeOf(bannerPosition));
  SimpleBannerRequest = platform::MobileAds::AdRequest{};
  if (t->isBannerCollapseable && CanBannerBeCollapseAble) {
    t->log("Banners are Collapseable");
    const BannerPlace place = placeOf(bannerPosition);
    if (platform::atTop(place))
      SimpleBannerRequest->extras["collapsible"] = "top";
    else if (platform::atBottom(place))
      SimpleBannerRequest->extras["collapsible"] = "bottom";
  }
  attach(*SimplebannerView, false);
  SimplebannerView->load(*SimpleBannerRequest);
  firebase(engine()).logAdmobData(AdStatus::AdRequest, AdFormats::Banner, "", nullptr);
}

void AdmobBanners::destroyBanner(Trovix& t) {
  if (!SimplebannerView) return;
  SimplebannerView->destroy();
  SimplebannerView = nullptr;
  t.log("Hiding BannerAds");
}

void AdmobBanners::hideBanner() {
  Trovix* t = trovix();
  if (!t) return;
  t->bannerHideCallSent = true;
  t->bannerBeingShown = false;
  destroyBanner(*t);
}

void AdmobBanners::showBigBanner(AdmobAdPosition bigBannerPosition) {
  Trovix* t = trovix();
  if (!t) return;
  t->bigBannerHideCallSent = false;
  CurrentBigBannerPosition = bigBannerPosition;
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

void AdmobBanners::destroyBigBanner(Trovix& t) {
  if (!BigBannerView) return;
  BigBannerView->destroy();
  BigBannerView = nullptr;
  t.log("Hiding BigBannerAds: ");
}

void AdmobBanners::hideBigBanner() {
  Trovix* t = trovix();
  if (!t) return;
  t->bigBannerHideCallSent = true;
  t->BigbannerBeingShown = false;
  destroyBigBanner(*t);
}

// A view hidden while it loaded answers once more: the hide flag is cleared and nothing is
// reported. An answer of a view a newer request replaced is not about what is on screen.
void AdmobBanners::bannerLoaded(std::weak_ptr<View> from) {
  Trovix* t = trovix();
  if (!t) return;
  t->log("BannerHandleAdLoaded event received");
  const bool current = !from.expired() && from.lock() == SimplebannerView;
  if (t->bannerHideCallSent) {
    t->bannerBeingShown = false;
    destroyBanner(*t);
    t->bannerHideCallSent = false;
    return;
  }
  if (!current) return;
  t->bannerBeingShown = true;
  firebase(engine()).logAdmobData(AdStatus::AdImpression, AdFormats::Banner, t->Placeholder_Banner,
                                  nullptr);
}

void AdmobBanners::bigBannerLoaded(std::weak_ptr<View> from) {
  Trovix* t = trovix();
  if (!t) return;
  t->log("BigBannerHandleAdLoaded event received");
  const bool current = !from.expired() && from.lock() == BigBannerView;
  if (t->bigBannerHideCallSent) {
    t->BigbannerBeingShown = false;
    destroyBigBanner(*t);
    t->bigBannerHideCallSent = false;
    return;
  }
  if (!current) return;
  t->BigbannerBeingShown = true;
  firebase(engine()).logAdmobData(AdStatus::AdImpression, AdFormats::MedRect,
                                  t->Placeholder_BigBanner, nullptr);
}

void AdmobBanners::bannerLoadFailed(platform::MobileAds::AdError error) {
  if (Trovix* t = trovix()) t->log("BannerHandleAdLoadFailed event received: " + error.message);
}

void AdmobBanners::bannerOpened(bool big) {
  Trovix* t = trovix();
  if (!t) return;
  bannerClicked(*t);
  firebase(engine()).logAdmobData(AdStatus::AdClick, big ? AdFormats::MedRect : AdFormats::Banner,
                                  big ? t->Placeholder_BigBanner : t->Placeholder_Banner, nullptr);
}

void AdmobBanners::bannerClosed() {
  if (Trovix* t = trovix()) t->log("Banner full-screen content closed.");
}

void AdmobBanners::bannerPaid(bool big, platform::MobileAds::AdValue value) {
  Trovix* t = trovix();
  if (!t) return;
  auto& analytics = firebase(engine());
  const services::AdmobAdValue data = reported(value);
  const std::string& placement = big ? t->Placeholder_BigBanner : t->Placeholder_Banner;
  std::ostringstream line;
  line << (big ? "onBigBannerAdPaid " : "onBannerAdPaid ")
       << static_cast<double>(value.valueMicros) / 1000000.0 << " " << value.currencyCode;
  if (!big) t->log(line.str());
  forwardRevenue(*t, placement, nullptr, &data);
  analytics.logFirstSessionImpression(big ? AdFormats::MedRect : AdFormats::Banner);
  if (big) t->log(line.str());
  analytics.logAdmobData(AdStatus::AdPaid, big ? AdFormats::MedRect : AdFormats::Banner, placement,
                         &data);
}

// ---------------------------------------------------------------- keeping clear of banners

float BannerInset::shiftFor(
    const engine::ui::Rect& box,
    const std::vector<std::pair<engine::ui::Rect, platform::BannerPlace>>& banners,
    engine::Vec2 screen) {
  float shift = 0;
  for (const auto& [banner, place] : banners) {
    const float move = platform::clearOf(box, banner, place, screen);
    if (std::abs(move) > std::abs(shift)) shift = move;
  }
  return shift;
}

void BannerInset::onActive() {
  if (auto* rect = gameObject().getComponent<engine::ui::RectTransform>()) {
    base_ = rect->anchoredPosition;
    baseScale_ = transform().localScale;
    placed_ = true;
  }
}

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
  restore();
  auto& banners = engine().system<platform::BannerScreen>();
  const engine::Vec2 screen = engine().input().screenSize;
  engine::Vec2 move{0.0f};
  float scale = 1;
  const auto standard = banners.standardBanners();
  if (!standard.empty()) move.y = shiftFor(engine::ui::screenRect(gameObject()), standard, screen);
  if (largeBanner)
    for (const engine::ui::Rect& large : banners.largeBanners()) {
      const platform::Beside beside =
          platform::besideOf(engine::ui::screenRect(gameObject()), large, screen);
      move += beside.move;
      scale = std::min(scale, beside.scale);
    }
  if (move == engine::Vec2(0.0f) && scale == 1) return;
  // Canvas units of the box it is placed in: the parent's scale; y up there.
  engine::Transform* parent = transform().parent();
  const engine::Vec2 perUnit =
      parent ? engine::ui::screenScale(parent->gameObject()) : engine::Vec2(1.0f);
  if (perUnit.x <= 0 || perUnit.y <= 0) return;
  // The box scales around its pivot: its centre moves with it unless the pivot is the centre.
  const engine::ui::Rect box = engine::ui::screenRect(gameObject());
  const engine::Vec2 pivotAt{box.x + box.w * rect->pivot.x, box.y + box.h * (1 - rect->pivot.y)};
  const engine::Vec2 centreAfter = pivotAt + (box.center() - pivotAt) * scale;
  const engine::Vec2 wanted = box.center() + move - centreAfter;
  rect->anchoredPosition = base_ + engine::Vec2(wanted.x / perUnit.x, -wanted.y / perUnit.y);
  transform().localScale = baseScale_ * engine::Vec3(scale, scale, 1.0f);
}

void registerBannerTypes(engine::Registry& registry) {
  registry.component<MaxBanners>("MaxBanners");
  registry.component<AdmobBanners>("AdmobBanners");
  registry.component<BannerInset>("BannerInset").field("largeBanner", &BannerInset::largeBanner);
}

}  // namespace ads
