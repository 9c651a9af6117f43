#pragma once
// The lock overlay over one accessory item: it removes itself whenever it becomes active and
// finds the item unlocked ("Unlock" + category name + item number = 1).
#include "engine/object/component.h"
#include "progress/accessory_category.h"

namespace progress {

class Check_lock : public engine::Component {
 public:
  int Id_Num = 0;  // the item number it covers
  Category1 _cat = Category1::Bow;

  void onActive() override;
};

}  // namespace progress
