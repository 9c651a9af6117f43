#pragma once
// The standard banner (a strip at the top in this game) and the large banner (MREC / medium
// rectangle), one manager per network; Trovix hands every show and hide to the one
// `isBannerAdmob` picks. Both keep Trovix's banner flags: a hide that comes while a banner still
// loads makes its load hide it again; `bannerBeingShown` / `BigbannerBeingShown` say a banner
// is believed on screen. A click holds the open-ad pause until 15 s after the player is back.
//
// MAX's banner events are subscribed once, when the manager is created, whatever the switch
// says; they are taken only for its own units. AdMob views are made anew for every request.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ads/trovix.h"
#include "engine/object/component.h"
#include "engine/ui/layout.h"
#include "platform/ad_networks.h"

namespace ads {

platform::BannerPlace placeOf(MaxBannerPosition position);
platform::BannerPlace placeOf(MaxAdViewPosition position);
platform::BannerPlace placeOf(AdmobAdPosition position);

class MaxBanners : public engine::Component {
 public:
  static MaxBanners* Instance();

  MaxBannerPosition CurrentSimpleBannerPosition = MaxBannerPosition::TopCenter;
  MaxAdViewPosition CurrentBigBannerPosition = MaxAdViewPosition::BottomLeft;
  bool isBannerOverridden = false;

  void ShowBanner(MaxBannerPosition bannerPosition, bool canBannerBeAdaptive);
  void hideBanner();
  void showBigBanner(MaxAdViewPosition bigBannerPosition);
  void hideBigBanner();

  void onCreated() override;
  void onDestroyed() override;

 private:
  using MaxInfo = platform::MaxSdk::AdInfo;
  using MaxError = platform::MaxSdk::ErrorInfo;
  Trovix* trovix() const;
  bool ours(const std::string& unit, bool big) const;
  // `big`: the large banner (MREC), else the standard one.
  void destroy(Trovix& t, bool big);
  void hide(bool big);
  void loaded(bool big, const std::string& unit, const MaxInfo& info);
  void loadFailed(bool big, const std::string& unit, const MaxError& error);
  void revenuePaid(bool big, const std::string& unit, const MaxInfo& info);
  void clicked(bool big, const std::string& unit, const MaxInfo& info);

  void OnBannerAdLoadedEvent(std::string unit, MaxInfo info);
  void OnBannerAdLoadFailedEvent(std::string unit, MaxError error);
  void OnBannerAdRevenuePaidEvent(std::string unit, MaxInfo info);
  void OnBannerAdClickedEvent(std::string unit, MaxInfo info);
  void OnMRecAdLoadedEvent(std::string unit, MaxInfo info);
  void OnMRecAdLoadFailedEvent(std::string unit, MaxError error);
  void OnMRecAdRevenuePaidEvent(std::string unit, MaxInfo info);
  void OnMRecAdClickedEvent(std::string unit, MaxInfo info);
};

class AdmobBanners : public engine::Component {
 public:
  static AdmobBanners* Instance();

  std::shared_ptr<platform::MobileAds::BannerView> SimplebannerView, BigBannerView;
  std::optional<platform::MobileAds::AdRequest> SimpleBannerRequest, BigBannerRequest;
  AdmobAdSize CurrentSimpleBannerSize = AdmobAdSize::Banner();
  AdmobAdPosition CurrentSimpleBannerPosition = AdmobAdPosition::Top;
  AdmobAdPosition CurrentBigBannerPosition = AdmobAdPosition::BottomLeft;
  bool isCurrentoverRideFirebaseSize = false;

  void ShowBanner(AdmobAdSize adSize, AdmobAdPosition bannerPosition, bool CanBannerBeCollapseAble,
                  bool CanBannerBeAdaptive);
  void hideBanner();
  void showBigBanner(AdmobAdPosition bigBannerPosition);
  void hideBigBanner();

  void onCreated() override;
  void onDestroyed() override;

 private:
  using View = platform::MobileAds::BannerView;
  Trovix* trovix() const;
  void attach(View& view, bool big);
  static void detach(View& view);
  // `big`: the medium rectangle, else the standard banner.
  std::shared_ptr<View>& viewOf(bool big);
  void destroy(Trovix& t, bool big);
  void hide(bool big);

  // Each handler is bound to the view it came from: a replaced view's late answer is its own.
  void bannerLoaded(bool big, std::weak_ptr<View> from);
  void bannerLoadFailed(bool big, platform::MobileAds::AdError error);
  void bannerOpened(bool big);
  void bannerClosed();
  void bannerPaid(bool big, platform::MobileAds::AdValue value);
};

// Keeps a UI object (with what it holds) clear of the standard banner: while a banner is on
// screen where the object sits, the object moves below it (above one at the bottom edge), and
// back when it goes. So a banner never lies over a control the game draws, and a tap meant for
// the control still finds it. An object the game shows with the large banner (`largeBanner`: a
// panel) also moves beside that one, shrunk if it must be to fit. `pawprint validate` checks
// the layout with the banners in place. For objects whose position nothing else animates.
class BannerInset : public engine::Component {
 public:
  bool largeBanner = false;

  void onActive() override;
  void onLateFrame() override;
  void onInactive() override;

  // The move, in screen pixels (y down), that clears `box` of the standard banners at `banners`.
  static float shiftFor(
      const engine::ui::Rect& box,
      const std::vector<std::pair<engine::ui::Rect, platform::BannerPlace>>& banners,
      engine::Vec2 screen);

 private:
  void restore();
  bool placed_ = false;
  engine::Vec2 base_{0.0f};
  engine::Vec3 baseScale_{1.0f};
};

void registerBannerTypes(engine::Registry& registry);

}  // namespace ads
