#pragma once
// Stand-in for the store's in-app review service: a review flow is requested first (its answer is
// a single-use ticket), then launched with that ticket. Answers come on the service's thread.
//
// Settings: "review.request ok|error" (the ticket is granted or refused), "review.result
// ok|error" (how a launched review flow ends).
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "platform/callback_thread.h"

namespace platform {

class PlatformSettings;

// The service's error, by its name ("PlayStoreNotFound", "InvalidRequest"...).
struct ReviewError {
  std::string name;
};

// A granted review request; one launch uses it up.
struct PlayReviewInfo {
  int ticket = 0;
};

class StoreReviewService : public engine::System {
 public:
  using Requested = std::function<void(std::optional<ReviewError>, std::optional<PlayReviewInfo>)>;
  using Finished = std::function<void(std::optional<ReviewError>)>;

  explicit StoreReviewService(engine::Engine& engine);

  void requestReviewFlow(Requested done);
  // A ticket that was never granted, or was launched before, ends in "InvalidRequest".
  void launchReviewFlow(const PlayReviewInfo& info, Finished done);

  int requests() const { return requests_; }
  // Review flows the store showed to the player.
  int shown() const { return shown_; }

  void beginFrame() override;

 private:
  void post(std::function<void()> callback);

  engine::Engine& engine_;
  PlatformSettings& settings_;
  int requests_ = 0;
  int shown_ = 0;
  int nextTicket_ = 1;
  int grantedTicket_ = 0;     // the one ticket not yet launched; 0 when none
  CallbackThread callbacks_;  // last: joined first
};

}  // namespace platform
