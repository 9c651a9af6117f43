/*
 * Runs the offer as two routines joined by one flag. `countDown` lowers the counter and ends in
 * `requestAd`, which hands Trovix a pair of callbacks; `awaitAnswer` steps in when neither has
 * run. Each way of answering sets `answered_` before it raises its scene event, and `awaitAnswer`
 * ends quietly when it finds the flag set. The routine handles are kept so that switching the
 * popup off can stop whichever routine is still waiting.
 */
#include "ads/rv_inter_offer.h"

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/registry/type_builder.h"
#include "engine/ui/graphic.h"
#include "platform/full_screen_ad.h"

namespace ads {

namespace {
constexpr int kCountFrom = 5;
// Real seconds the ad layer has, after the screen is free, to answer a request itself.
constexpr double kAnswerGrace = 0.5;
}  // namespace

void RewardedInterstitialAdScript::onActive() {
  // The count starts afresh at each activation, whatever value the scene or an earlier,
  // interrupted countdown left in the field.
  counter = kCountFrom;
  stopRoutine(countdown_);
  countdown_ = startRoutine(countDown());
}

void RewardedInterstitialAdScript::onInactive() {
  stopRoutine(countdown_);
  countdown_ = {};
  stopRoutine(awaiting_);
  awaiting_ = {};
}

engine::Routine RewardedInterstitialAdScript::countDown() {
  // The values 5 to 0 make six passes of one second, so the request goes out six seconds after
  // activation. The log line comes after the decrement and ends with -1.
  while (counter >= 0) {
    if (counterText) counterText->setText(std::to_string(counter));
    co_await engine::wait(1.0);
    --counter;
    engine::debugLog("RewardedInter : " + std::to_string(counter));
  }
  // The handle is dropped first: the request may lead to the popup being switched off, and
  // `onInactive` should then find no countdown to stop.
  countdown_ = {};
  requestAd();
}

// Whether an ad went on screen tells a reward left unearned from no ad at all: the failure
// answer comes for both.
void RewardedInterstitialAdScript::requestAd() {
  // This must come before the request, because Trovix may run the failure callback inside the
  // call, as it does when no manager is loaded.
  answered_ = false;
  engine::Ref<RewardedInterstitialAdScript> self(this);
  // Shared, because the callback needs a value that is known only after `showRVInter` has
  // returned. A failure answered inside the call still reads false and counts as no ad available.
  auto shown = std::make_shared<bool>(false);
  const bool hasTrovix = withTrovix(false, [&](Trovix& trovix) {
    trovix.showRVInter(
        "MainMenu",
        [self] {
          if (self) self->onRewardGranted();
        },
        [self, shown] {
          if (!self) return;
          if (*shown)
            self->onRewardAdDismissedBeforeGrant();
          else
            self->rewardedNotAvailable();
        });
    return true;
  });
  *shown = engine().system<platform::FullScreenAdScreen>().busy();
  engine::logWarning("RewardedInter : rewarded interstitial requested from " + gameObject().path());
  if (!hasTrovix) return rewardedNotAvailable();
  if (!answered_) awaiting_ = startRoutine(awaitAnswer(*shown));
}

engine::Routine RewardedInterstitialAdScript::awaitAnswer(bool shown) {
  auto& screen = engine().system<platform::FullScreenAdScreen>();
  // The wait for a free screen comes first, so a long ad does not use up the grace time. The half
  // second after it leaves room for an answer the ad layer delivers a frame after closing.
  co_await engine::waitUntil([&screen] { return !screen.busy(); });
  co_await engine::waitReal(kAnswerGrace);
  awaiting_ = {};
  if (answered_) co_return;
  if (shown)
    onRewardAdDismissedBeforeGrant();
  else
    rewardedNotAvailable();
}

void RewardedInterstitialAdScript::NoThanks() {
  // Only the countdown is stopped; a request already sent still gets its answer.
  stopRoutine(countdown_);
  countdown_ = {};
  OnNoThanks.invoke();
}

void RewardedInterstitialAdScript::onRewardGranted() {
  answered_ = true;
  OnRewardGranted.invoke();
}

void RewardedInterstitialAdScript::onRewardAdDismissedBeforeGrant() {
  answered_ = true;
  OnRewardDenied.invoke();
}

void RewardedInterstitialAdScript::rewardedInterNotCompleted() {
  // This only logs an event. It neither sets `answered_` nor raises a scene event, so it does not
  // count as an answer.
  withTrovix([](Trovix& trovix) {
    trovix.logEvent("Rewarded Inter NOT Complete..User closed rewarded Ad before complete.");
  });
}

void RewardedInterstitialAdScript::rewardedNotAvailable() {
  answered_ = true;
  if (NoAdAvailablePanel) NoAdAvailablePanel->setActive(true);
  OnRewardedNotAvailable.invoke();
}

void registerRVInterOfferTypes(engine::Registry& registry) {
  using R = RewardedInterstitialAdScript;
  registry.component<R>("RewardedInterstitialAdScript")
      .field("counterText", &R::counterText)
      .field("counter", &R::counter)
      .field("OnRewardGranted", &R::OnRewardGranted)
      .field("OnNoThanks", &R::OnNoThanks)
      .field("OnRewardDenied", &R::OnRewardDenied)
      .field("OnRewardedNotAvailable", &R::OnRewardedNotAvailable)
      .field("NoAdAvailablePanel", &R::NoAdAvailablePanel)
      .op("NoThanks", &R::NoThanks)
      .op("onRewardGranted", &R::onRewardGranted)
      .op("onRewardAdDismissedBeforeGrant", &R::onRewardAdDismissedBeforeGrant)
      .op("rewardedInterNotCompleted", &R::rewardedInterNotCompleted)
      .op("rewardedNotAvailable", &R::rewardedNotAvailable);
}

}  // namespace ads
