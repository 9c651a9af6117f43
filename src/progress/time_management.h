#pragma once
// Measures, once per app run, how long ago the daily bonus was last claimed. The first one made
// survives scene loads and holds the run's measurement; one made later (the main menu is
// visited again) only refreshes the "may open" flag and removes itself.
#include <cstdint>

#include "engine/object/component.h"

namespace progress {

class TimeManagement : public engine::Component {
 public:
  static TimeManagement* instance();

  int64_t currentDate = 0;          // local milliseconds since the Unix epoch, at measuring
  int64_t bonusTimeDifference = 0;  // milliseconds from the last claim to currentDate
  bool measured = false;            // false when the stored claim time could not be read

  void GetTheTimeDifference();
  // The whole days of bonusTimeDifference, truncated towards zero (a clock set back gives
  // negative days); 0 when the measurement failed.
  int wholeDays() const;

  void onCreated() override;
  void onDestroyed() override;
};

}  // namespace progress
