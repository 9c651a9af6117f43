/*
 * Turns accessory categories into the text parts of store keys and registers the same names with
 * the engine's type registry. Both key builders go through categoryName, so changing a name there
 * would orphan the choices and unlocks already stored under it.
 */
#include "progress/accessory_category.h"

#include "engine/registry/type_builder.h"

namespace progress {

std::string categoryName(Category1 category) {
  switch (category) {
    case Category1::Bow:
      return "Bow";
    case Category1::Cap:
      return "Cap";
    case Category1::Glasses:
      return "Glasses";
    case Category1::Shirt:
      return "Shirt";
    case Category1::Wing:
      return "Wing";
    case Category1::Shoes:
      return "Shoes";
    case Category1::Piercing:
      return "Piercing";
  }
  // Reached only by a number outside the enumerators: 9 gives "Category9".
  return "Category" + std::to_string(static_cast<int>(category));
}

std::string selectedKey(Category1 category) { return "Selected" + categoryName(category); }

std::string unlockKey(Category1 category, int itemNumber) {
  return "Unlock" + categoryName(category) + std::to_string(itemNumber);
}

void registerCategory1(engine::Registry& registry) {
  // These names repeat those of categoryName by hand; a new category has to be added in both.
  registry.enumeration<Category1>("Category1", {{"Bow", Category1::Bow},
                                                {"Cap", Category1::Cap},
                                                {"Glasses", Category1::Glasses},
                                                {"Shirt", Category1::Shirt},
                                                {"Wing", Category1::Wing},
                                                {"Shoes", Category1::Shoes},
                                                {"Piercing", Category1::Piercing}});
}

}  // namespace progress
