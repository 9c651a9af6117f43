#pragma once
// The main menu's daily bonus: a row of day buttons of which only the day due can be claimed,
// once at least a whole day has passed since the last claim. Two or more days break the streak
// and day 0 is offered again; after the last day the bonus ends for good. A clock set back
// behind the latest time the bonus saw pays nothing, even after a broken streak dropped the
// claim time.
#include <vector>

#include "engine/object/component.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
}
}  // namespace engine

namespace progress {

enum class BonusType { Coins = 0, WeaponUnlock = 1, Level = 2, Car = 3, Bike = 4 };

struct Bonus {
  BonusType bonusType = BonusType::Coins;
  int integer = 0;  // the amount (coins for a coin day)
  engine::ui::Button* bonusButton = nullptr;
};

class DailyBonus : public engine::Component {
 public:
  engine::GameObject* dailyBonusUIObject = nullptr;
  engine::GameObject* cpCardManager = nullptr;  // optional: shown when no bonus is due
  engine::GameObject* RewardAnim = nullptr;
  std::vector<Bonus> dailyBonuses;
  int currentBonus = 0;
  int current_Bouns_Day = 0;

  void SetupBonus(int bonusNumber);
  void ArrangeCurrentBonus();
  void SetColor(int index, engine::Color colour);
  void GiveBonus(int bonusID);
  void GiveCoins();
  void ResetDailyBonus();
  // The panel's close control: hides it and leaves the day due for a later visit.
  void ClosePanel();

  void onActive() override;

 private:
  void decide();
  // True when the clock stands before the latest time seen; else that time moves up to now.
  bool clockSetBack();
  engine::Routine CheckAfterDelay();
  engine::Routine OpenNextFrame();
  engine::Routine HideRewardLater();

  engine::tween::Tween pulse_;
};

}  // namespace progress
