/*
 * Binds component names, fields and callable operations to C++ members, so the engine can reach
 * them through its registry.
 */
#include "services/services_types.h"

#include "engine/registry/type_builder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "services/attribution.h"
#include "services/review_manager.h"
#include "services/update_manager.h"

namespace services {

// Registers this folder's component and data types with the engine.
void registerServicesTypes(engine::Registry& registry) {
  // The attribution types have their own registration function, so calling this one covers them
  // too.
  registerAttributionTypes(registry);
  registry.component<GooglePlayReviewManager>("GooglePlayReviewManager")
      .field("EnableInAppReview", &GooglePlayReviewManager::EnableInAppReview)
      .field("OnReviewShown", &GooglePlayReviewManager::OnReviewShown)
      .op("loadData", &GooglePlayReviewManager::loadData)
      .op("ShowRateUsDialog", &GooglePlayReviewManager::ShowRateUsDialog);
  // The chosen rating, mIndex, is left out because it is run-time state that onActive resets to 0.
  registry.component<RateUSManager>("RateUSManager")
      .field("filledStars", &RateUSManager::filledStars)
      .field("NotNowButtonTxt", &RateUSManager::NotNowButtonTxt)
      .field("NotNowBtn", &RateUSManager::NotNowBtn)
      .field("parentObj", &RateUSManager::parentObj)
      .field("OnGoodRating", &RateUSManager::OnGoodRating)
      .op("onRateClicked", &RateUSManager::onRateClicked)
      .op("closeButtonPressed", &RateUSManager::closeButtonPressed);
  // The limits 1 and 5 match the one-based rating that onRateClicked compares with star slots; a 0
  // there would light no star.
  registry.component<EmptyStarModel>("EmptyStarModel")
      .field("manager", &EmptyStarModel::manager)
      .field("currentIndex", &EmptyStarModel::currentIndex, 1, 5)
      .op("onRateClicked", &EmptyStarModel::onRateClicked);
  // Only the two events and the entry point are exposed; progress and the store's answers stay
  // private to the running check.
  registry.component<InAppUpdate>("InAppUpdate")
      .field("OnUpdateStarted", &InAppUpdate::OnUpdateStarted)
      .field("OnUpdateEnded", &InAppUpdate::OnUpdateEnded)
      .op("startCheckingForAnUpdate", &InAppUpdate::startCheckingForAnUpdate);
}

}  // namespace services
