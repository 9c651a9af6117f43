#pragma once
// Stand-in for the ad network's consent service: a consent-information update that carries the
// under-age-of-consent tag, the consent form loaded and shown when one is required, and whether
// ads may be requested. Answers come on the service's thread.
//
// Settings: "consent.update ok|error", "consent.form ok|error", "consent.canRequestAds true|false".
#include <functional>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "platform/callback_thread.h"

namespace platform {

class PlatformSettings;

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
};

struct FormError {
  int code = 0;
  std::string message;
};

class ConsentService : public engine::System {
 public:
  using Done = std::function<void(std::optional<FormError>)>;

  explicit ConsentService(engine::Engine& engine);

  void update(const ConsentRequestParameters& request, Done done);
  // Fails when no update has succeeded yet, as the real form cannot know what to ask.
  void loadAndShowConsentFormIfRequired(Done done);
  bool canRequestAds() const;

  // What the last update asked with; empty before any.
  std::optional<ConsentRequestParameters> lastRequest() const { return lastRequest_; }

  void beginFrame() override;

 private:
  void answer(Done done, std::optional<FormError> error);

  engine::Engine& engine_;
  PlatformSettings& settings_;
  std::optional<ConsentRequestParameters> lastRequest_;
  bool updated_ = false;
  CallbackThread callbacks_;  // last: joined first
};

}  // namespace platform
