/*
 * Simulates a two-step review flow whose outcome the settings decide. requestReviewFlow hands out
 * a numbered ticket, launchReviewFlow consumes it, and both queue their answers through post()
 * instead of calling back directly; beginFrame pumps that queue by the engine's real-time clock.
 */
#include "platform/store_review.h"

#include "engine/core/log.h"
#include "platform/platform_settings.h"

namespace platform {

StoreReviewService::StoreReviewService(engine::Engine& engine)
    : engine_(engine), settings_(engine.system<PlatformSettings>()) {}

void StoreReviewService::post(std::function<void()> callback) {
  callbacks_.post(engine_.clock().realSeconds(), std::move(callback));
}

void StoreReviewService::requestReviewFlow(Requested done) {
  ++requests_;
  if (settings_.get("review.request") == "error") {
    post([done = std::move(done)] {
      if (done) done(ReviewError{"PlayStoreNotFound"}, std::nullopt);
    });
    return;
  }
  // A new grant replaces the one before: after tickets 1 and 2, launching with 1 ends in
  // "InvalidRequest".
  grantedTicket_ = nextTicket_++;
  post([done = std::move(done), info = PlayReviewInfo{grantedTicket_}] {
    if (done) done(std::nullopt, info);
  });
}

void StoreReviewService::launchReviewFlow(const PlayReviewInfo& info, Finished done) {
  std::optional<ReviewError> error;
  if (info.ticket == 0 || info.ticket != grantedTicket_)
    error = ReviewError{"InvalidRequest"};
  else if (settings_.get("review.result") == "error")
    error = ReviewError{"InternalError"};
  // Cleared whatever the outcome, so a failed launch needs a fresh request too.
  grantedTicket_ = 0;
  if (!error) {
    ++shown_;
    engine::debugLog("Store review: the review card was shown");
  }
  post([done = std::move(done), error] {
    if (done) done(error);
  });
}

void StoreReviewService::beginFrame() {
  callbacks_.pump(engine_.clock().realSeconds(), CallbackThread::modeFor(settings_));
}

}  // namespace platform
