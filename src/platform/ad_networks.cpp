/*
 * Plays the part of two ad SDKs, AppLovin MAX and AdMob: settings and a seeded random draw decide
 * whether an ad loads, how long that takes and how its showing ends. Each SDK object has its own
 * core, which queues answers with a due time and hands them on when beginFrame pumps it. Calls to
 * load or show return without a result; it comes later, through events per format for MAX and
 * through callbacks on the ad object for AdMob. Both present on the same full-screen ad screen, so
 * either refuses to show while that is busy.
 */
#include "platform/ad_networks.h"

#include <sstream>

#include "engine/core/log.h"
#include "platform/full_screen_ad.h"
#include "platform/platform_settings.h"

namespace platform {

// These texts are the middle part of the setting keys that behaviour() builds, such as
// "max.rvinter.fill", so changing one cuts it off from its settings.
const char* settingName(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen:
      return "appopen";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rvinter";
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Mrec:
      return "mrec";
  }
  return "";
}

// Tests for the two exceptions, so a format added later counts as full screen unless it is listed
// here.
bool isFullScreen(AdFormat format) {
  return format != AdFormat::Banner && format != AdFormat::Mrec;
}

namespace {

// Both rewarding formats give the same text, so a listener cannot tell them apart by adFormat.
const char* maxFormatText(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen:
      return "APPOPEN";
    case AdFormat::Interstitial:
      return "INTER";
    case AdFormat::Rewarded:
    case AdFormat::RewardedInterstitial:
      return "REWARDED";
    case AdFormat::Banner:
      return "BANNER";
    case AdFormat::Mrec:
      return "MREC";
  }
  return "";
}

const char* shownName(AdFormat format) {
  switch (format) {
    case AdFormat::AppOpen:
      return "App open";
    case AdFormat::Interstitial:
      return "Interstitial";
    case AdFormat::Rewarded:
      return "Rewarded";
    case AdFormat::RewardedInterstitial:
      return "Rewarded interstitial";
    case AdFormat::Banner:
      return "Banner";
    case AdFormat::Mrec:
      return "MREC";
  }
  return "";
}

bool rewards(AdFormat format) {
  return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

}  // namespace

// ---------------------------------------------------------------- shared

AdNetworkCore::AdNetworkCore(engine::Engine& engine, std::string network, uint64_t seedSalt)
    : engine_(engine),
      settings_(engine.system<PlatformSettings>()),
      screen_(engine.system<FullScreenAdScreen>()),
      network_(std::move(network)),
      random_(engine.seed() * 1000003u + seedSalt) {}

// Reads the settings anew on each call, so a changed value counts from the next load or show. Any
// show text other than "fail" and "early-close" means Ok.
FormatBehaviour AdNetworkCore::behaviour(AdFormat format) const {
  const std::string prefix = network_ + "." + settingName(format) + ".";
  FormatBehaviour b;
  b.fill = settings_.getNumber(prefix + "fill");
  b.latency = settings_.getNumber(prefix + "latency");
  const std::string show = settings_.get(prefix + "show");
  b.show = show == "fail"          ? ShowOutcome::Fail
           : show == "early-close" ? ShowOutcome::EarlyClose
                                   : ShowOutcome::Ok;
  b.revenue = settings_.getNumber(prefix + "revenue");
  return b;
}

double AdNetworkCore::initLatency() const {
  return settings_.getNumber(network_ + ".init.latency");
}

bool AdNetworkCore::fills(AdFormat format) {
  const double fill = behaviour(format).fill;
  // Always drawn, so one format's fill does not shift the draws of the others.
  const float draw = random_.value();
  // A fill of 0.3 succeeds on a draw of 0.25 and fails on 0.3 itself. From 1 up the draw no longer
  // matters.
  return fill >= 1 || draw < fill;
}

// The delay counts in real seconds from now. With a delay of 0 the answer is already due at the
// next pump.
void AdNetworkCore::answer(double delay, std::function<void()> answer) {
  callbacks_.post(engine_.clock().realSeconds() + delay, std::move(answer));
}

// Unlike answers, this work is run by pump() directly, on the thread that calls it.
void AdNetworkCore::onMain(double delay, std::function<void()> work) {
  mainWork_.emplace_back(engine_.clock().realSeconds() + delay, std::move(work));
}

void AdNetworkCore::pump(bool mainThread) {
  const double now = engine_.clock().realSeconds();
  // In the order asked; work may ask for more, which waits for a later frame.
  std::vector<std::function<void()>> due;
  // Due work is moved out before any of it runs: a work item may call onMain(), and growing
  // mainWork_ inside this loop would invalidate the iterator.
  for (auto it = mainWork_.begin(); it != mainWork_.end();) {
    if (it->first <= now) {
      due.push_back(std::move(it->second));
      it = mainWork_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& work : due) work();
  // Either the caller's flag or the network's "threads" setting is enough to choose main mode.
  const bool main = mainThread || settings_.get(network_ + ".threads") == "main";
  callbacks_.pump(engine_.clock().realSeconds(),
                  main ? CallbackThread::Mode::Main : CallbackThread::Mode::Worker);
}

// ---------------------------------------------------------------- AppLovin MAX

MaxSdk::MaxSdk(engine::Engine& engine) : core_(engine, "max", 1) {
  // Makes the entries up front, so the answers and references taken later find them in place.
  for (AdFormat format : kAdFormats) events_[format];
}

MaxSdk::~MaxSdk() = default;

void MaxSdk::initializeSdk() {
  // Counts every call, including those that start nothing.
  ++initializeCalls_;
  if (initialized_ || initializing_) return;
  if (sdkKey_.empty()) {
    // Neither flag is set here, so a later call with a key can still start the SDK.
    engine::logError("AppLovin MAX: no SDK key was set; the SDK does not start");
    return;
  }
  initializing_ = true;
  core_.answer(core_.initLatency(), [this] {
    // The flags change before the event, so a listener that asks already sees the SDK as
    // initialised.
    initialized_ = true;
    initializing_ = false;
    sdkInitialized.call();
  });
}

void MaxSdk::showMediationDebugger() {
  engine::debugLog("AppLovin MAX: mediation debugger opened");
  FullScreenAdScreen::Presentation debugger;
  debugger.network = "AppLovin MAX";
  debugger.format = "Mediation debugger";
  debugger.placement = initialized_ ? "SDK initialised" : "SDK not initialised";
  core_.screen().present(std::move(debugger));
}

int MaxSdk::loadCalls(AdFormat format) const {
  // Looks up without inserting; a format never loaded gives 0.
  auto found = loadCalls_.find(format);
  return found == loadCalls_.end() ? 0 : found->second;
}

MaxSdk::AdInfo MaxSdk::infoFor(AdFormat format, const std::string& unit,
                               const std::string& placement) const {
  AdInfo info;
  info.adUnitIdentifier = unit;
  info.adFormat = maxFormatText(format);
  info.networkName = "AppLovin";
  info.placement = placement;
  info.revenue = core_.behaviour(format).revenue;
  return info;
}

void MaxSdk::load(AdFormat format, const std::string& unit) {
  ++loadCalls_[format];
  // Whether the ad fills is settled at the call, but whether the SDK is initialised is checked
  // when the answer runs. If both are asked together with an init latency of 0.5 and a load
  // latency of 1, the load can succeed.
  const bool fills = core_.fills(format);
  const AdInfo info = infoFor(format, unit, "");
  core_.answer(core_.behaviour(format).latency, [this, format, unit, fills, info] {
    if (!initialized_) {
      events_[format].loadFailed.call(unit, ErrorInfo{-5603, "The SDK is not initialised"});
    } else if (fills) {
      // Set before the event, so a listener may show the ad straight from loaded. It is a flag,
      // not a count: two loads of one unit still allow one show.
      ready_[{format, unit}] = true;
      events_[format].loaded.call(unit, info);
    } else {
      events_[format].loadFailed.call(unit, ErrorInfo{204, "No Fill"});
    }
  });
}

bool MaxSdk::isReady(AdFormat format, const std::string& unit) const {
  auto found = ready_.find({format, unit});
  return found != ready_.end() && found->second;
}

void MaxSdk::show(AdFormat format, const std::string& unit, const std::string& placement) {
  const AdInfo info = infoFor(format, unit, placement);
  FormatEvents& events = events_[format];
  // Failures go through the queue too, so displayFailed is not raised from inside show(). The
  // events are held by reference to this object's own entry.
  auto fail = [this, &events, unit, info](int code, std::string message) {
    core_.answer(0, [&events, unit, info, code, message] {
      events.displayFailed.call(unit, ErrorInfo{code, message}, info);
    });
  };
  if (!isReady(format, unit)) return fail(-24, "The ad is not ready");
  if (core_.screen().busy()) return fail(-23, "Another full-screen ad is showing");
  // The ad is used up from here on, even if the display then fails, and needs a new load. The two
  // refusals above leave it ready.
  ready_[{format, unit}] = false;
  const FormatBehaviour behaviour = core_.behaviour(format);
  if (behaviour.show == ShowOutcome::Fail) return fail(-4205, "The ad failed to display");
  FullScreenAdScreen::Presentation shown;
  shown.network = "AppLovin MAX";
  shown.format = shownName(format);
  shown.placement = placement.empty() ? unit : placement;
  shown.closesEarly = behaviour.show == ShowOutcome::EarlyClose;
  shown.clicked = [this, &events, unit, info] {
    core_.answer(0, [&events, unit, info] { events.clicked.call(unit, info); });
  };
  shown.closed = [this, format, &events, unit, info](bool completed) {
    core_.answer(0, [format, &events, unit, info, completed] {
      // The reward comes before hidden, and only for a completed view of a rewarding format;
      // closing early gives hidden alone.
      if (completed && rewards(format)) events.rewardReceived.call(unit, info);
      events.hidden.call(unit, info);
    });
  };
  core_.screen().present(std::move(shown));
  core_.answer(0, [&events, unit, info] {
    events.displayed.call(unit, info);
    events.revenuePaid.call(unit, info);
  });
}

// Nothing queued for MAX is handed on without this call.
void MaxSdk::beginFrame() { core_.pump(); }

// ---------------------------------------------------------------- AdMob

MobileAds::MobileAds(engine::Engine& engine) : core_(engine, "admob", 2) {}

MobileAds::~MobileAds() = default;

void MobileAds::initialize(std::function<void()> done) {
  ++initializeCalls_;
  // Each call gets its own answer, even when already initialised, so every caller's done runs; MAX
  // ignores repeated calls instead.
  core_.answer(core_.initLatency(), [this, done = std::move(done)] {
    initialized_ = true;
    if (done) done();
  });
}

int MobileAds::loadCalls(AdFormat format) const {
  auto found = loadCalls_.find(format);
  return found == loadCalls_.end() ? 0 : found->second;
}

std::string MobileAds::Ad::responseInfo() const {
  return "{ \"ResponseId\": \"" + unit_ + "\", \"MediationAdapterClassName\": \"AdMobAdapter\" }";
}

void MobileAds::load(AdFormat format, const std::string& unit, Loaded done) {
  ++loadCalls_[format];
  const bool fills = core_.fills(format);
  // Each load makes its own ad object, so several ads of one unit can be held at once, each for a
  // single show.
  auto ad = std::make_shared<Ad>();
  ad->owner_ = this;
  ad->format_ = format;
  ad->unit_ = unit;
  core_.answer(core_.behaviour(format).latency,
               [fills, ad = std::move(ad), done = std::move(done)]() mutable {
                 // With no callback nobody could receive the ad, so it is dropped.
                 if (!done) return;
                 // An empty unit fails whatever the fill, though its random draw was already
                 // taken.
                 if (ad->unit().empty()) {
                   done(nullptr, AdError{1, "Invalid request: the ad unit is empty"});
                 } else if (fills) {
                   done(std::move(ad), std::nullopt);
                 } else {
                   done(nullptr, AdError{3, "No fill."});
                 }
               });
}

void MobileAds::Ad::show(const std::string& placement) {
  // Passing a shared pointer to itself keeps the ad alive until its queued callbacks have run,
  // even if the game lets go of it. The ad must therefore be owned by a shared_ptr, as load()
  // makes it.
  if (owner_) owner_->show(shared_from_this(), placement);
}

// Sets only the flag: callbacks already queued for the ad still run.
void MobileAds::Ad::destroy() { destroyed_ = true; }

void MobileAds::show(const std::shared_ptr<Ad>& ad, const std::string& placement) {
  auto fail = [this, ad](int code, std::string message) {
    core_.answer(0, [ad, code, message] {
      // The handler is looked up when the answer runs, so one assigned just after show() returns
      // can still be called.
      if (ad->failedToShow) ad->failedToShow(AdError{code, message});
    });
  };
  if (!ad->canShow()) return fail(4, "The ad has already been shown or was destroyed");
  if (core_.screen().busy()) return fail(3, "Another full-screen ad is showing");
  // Marked before the outcome is known: a failed display uses the ad up, while a busy screen
  // leaves it for another try.
  ad->used_ = true;
  const FormatBehaviour behaviour = core_.behaviour(ad->format());
  if (behaviour.show == ShowOutcome::Fail) return fail(0, "The ad failed to show");
  // The cast drops any fraction: a revenue setting of 1250.9 is paid as 1250.
  const AdValue value{static_cast<int64_t>(behaviour.revenue),
                      core_.engine().system<PlatformSettings>().get("admob.currency")};
  FullScreenAdScreen::Presentation shown;
  shown.network = "AdMob";
  shown.format = shownName(ad->format());
  shown.placement = placement.empty() ? ad->unit() : placement;
  shown.closesEarly = behaviour.show == ShowOutcome::EarlyClose;
  shown.clicked = [this, ad] {
    core_.answer(0, [ad] {
      if (ad->clicked) ad->clicked();
    });
  };
  shown.closed = [this, ad](bool completed) {
    core_.answer(0, [ad, completed] {
      // As with MAX, the reward is given before closed, so a closed handler can already know
      // whether it was earned.
      if (completed && rewards(ad->format()) && ad->rewardEarned) ad->rewardEarned();
      if (ad->closed) ad->closed();
    });
  };
  core_.screen().present(std::move(shown));
  // One queued answer runs all three, which fixes their order: opened, impression, paid. Handlers
  // left empty are skipped.
  core_.answer(0, [ad, value] {
    if (ad->opened) ad->opened();
    if (ad->impression) ad->impression();
    if (ad->paid) ad->paid(value);
  });
}

void MobileAds::beginFrame() { core_.pump(eventsOnMain_); }

}  // namespace platform
