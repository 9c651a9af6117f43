#pragma once
// The accessory categories and the store keys built from their names: "Selected" + name holds
// the worn item number (absent: nothing worn), "Unlock" + name + item number is 1 once bought.
#include <string>

namespace engine {
class Registry;
}

namespace progress {

// The value names are part of the stored keys; keep them as they are.
enum class Category1 {
  Bow = 0,
  Cap = 1,
  Glasses = 2,
  Shirt = 3,
  Wing = 4,
  Shoes = 5,
  Piercing = 6
};

inline constexpr int kCategoryCount = 7;

std::string categoryName(Category1 category);
std::string selectedKey(Category1 category);                // "SelectedCap"
std::string unlockKey(Category1 category, int itemNumber);  // "UnlockCap2"

void registerCategory1(engine::Registry& registry);

}  // namespace progress
