#pragma once
// HintController: the HUD's hint. Pressed while the player plays (not behind the start title, not
// during a tutorial, not on the win screen), it asks the level solver for the next move on the
// board as it stands and shows it as a one-step tutorial: only that animal takes a swipe, and
// only that way, until it has moved. A hint costs `price` of the mode's coins; with fewer, the
// button offers a rewarded video instead (its RewardedAdOffer raises ShowHint when earned).
#include <optional>

#include "engine/object/component.h"
#include "puzzle/level/level_solver.h"

namespace engine {
class GameObject;
}

namespace puzzle {

class RewardedAdOffer;

class HintController : public engine::Component {
 public:
  int price = 20;
  engine::GameObject* hintButton = nullptr;  // shown while a hint may be asked for
  RewardedAdOffer* offer = nullptr;          // the video, when the coins fall short
  int searchStates = 200'000;                // the solver's limit for a hint

  static HintController* instance();
  // Bound to the hint button.
  void HintButton();
  // The next move shown (the video's reward, or bought with coins).
  void ShowHint();
  // Can a hint be asked for now?
  static bool Wanted();
  // The solver's next move on the board as it stands; nothing while an animal walks or bumps,
  // or when none is found within `searchStates`.
  std::optional<SolutionStep> NextMove() const;

  void onCreated() override;
  void onDestroyed() override;
  void onFrame() override;
};

}  // namespace puzzle
