// The daily bonus: the stored claim time's format, and the rules the main menu's play script
// cannot reach with the shipped days (a day that pays nothing, the last day, bad stored state).
#include "progress/daily_bonus.h"

#include <gtest/gtest.h>

#include "engine/ui/selectable.h"
#include "menu_test_support.h"
#include "progress/claim_time.h"
#include "progress/time_management.h"

namespace progress::testing {
namespace {

TEST(ClaimTime, StoresUtcTicksMarkedLocalAndReadsThemBack) {
  // 2026-01-01 00:00 UTC: 639028224000000000 ticks from year 1, with bit 63 set.
  EXPECT_EQ(encodeClaimTime(1767225600000), "-8584343812854775808");
  // The values are the Unix epoch, a time with a fraction of a second, and the first instant of
  // year 1, where the tick count is zero and only the mark is left.
  for (int64_t millis : {int64_t{0}, int64_t{1767225600123}, int64_t{-62135596800000}})
    EXPECT_EQ(decodeClaimTime(encodeClaimTime(millis)), millis) << millis;
  // The whole text must be a number that fits: trailing letters, a leading space and a value
  // beyond 64 bits are all rejected.
  for (const char* bad : {"", "soon", "12x", "99999999999999999999", " 5"})
    EXPECT_FALSE(decodeClaimTime(bad).has_value()) << bad;
}

// Two days are enough for the rules tested here: day 0 pays 50 coins, and day 1 is both a day
// without coins and the last one.
const char* kMenu = R"({"objects": [
  {"name": "Time", "components": [{"type": "TimeManagement"}]},
  {"name": "Bonus", "components": [{"type": "DailyBonus", "dailyBonusUIObject": "Panel",
    "cpCardManager": "Card", "dailyBonuses": [
      {"bonusType": "Coins", "integer": 50, "bonusButton": "Panel/Day0"},
      {"bonusType": "Level", "integer": 3, "bonusButton": "Panel/Day1"}]}]},
  {"name": "Panel", "active": false, "children": [
    {"name": "Day0", "components": [{"type": "Image"}, {"type": "Button"}]},
    {"name": "Day1", "components": [{"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Card", "active": false}
]})";

struct BonusMenu {
  MenuEngine game{{{"MainMenu", kMenu}}};
  // Returns false on a failed load so that the test can stop with an assertion. The short play
  // gives the bonus time to decide whether to open its panel.
  bool open() {
    if (!game->loadSceneNow("MainMenu")) return false;
    game.play(0.2);
    return true;
  }
  bool panelShown() { return game->findByPath("Panel")->activeSelf(); }
  bool cardShown() { return game->findByPath("Card")->activeSelf(); }
  bool canClaim(int day) {
    return game.at<engine::ui::Button>("Panel/Day" + std::to_string(day)).interactable;
  }
};

TEST(DailyBonus, ADayThatIsNotCoinsIsClaimedWithoutPayingAndTheLastDayEndsTheBonus) {
  BonusMenu menu;
  menu.game.store().SetInt("Coins", 10);
  // The stored number is the index of the day on offer, so 1 makes Day1 claimable and leaves Day0
  // disabled.
  menu.game.store().SetInt("DAILY_BONUS_NUMBER_", 1);
  menu.game.store().SetString("DAILY_BONUS_LAST_TIME_",
                              encodeClaimTime(menu.game.clock().utcMillis() - 26 * 3600'000));
  ASSERT_TRUE(menu.open());
  ASSERT_TRUE(menu.panelShown());
  EXPECT_FALSE(menu.canClaim(0));
  EXPECT_TRUE(menu.canClaim(1));
  menu.game.at<DailyBonus>("Bonus").GiveBonus(1);
  EXPECT_EQ(menu.game.store().GetInt("Coins"), 10) << "a Level day pays nothing";
  EXPECT_FALSE(menu.canClaim(1));
  EXPECT_FALSE(menu.panelShown());
  // It was the last day: no claim time is kept and the panel stays shut for good.
  EXPECT_FALSE(menu.game.store().HasKey("DAILY_BONUS_LAST_TIME_"));
  // The default of 1 means that only a stored 0 passes. Despite the key's name, 0 is the value
  // that ends the bonus.
  EXPECT_EQ(menu.game.store().GetInt("DAILY_BONUS_DONT_SHOW_AGAIN", 1), 0);
}

TEST(DailyBonus, NothingOpensForAClockSetBackOrAClaimTimeThatIsNotANumber) {
  for (const std::string& stored :
       {encodeClaimTime(1767225600000 + 3 * 86400'000), std::string("garbage")}) {
    BonusMenu menu;
    menu.game.store().SetString("DAILY_BONUS_LAST_TIME_", stored);
    ASSERT_TRUE(menu.open());
    EXPECT_FALSE(menu.panelShown()) << stored;
    EXPECT_FALSE(menu.cardShown()) << stored;
    EXPECT_EQ(menu.game.store().GetString("DAILY_BONUS_LAST_TIME_"), stored)
        << "nothing is thrown away";
  }
}

TEST(DailyBonus, AStoredDayOutsideTheListOffersDayZero) {
  BonusMenu menu;
  // The list has two days, so 9 is outside it and the offer starts over at day 0.
  menu.game.store().SetInt("DAILY_BONUS_NUMBER_", 9);
  menu.game.store().SetString("DAILY_BONUS_LAST_TIME_",
                              encodeClaimTime(menu.game.clock().utcMillis() - 30 * 3600'000));
  ASSERT_TRUE(menu.open());
  ASSERT_TRUE(menu.panelShown());
  EXPECT_TRUE(menu.canClaim(0));
  EXPECT_FALSE(menu.canClaim(1));
}

TEST(DailyBonus, ACoinClaimSaturatesInsteadOfWrapping) {
  BonusMenu menu;
  // This is 7 below the int limit, so adding day 0's 50 coins would pass it by 43. The total stops
  // at the limit instead.
  menu.game.store().SetInt("Coins", 2147483640);
  ASSERT_TRUE(menu.open());
  menu.game.at<DailyBonus>("Bonus").GiveBonus(0);
  EXPECT_EQ(menu.game.store().GetInt("Coins"), 2147483647);
}

TEST(TimeManagement, TheFirstOneMeasuresOncePerRunAndLaterOnesGiveWay) {
  BonusMenu menu;
  ASSERT_TRUE(menu.open());
  TimeManagement* first = TimeManagement::instance();
  ASSERT_NE(first, nullptr);
  const int64_t measuredAt = first->currentDate;
  // Moving the wall clock by an hour makes a second measurement visible: currentDate would then
  // differ from measuredAt.
  menu.game.clock().shiftWall(3600);
  // The same scene brings a second TimeManagement, which has to go while the first one stays,
  // leaving one after two frames.
  ASSERT_TRUE(menu.game->loadSceneNow("MainMenu"));
  menu.game.frames(2);
  EXPECT_EQ(TimeManagement::instance(), first) << "it survives the load";
  EXPECT_EQ(first->currentDate, measuredAt);
  EXPECT_EQ(menu.game->findAll<TimeManagement>().size(), 1u);
}

}  // namespace
}  // namespace progress::testing
