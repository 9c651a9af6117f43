#pragma once
// Stand-ins for the two ad networks' client libraries: AppLovin MAX (`MaxSdk`: global events per
// format, units that are ready or not) and AdMob (`MobileAds`: one ad object per load, with its
// own handlers). Both answer on a thread of their own ("NET.threads worker|main"); loads take
// "NET.FORMAT.latency" seconds of real time and fill with the chance "NET.FORMAT.fill", drawn
// from the run's seed; shows go to the device's FullScreenAdScreen and end as
// "NET.FORMAT.show ok|fail|early-close" says; a paid impression is worth "NET.FORMAT.revenue"
// (US dollars on MAX, micro-units on AdMob). NET is "max" or "admob"; FORMAT one of appopen,
// interstitial, rewarded, rvinter, banner, mrec. Banner views (banner, mrec) go to the device's
// BannerScreen once loaded and load again every "NET.FORMAT.refresh" seconds; a click on one
// leaves the app for "ad.clickAway" seconds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/listener_list.h"
#include "engine/core/random.h"
#include "engine/engine.h"
#include "platform/banner_screen.h"
#include "platform/callback_thread.h"

namespace platform {

class PlatformSettings;
class FullScreenAdScreen;

enum class AdFormat { AppOpen, Interstitial, Rewarded, RewardedInterstitial, Banner, Mrec };
inline constexpr AdFormat kAdFormats[] = {AdFormat::AppOpen,  AdFormat::Interstitial,
                                          AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                          AdFormat::Banner,   AdFormat::Mrec};
// The format's word in the settings ("interstitial", "rvinter"...).
const char* settingName(AdFormat format);
bool isFullScreen(AdFormat format);

enum class ShowOutcome { Ok, Fail, EarlyClose };

// What one network does with one format, as its settings say now.
struct FormatBehaviour {
  double fill = 1;
  double latency = 0.5;
  ShowOutcome show = ShowOutcome::Ok;
  double revenue = 0;
};

// What both stand-ins share: their settings, seeded fill draws and the thread they answer on.
class AdNetworkCore {
 public:
  AdNetworkCore(engine::Engine& engine, std::string network, uint64_t seedSalt);

  FormatBehaviour behaviour(AdFormat format) const;
  double initLatency() const;
  // True with the format's fill chance.
  bool fills(AdFormat format);
  // Runs `answer` on the network's thread `delay` seconds of real time from now.
  void answer(double delay, std::function<void()> answer);
  // Runs `work` on the main thread `delay` seconds of real time from now, at the start of the
  // frame's pump: the SDK's own work on its views, before the answers it then posts.
  void onMain(double delay, std::function<void()> work);
  void pump(bool mainThread = false);
  FullScreenAdScreen& screen() { return screen_; }
  engine::Engine& engine() { return engine_; }
  const std::string& network() const { return network_; }

 private:
  engine::Engine& engine_;
  PlatformSettings& settings_;
  FullScreenAdScreen& screen_;
  std::string network_;
  engine::Random random_;
  std::vector<std::pair<double, std::function<void()>>> mainWork_;
  CallbackThread callbacks_;  // last: joined first
};

// ---------------------------------------------------------------- AppLovin MAX

class MaxSdk : public engine::System {
 public:
  struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"
    std::string networkName;
    std::string placement;
    double revenue = 0;  // US dollars
  };
  struct ErrorInfo {
    int code = 0;
    std::string message;
  };
  using AdEvent = engine::ListenerList<void(const std::string& unit, const AdInfo& info)>;
  // The global events of one format; they come on the SDK's thread.
  struct FormatEvents {
    AdEvent loaded, displayed, hidden, clicked, revenuePaid, rewardReceived;
    engine::ListenerList<void(const std::string& unit, const ErrorInfo& error)> loadFailed;
    engine::ListenerList<void(const std::string& unit, const ErrorInfo& error, const AdInfo& info)>
        displayFailed;
  };

  explicit MaxSdk(engine::Engine& engine);
  ~MaxSdk() override;

  engine::ListenerList<void()> sdkInitialized;
  FormatEvents& events(AdFormat format) { return events_[format]; }

  void setSdkKey(const std::string& key) { sdkKey_ = key; }
  void setHasUserConsent(bool consent) { hasUserConsent_ = consent; }
  void setUserId(const std::string& id) { userId_ = id; }
  void setIsAgeRestrictedUser(bool restricted) { ageRestricted_ = restricted; }
  void setDoNotSell(bool doNotSell) { doNotSell_ = doNotSell; }
  // Without an SDK key it does not start (and says so).
  void initializeSdk();
  bool isInitialized() const { return initialized_; }
  void showMediationDebugger();

  void load(AdFormat format, const std::string& unit);
  bool isReady(AdFormat format, const std::string& unit) const;
  void show(AdFormat format, const std::string& unit, const std::string& placement = "");

  // Banner and MREC views, one per unit: a view loads as soon as it is created (a new one
  // replaces the unit's old one) and is on screen once shown and filled. A load already under
  // way still reports after its view is destroyed. Their events are those of AdFormat::Banner
  // and AdFormat::Mrec: loaded, loadFailed, clicked, revenuePaid.
  void createBanner(const std::string& unit, BannerPlace place);
  void setBannerExtraParameter(const std::string& unit, const std::string& key,
                               const std::string& value);
  void setBannerBackgroundColor(const std::string& unit, engine::Color colour);
  void showBanner(const std::string& unit);
  void destroyBanner(const std::string& unit);
  void createMRec(const std::string& unit, BannerPlace place);
  void showMRec(const std::string& unit);
  void destroyMRec(const std::string& unit);
  // The extra parameters the unit's live banner view was given, for checks.
  std::map<std::string, std::string> bannerExtras(const std::string& unit) const;

  // What the game told it, for checks.
  std::optional<bool> hasUserConsent() const { return hasUserConsent_; }
  std::optional<bool> ageRestricted() const { return ageRestricted_; }
  std::optional<bool> doNotSell() const { return doNotSell_; }
  const std::string& userId() const { return userId_; }
  int initializeCalls() const { return initializeCalls_; }
  int loadCalls(AdFormat format) const;

  void beginFrame() override;

 private:
  AdInfo infoFor(AdFormat format, const std::string& unit, const std::string& placement) const;
  struct View {
    BannerPlace place = BannerPlace::TopCenter;
    std::map<std::string, std::string> extras;
    std::optional<engine::Color> background;
    bool shown = false, filled = false;
    int generation = 0, onScreen = 0;
  };
  void createView(AdFormat format, const std::string& unit, BannerPlace place);
  void showView(AdFormat format, const std::string& unit);
  void destroyView(AdFormat format, const std::string& unit);
  void loadView(AdFormat format, const std::string& unit, int generation);
  void putOnScreen(AdFormat format, const std::string& unit, View& view);

  AdNetworkCore core_;
  std::map<AdFormat, FormatEvents> events_;
  std::map<std::pair<AdFormat, std::string>, View> views_;
  int generations_ = 0;
  std::map<std::pair<AdFormat, std::string>, bool> ready_;
  std::map<AdFormat, int> loadCalls_;
  std::string sdkKey_, userId_;
  std::optional<bool> hasUserConsent_, ageRestricted_, doNotSell_;
  bool initialized_ = false, initializing_ = false;
  int initializeCalls_ = 0;
};

// ---------------------------------------------------------------- AdMob

class MobileAds : public engine::System {
 public:
  struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
  };
  struct AdError {
    int code = 0;
    std::string message;
  };

  // One loaded ad. Its handlers are called on the SDK's thread (the main thread once told to
  // raise events there); set them on the main thread before showing.
  class Ad : public std::enable_shared_from_this<Ad> {
   public:
    std::function<void()> opened, closed, impression, clicked, rewardEarned;
    std::function<void(const AdError&)> failedToShow;
    std::function<void(const AdValue&)> paid;

    AdFormat format() const { return format_; }
    const std::string& unit() const { return unit_; }
    std::string responseInfo() const;
    bool canShow() const { return !used_ && !destroyed_; }
    void show(const std::string& placement = "");
    // Frees the ad; one on screen plays to its end first.
    void destroy();
    bool destroyed() const { return destroyed_; }

   private:
    friend class MobileAds;
    MobileAds* owner_ = nullptr;
    AdFormat format_ = AdFormat::Interstitial;
    std::string unit_;
    bool used_ = false, destroyed_ = false;
  };
  using Loaded = std::function<void(std::shared_ptr<Ad> ad, std::optional<AdError> error)>;

  struct AdRequest {
    std::map<std::string, std::string> extras;  // network extras ("collapsible" = "top"...)
  };
  // A banner or medium-rectangle view (by its size). It is on screen while loaded and not
  // destroyed, and loads again on its own every "admob.FORMAT.refresh" seconds. A load under
  // way still answers after the view is destroyed. Handlers come on the SDK's thread like the
  // full-screen ads'; `opened` and `closed` bracket the page a click opens.
  class BannerView : public std::enable_shared_from_this<BannerView> {
   public:
    std::function<void()> loaded, opened, closed;
    std::function<void(const AdError&)> loadFailed;
    std::function<void(const AdValue&)> paid;

    void load(AdRequest request);
    void destroy();
    bool destroyed() const { return destroyed_; }
    const std::string& unit() const { return unit_; }
    BannerSize size() const { return size_; }
    BannerPlace place() const { return place_; }
    const AdRequest& request() const { return request_; }
    AdFormat format() const;

   private:
    friend class MobileAds;
    MobileAds* owner_ = nullptr;
    std::string unit_;
    BannerSize size_;
    BannerPlace place_ = BannerPlace::TopCenter;
    AdRequest request_;
    bool destroyed_ = false;
    int generation_ = 0, onScreen_ = 0;
  };
  static BannerSize bannerSize() { return {320, 50}; }
  static BannerSize mediumRectangle() { return {300, 250}; }
  std::shared_ptr<BannerView> createBannerView(const std::string& unit, BannerSize size,
                                               BannerPlace place);
  // The anchored adaptive size for the current orientation at the screen's full width.
  BannerSize currentOrientationAnchoredAdaptiveBannerSize();

  explicit MobileAds(engine::Engine& engine);
  ~MobileAds() override;

  void setRaiseAdEventsOnMainThread(bool onMainThread) { eventsOnMain_ = onMainThread; }
  void setTagForChildDirectedTreatment(bool childDirected) { childDirected_ = childDirected; }
  void initialize(std::function<void()> done);
  bool isInitialized() const { return initialized_; }
  void load(AdFormat format, const std::string& unit, Loaded done);

  std::optional<bool> childDirected() const { return childDirected_; }
  int initializeCalls() const { return initializeCalls_; }
  int loadCalls(AdFormat format) const;

  void beginFrame() override;

 private:
  void show(const std::shared_ptr<Ad>& ad, const std::string& placement);
  void loadView(const std::shared_ptr<BannerView>& view, int generation);
  void putOnScreen(const std::shared_ptr<BannerView>& view);

  AdNetworkCore core_;
  std::map<AdFormat, int> loadCalls_;
  std::optional<bool> childDirected_;
  bool eventsOnMain_ = false, initialized_ = false;
  int initializeCalls_ = 0;
};

}  // namespace platform
