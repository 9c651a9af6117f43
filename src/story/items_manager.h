#pragma once
// The items a mission shows on the cat and on the girl (a fish in the mouth, a flower in the
// hand): at most one of each list at a time, picked by its position in the list.
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
}

namespace Mowl {

class ItemsManager : public engine::Component {
 public:
  static ItemsManager* Instance();

  std::vector<engine::GameObject*> catItems;
  std::vector<engine::GameObject*> girlItems;

  // Hides the list's other items first.
  void ActivateCatItem(int num);
  void DeactivateCatItems();
  void ActivateGirlItem(int num);
  void DeactivateGirlItems();

  void onCreated() override;
  void onFirstFrame() override;

 private:
  bool duplicate_ = false;
};

}  // namespace Mowl
