#pragma once
// Key strings of the store that several places share, and the typed accessors of the daily
// bonus keys. Every other key is spelled where it is used.
#include <string>

namespace engine {
class KeyValueStore;
}

namespace progress {

class GameConstants {
 public:
  static inline const std::string coins = "Coins";
  static inline const std::string DAILY_BONUS_DONT_SHOW_AGAIN = "DAILY_BONUS_DONT_SHOW_AGAIN";
  static inline const std::string DAILY_BONUS_NUMBER = "DAILY_BONUS_NUMBER_";
  static inline const std::string DAILY_BONUS_LAST_TIME = "DAILY_BONUS_LAST_TIME_";
  // The latest instant the daily bonus looked at the clock, in the claim time's format.
  static inline const std::string DAILY_BONUS_SEEN_TIME = "DAILY_BONUS_SEEN_TIME_";

  // Read and write the running game's store.
  static void SetDailyBonusDontShowAgain(int value);
  static int GetDailyBonusDontShowAgain();  // 1 when absent: the panel may show
  static void SetDailyBonusNumber(int value);
  static int GetDailyBonusNumber();
  static void SetDailyBonusLastTime(const std::string& value);
  static std::string GetDailyBonusLastTime();  // "0" when absent

 private:
  static engine::KeyValueStore& store();
};

}  // namespace progress
