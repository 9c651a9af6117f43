#pragma once
// The review prompt. GooglePlayReviewManager preloads one store review request at ad start-up and
// spends it on the first store review flow, so the store asks at most once per run. RateUSManager
// is the in-game five-star dialog the ad layer opens at the configured level; a rating of four or
// five stars asks for the store flow through its OnGoodRating event (the ad layer opens it on the
// next frame). EmptyStarModel is one unlit star of that dialog.
#include <optional>
#include <vector>

#include "engine/object/component.h"
#include "engine/scene/scene_event.h"
#include "platform/store_review.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace services {

class GooglePlayReviewManager : public engine::Component {
 public:
  // The registered manager, else the first live one in the loaded scenes.
  static GooglePlayReviewManager* Instance();

  bool EnableInAppReview = true;
  // Raised when the store has shown its review card: the ad layer pauses its app-open ads and
  // releases them again, as the card took the screen for a moment.
  engine::SceneEvent OnReviewShown;

  // Preloads the review request; called once, at ad start-up.
  void loadData();
  // Launches the store review flow with the preloaded request; false when it cannot.
  bool ShowRateUsDialog();

  bool hasReviewInfo() const { return _playReviewInfo.has_value(); }

  void onCreated() override;
  void onDestroyed() override;

 private:
  void loaded(std::optional<platform::ReviewError> error,
              std::optional<platform::PlayReviewInfo> info);
  void finished(std::optional<platform::ReviewError> error);

  platform::StoreReviewService* _reviewManager = nullptr;
  std::optional<platform::PlayReviewInfo> _playReviewInfo;
};

class RateUSManager : public engine::Component {
 public:
  std::vector<engine::GameObject*> filledStars;  // the lit stars, in order
  engine::ui::Text* NotNowButtonTxt = nullptr;
  engine::ui::Button* NotNowBtn = nullptr;
  engine::GameObject* parentObj = nullptr;
  int mIndex = 0;
  // A rating of four or five stars was submitted: the store review flow is wanted.
  engine::SceneEvent OnGoodRating;

  void onRateClicked(int index);
  void closeButtonPressed();

  void onActive() override;
  void onInactive() override;

 private:
  int closeListener_ = 0;
};

class EmptyStarModel : public engine::Component {
 public:
  RateUSManager* manager = nullptr;
  int currentIndex = 1;  // the rating this star stands for, 1 to 5

  void onRateClicked();

  void onActive() override;
  void onInactive() override;

 private:
  engine::ui::Button* button_ = nullptr;
  int listener_ = 0;
};

}  // namespace services
