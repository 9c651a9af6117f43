#pragma once
// The board environment: the parking area with its pattern, the borders, the four roads around
// the board (trigger volumes), the route points of the exit routes, the sceneries, the start
// title and the win panel with the win-coin bookkeeping. One exists at a time, made from the
// selected board skin. Init lays everything out for the level's size, so one template fits
// every board.
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "engine/graphics/material.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/routine/routine.h"
#include "engine/tween/ease.h"
#include "puzzle/level/level_data.h"

namespace engine {
class GameObject;
class Transform;
namespace physics {
class Collider;
}
namespace ui {
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace puzzle {

class EnvironmentController;

class EnvironmentStartPanel : public engine::Component {
 public:
  engine::GameObject* startCanvas = nullptr;
  engine::ui::CanvasGroup* startCanvasGroup = nullptr;
  engine::ui::RectTransform* startCanvasRect = nullptr;
  engine::ui::Image* titleImage = nullptr;
  engine::ui::Text* tapToPlayText = nullptr;
  // The backing the text sits on, so it reads over any board; it pulses with the text.
  engine::ui::RectTransform* tapToPlayPanel = nullptr;
  // The title is a screen overlay: sized by the board as if it lay on it, then scaled so it
  // shows as on a board of this many cells.
  static constexpr float kShownCells = 4.0f;
  float growthDuration = 0.6f;
  float shrinkageDuration = 0.6f;
  float growthScale = 1.1f;
  float shrinkageScale = 0.92f;
  engine::tween::Ease growthEasing = engine::tween::Ease::InOutSine;
  engine::tween::Ease shrinkageEasing = engine::tween::Ease::InOutSine;

  void Init(const Level* level);
  void Init(const EnvironmentStartPanel& refference);
  void ShowStartPanel();
  void FadeOut(float blendDuration);
  bool shown() const;

 private:
  engine::Routine Show();
  engine::Routine Pulse();
  engine::Transform* pulsed() const;
  engine::RoutineHandle showing_;
};

class EnvironmentWinPanel : public engine::Component {
 public:
  engine::GameObject* winCanvas = nullptr;
  engine::ui::CanvasGroup* winCanvasGroup = nullptr;
  engine::ui::RectTransform* winCanvasRect = nullptr;
  engine::ui::Text* perfectText = nullptr;
  engine::ui::Image* coinImage = nullptr;
  engine::ui::Text* coinsText = nullptr;
  engine::GameObject* getX3Button = nullptr;
  engine::ui::Text* getX3ButtonText = nullptr;
  engine::ui::Image* videoImage = nullptr;
  engine::ui::Text* noThanksText = nullptr;
  engine::physics::Collider* buttonCollider = nullptr;
  bool isBouncingCoin = false;
  // The win's headline: earned by a level won without a single bump.
  static constexpr const char* kPerfect = "PERFECT!";
  static constexpr const char* kComplete = "Level complete!";
  // How far in front of the camera the coin counter stands in the world.
  float gatherDistance = 8.0f;

  void Init(const EnvironmentWinPanel& refference);
  void Show(const Level* level);
  void ShowButtons();
  void HideWinCanvas();
  void BounceCoin();
  void SetCoinsAmount(int amount);
  // The world point behind the coin picture on screen, where the coins fly to (worked out once
  // a frame: every flying coin asks for it every physics step).
  engine::Vec3 CoinGatherPoint() const;

 private:
  mutable engine::Vec3 gatherPoint_{0.0f};
  mutable int64_t gatherFrame_ = -1;
  engine::Routine Buttons();
  engine::Routine Bounce();
};

class EnvironmentController : public engine::Component {
 public:
  engine::Transform* topEnvironment = nullptr;
  engine::Transform* rightEnvironment = nullptr;
  engine::Transform* bottomEnvironment = nullptr;
  engine::Transform* leftEnvironment = nullptr;
  engine::Transform* leftBorder = nullptr;
  engine::Transform* topBorder = nullptr;
  engine::Transform* rightBorder = nullptr;
  engine::Transform* bottomBorder = nullptr;
  engine::Transform* topRoad = nullptr;
  engine::Transform* rightRoad = nullptr;
  engine::Transform* bottomRoad = nullptr;  // may be absent
  engine::Transform* leftRoad = nullptr;
  engine::Transform* topRoadEndPoint = nullptr;
  engine::Transform* rightRoadEndPoint = nullptr;
  engine::Transform* bottomRoadEndPoint = nullptr;
  engine::Transform* leftOutRoadEndPoint = nullptr;
  engine::Transform* topRoadStartPoint = nullptr;
  engine::Transform* rightRoadStartPoint = nullptr;
  engine::Transform* bottomRoadStartPoint = nullptr;
  engine::Transform* leftOutRoadStartPoint = nullptr;
  engine::Transform* bottomParking = nullptr;
  engine::Transform* middleParking = nullptr;
  engine::Transform* topParking = nullptr;
  engine::Transform* topFreeParking = nullptr;
  engine::Transform* bottomFreeParking = nullptr;
  engine::Transform* MidPoint = nullptr;
  engine::Transform* MidPoint2 = nullptr;
  engine::Transform* MidPointLeft = nullptr;
  engine::Transform* MidPoint2Left = nullptr;
  engine::Transform* MidPointBottom = nullptr;
  engine::Transform* barrier = nullptr;  // the barrier trigger on the exit lane
  engine::Transform* floor = nullptr;
  engine::Transform* props = nullptr;  // tappable props near the top-left corner
  engine::Material* parkingPatternMaterial = nullptr;
  float blendDuration = 0.6f;
  engine::physics::Collider* coinsGatherTrigger = nullptr;

  int winAmountOfCoins = 0;
  bool additionalCoinsAnimation = false;
  int collectedAmount = 0;

  EnvironmentWinPanel* winPanel() const { return winPanel_; }
  EnvironmentStartPanel* startPanel() const { return startPanel_; }

  void Init(const Level* level, bool clear);
  void Init(const EnvironmentController& refference);
  void NewLevelTransition(const Level* level);
  void FirstTap();
  void BlendToClear();
  void ShowWinPanel(const Level* level, int amountOfCoins);
  void CollectCoin(bool isNotLoad);
  void CollectCoins();
  void OnRewardedGiven(bool finished);
  void GetX3Click();

  engine::Vec3 GetFinishPosition(engine::Transform* road) const;
  engine::Vec3 GetStartPosition(engine::Transform* road) const;
  engine::Vec3 GetMidPoint() const;
  engine::Vec3 GetMidPoint2() const;
  engine::Vec3 GetMidPointLEft() const;
  engine::Vec3 GetMidPointLeft2() const;
  engine::Vec3 GetBottomMid() const;

  // "_BlendCoef" and "_Tiling" of the parking pattern.
  float blendCoef() const;
  engine::Vec2 tiling() const;
  // Places the parking, borders, roads, route points and sceneries around a board of this size.
  void Layout(Int2 size);

  void onCreated() override;

 private:
  engine::Routine Blend(float from, float to);
  void setBlend(float value);
  engine::RoutineHandle blending_;
  EnvironmentWinPanel* winPanel_ = nullptr;
  EnvironmentStartPanel* startPanel_ = nullptr;
};

}  // namespace puzzle
