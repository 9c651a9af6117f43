/*
 * Answers consent requests from settings read at the time of the call, then delivers each answer
 * through callbacks_ when beginFrame pumps it, with updated_ carrying a successful update over to
 * later form requests.
 */
#include "platform/consent.h"

#include "platform/platform_settings.h"

namespace platform {

ConsentService::ConsentService(engine::Engine& engine)
    : engine_(engine), settings_(engine.system<PlatformSettings>()) {}

void ConsentService::answer(Done done, std::optional<FormError> error) {
  // Due at once but run only by a pump, so done is not called from inside the request: asked at
  // 12.5 s, it runs at the first beginFrame whose clock reads 12.5 or more.
  callbacks_.post(engine_.clock().realSeconds(),
                  [done = std::move(done), error = std::move(error)] {
                    if (done) done(error);
                  });
}

void ConsentService::update(const ConsentRequestParameters& request, Done done) {
  lastRequest_ = request;
  if (settings_.get("consent.update") == "error") {
    answer(std::move(done), FormError{2,
                                      "Consent information could not be updated: the consent "
                                      "server was not reachable."});
    return;
  }
  // Stays set once an update succeeds; a later failed one returns above without clearing it.
  updated_ = true;
  answer(std::move(done), std::nullopt);
}

void ConsentService::loadAndShowConsentFormIfRequired(Done done) {
  if (!updated_) {
    answer(std::move(done),
           FormError{5, "The consent form cannot load before consent information is updated."});
    return;
  }
  if (settings_.get("consent.form") == "error") {
    answer(std::move(done), FormError{1, "The consent form failed to load."});
    return;
  }
  answer(std::move(done), std::nullopt);
}

bool ConsentService::canRequestAds() const {
  return settings_.get("consent.canRequestAds") == "true";
}

void ConsentService::beginFrame() {
  callbacks_.pump(engine_.clock().realSeconds(), CallbackThread::modeFor(settings_));
}

}  // namespace platform
