#pragma once
// TutorialController: the scripted tutorial of a level. Set up after every spawn of animals: with
// a tutorial for the level only the animal of the current step may be swiped (the others grey
// out), an animated pointer shows the swipe, and only a swipe in the step's direction counts.
// Without one every animal is interactable and the tutorial canvas stays off.
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "puzzle/input/tutorial_data.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace puzzle {

class MovableController;
struct Level;

class TutorialController : public engine::Component {
 public:
  struct Step {
    engine::Ref<MovableController> movable;
    SwipeDirection direction = SwipeDirection::Left;
  };

  // Pointer animation timings, seconds of game time.
  static constexpr float kFadeDuration = 0.5f;
  static constexpr float kShownWait = 0.5f;
  static constexpr float kMoveDuration = 1.5f;
  static constexpr float kMovedWait = 1.5f;
  static constexpr float kHiddenWait = 2.0f;
  static constexpr float kPointerHeight = 1.0f;  // world units above the animal's ends

  TutorialDatabase* database = nullptr;
  engine::GameObject* tutorialCanvas = nullptr;
  engine::ui::RectTransform* tutorialCanvasRect = nullptr;  // covers the screen
  // Anchored at the bottom-left corner of tutorialCanvasRect (its anchoredPosition is the point).
  engine::ui::Image* pointerImage = nullptr;

  static TutorialController* instance();
  // The tutorial's statics, kept by the running engine.
  struct State {
    std::vector<Step> steps;
    const TutorialInfo* tutorial = nullptr;
    bool Active = false;
    int CurrentStepId = -1;
    engine::tween::Tween pointerCase;
  };
  static State& state();

  // Sets up the tutorial of `level` (at every level start, after the animals are spawned).
  // Without a TutorialController in the scene no level has a tutorial.
  static void Init(const Level* level);
  static void NextStep();
  // A one-step tutorial on the board as it stands: the hint's move (HintController).
  static void ShowHint(MovableController* movable, SwipeDirection direction);
  static void SetInteractables();
  // Whether a swipe (see swipeDelta) goes the current step's way.
  static bool Approve(engine::Vec2 inputDelta);

  // The pointer's two ends on the tutorial canvas (canvas units from its bottom-left corner):
  // where the swipe starts and where it goes, for the current step.
  bool pointerPath(engine::Vec2& start, engine::Vec2& target) const;
  bool pointerAnimating() const { return isRoutineRunning(pointerRoutine_); }

  void onCreated() override;
  void onDestroyed() override;

 private:
  void init(const Level* level);
  void showHint(MovableController* movable, SwipeDirection direction);
  void nextStep();
  void setInteractables();
  void stopPointer();
  void fadePointer(float alpha, float duration);
  engine::Routine PointerAnimation(engine::Vec2 start, engine::Vec2 target);
  engine::Vec2 toCanvas(engine::Vec3 screenPixels) const;

  engine::RoutineHandle pointerRoutine_;
  engine::tween::Tween pointerFade_;
};

}  // namespace puzzle
