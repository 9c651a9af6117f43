// The typed accessors of the daily bonus keys: their key strings and the value of an absent key.
#include "progress/game_constants.h"

#include <gtest/gtest.h>

#include <functional>

#include "menu_test_support.h"

namespace progress::testing {
namespace {

struct AccessorCase {
  const char* name;
  const char* key;  // as the store holds it
  std::function<std::string()> read;
  std::function<void()> write;  // writes the value "5"
  std::string whenAbsent;
};

class DailyBonusKeys : public ::testing::TestWithParam<AccessorCase> {};

TEST_P(DailyBonusKeys, ReadTheirDefaultThenWhatWasWritten) {
  const auto& c = GetParam();
  MenuEngine game;
  EXPECT_EQ(c.read(), c.whenAbsent);
  c.write();
  EXPECT_TRUE(game.store().HasKey(c.key));
  EXPECT_EQ(c.read(), "5");
}

INSTANTIATE_TEST_SUITE_P(
    Progress, DailyBonusKeys,
    ::testing::Values(
        AccessorCase{"DontShowAgain", "DAILY_BONUS_DONT_SHOW_AGAIN",
                     [] { return std::to_string(GameConstants::GetDailyBonusDontShowAgain()); },
                     [] { GameConstants::SetDailyBonusDontShowAgain(5); }, "1"},
        AccessorCase{"Number", "DAILY_BONUS_NUMBER_",
                     [] { return std::to_string(GameConstants::GetDailyBonusNumber()); },
                     [] { GameConstants::SetDailyBonusNumber(5); }, "0"},
        AccessorCase{"LastTime", "DAILY_BONUS_LAST_TIME_",
                     [] { return GameConstants::GetDailyBonusLastTime(); },
                     [] { GameConstants::SetDailyBonusLastTime("5"); }, "0"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace progress::testing
