/*
 * Runs a store review flow and an in-game star dialog, which share no state here and meet only
 * through events. On the store side a request has to load before a launch can use it, and both
 * answers are posted to the main loop. On the dialog side a star click stores the rating and turns
 * the close button's label to Submit; closing then reads both to decide what is logged, saved and
 * raised.
 */
#include "services/review_manager.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "services/firebase_manager.h"
#include "services/main_thread_queue.h"

namespace services {

namespace {
constexpr const char* kDisabled = "Cannot Show inApp Review its Disabled.";
constexpr const char* kSubmit = "Submit";
constexpr const char* kNotNow = "Not Now";
}  // namespace

// ---------------------------------------------------------------- the store review flow

GooglePlayReviewManager* GooglePlayReviewManager::Instance() {
  return engine::Singleton<GooglePlayReviewManager>::find(true);
}

void GooglePlayReviewManager::onCreated() {
  engine::Singleton<GooglePlayReviewManager>::claim(*this);
}

void GooglePlayReviewManager::onDestroyed() {
  engine::Singleton<GooglePlayReviewManager>::clear(*this);
}

void GooglePlayReviewManager::loadData() {
  if (!EnableInAppReview) {
    engine::debugLog(kDisabled);
    return;
  }
  _reviewManager = &engine().system<platform::StoreReviewService>();
  auto post = engine().system<MainThreadQueue>().poster();
  // The answer can come after this component is destroyed, so the closure carries a Ref and tests
  // it only once the work runs on the main loop.
  _reviewManager->requestReviewFlow([post, self = engine::Ref<GooglePlayReviewManager>(this)](
                                        std::optional<platform::ReviewError> error,
                                        std::optional<platform::PlayReviewInfo> info) {
    post([self, error, info] {
      if (self) self->loaded(error, info);
    });
  });
}

void GooglePlayReviewManager::loaded(std::optional<platform::ReviewError> error,
                                     std::optional<platform::PlayReviewInfo> info) {
  // An error leaves the stored info untouched, so with no earlier success ShowRateUsDialog keeps
  // refusing.
  if (error) {
    engine::debugLog("inAppReviewDialog Error While Loading.: " + error->name);
    return;
  }
  _playReviewInfo = info;
}

bool GooglePlayReviewManager::ShowRateUsDialog() {
  if (!EnableInAppReview) {
    engine::debugLog(kDisabled);
    return false;
  }
  if (!_reviewManager || !_playReviewInfo) {
    engine::debugLog(
        "inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has "
        "Failed or Shown once.");
    return false;
  }
  engine::debugLog("inAppReviewDialog: Tyring to launch Review Dialog.");
  // Copied out because the reset below empties the optional before the launch reads it.
  const platform::PlayReviewInfo info = *_playReviewInfo;
  // Spent now, not when the flow ends: a second request in between must not launch it again.
  _playReviewInfo.reset();
  auto post = engine().system<MainThreadQueue>().poster();
  _reviewManager->launchReviewFlow(info, [post, self = engine::Ref<GooglePlayReviewManager>(this)](
                                             std::optional<platform::ReviewError> error) {
    post([self, error] {
      if (self) self->finished(error);
    });
  });
  // True means only that the launch was requested; whether the card was shown is known later, in
  // finished.
  return true;
}

void GooglePlayReviewManager::finished(std::optional<platform::ReviewError> error) {
  auto& analytics = engine().system<FirebaseManager>();
  if (error) {
    engine::debugLog("inAppReviewDialog Error While Showing..: " + error->name);
    analytics.logEvent("inAppReviewDialogFailed");
    return;
  }
  engine::debugLog("inAppReviewDialog Showing");
  OnReviewShown.invoke();
  analytics.logEvent("inAppReviewDialogShown");
}

// ---------------------------------------------------------------- the rate dialog

void RateUSManager::onActive() {
  // Every activation starts unrated: stars dark, index 0 and the label back to Not Now, so a
  // rating left from an earlier opening cannot count as submitted.
  for (auto* star : filledStars)
    if (star) star->setActive(false);
  mIndex = 0;
  if (NotNowBtn) {
    // The listener from a previous activation goes first, so a repeated activation does not make
    // one click close and count twice.
    NotNowBtn->onClick.removeListener(closeListener_);
    closeListener_ = NotNowBtn->onClick.addListener([this] { closeButtonPressed(); });
  }
  if (NotNowButtonTxt) NotNowButtonTxt->setText(kNotNow);
}

void RateUSManager::onInactive() {
  if (NotNowBtn) NotNowBtn->onClick.removeAllListeners();
  closeListener_ = 0;
}

void RateUSManager::onRateClicked(int index) {
  mIndex = index;
  // The rating is one-based and the slots zero-based: index 3 lights slots 0, 1 and 2 and darkens
  // 3 and 4, so a lower second choice also puts stars out.
  for (size_t i = 0; i < filledStars.size(); ++i)
    if (filledStars[i]) filledStars[i]->setActive(static_cast<int>(i) < index);
  if (NotNowButtonTxt) NotNowButtonTxt->setText(kSubmit);
}

void RateUSManager::closeButtonPressed() {
  // Read before hiding: the dialog's own label decides whether a rating was given.
  const bool submitted = NotNowButtonTxt && NotNowButtonTxt->text == kSubmit;
  const int rating = mIndex;
  gameObject().setActive(false);
  if (parentObj) parentObj->setActive(false);
  if (!submitted) return;
  auto& analytics = engine().system<FirebaseManager>();
  analytics.logEvent("UserRatedInGame");
  auto& store = engine().store();
  // Saved for any submitted rating, low or high, and flushed before the OnGoodRating listeners
  // run.
  store.SetInt("userhasreviewed", 1);
  store.Flush();
  if (rating >= 4) {
    OnGoodRating.invoke();
    analytics.logEvent("GoodRatingGiven");
  } else {
    analytics.logEvent("BadRatingGiven");
  }
}

// The listener's id is kept so that deactivation removes this star's own listener and leaves
// others on the button alone.
void EmptyStarModel::onActive() {
  button_ = gameObject().getComponent<engine::ui::Button>();
  if (button_) listener_ = button_->onClick.addListener([this] { onRateClicked(); });
}

void EmptyStarModel::onInactive() {
  if (button_) button_->onClick.removeListener(listener_);
  button_ = nullptr;
  listener_ = 0;
}

void EmptyStarModel::onRateClicked() {
  if (manager) manager->onRateClicked(currentIndex);
}

}  // namespace services
