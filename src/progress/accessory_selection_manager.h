#pragma once
// One category panel of the accessory scene: wear an unlocked item, take the category off,
// preview a locked item and unlock it with coins or a rewarded video. Choices are stored under
// "Selected" + category name, unlocks under "Unlock" + category name + item number.
#include <vector>

#include "engine/object/component.h"
#include "progress/accessory_category.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;
namespace ui {
class Text;
}
}  // namespace engine

namespace progress {

class Toast;

class AccessorySelectionManager : public engine::Component {
 public:
  Category1 _category = Category1::Bow;
  // Cap and Glasses: one mesh per model; the colour categories: every mesh that takes the colour.
  std::vector<engine::MeshRenderer*> _mesh;
  engine::SkinnedMeshRenderer* _skinnedMesh = nullptr;  // the cat's body (Shirt)
  std::vector<engine::Material*> _mats;                 // item materials by item number
  engine::Material* defaut_MAt = nullptr;               // the body without a shirt
  engine::GameObject* _okButton = nullptr;              // hidden while a locked item is previewed
  std::vector<engine::GameObject*> _locks;              // lock overlays by item number
  engine::ui::Text* coinText = nullptr;
  engine::GameObject* notEnoughCoins = nullptr;
  int item_num = 0;  // the locked item last previewed
  // The mark on each item's card that shows it is worn (none for a missing entry).
  std::vector<engine::GameObject*> _wornMarks;
  std::vector<int> _prices;       // coins by item number, for the locked notice; 0: free
  Toast* lockedNotice = nullptr;  // says how a locked item is unlocked

  // Wears unlocked item `id` and stores it. A locked item is previewed instead, its card shakes
  // and the notice says what unlocks it.
  void Select_Mat(int id);
  // Takes the category off: the plain body for Shirt, every mesh hidden otherwise.
  void SetNoItem();
  // Shows locked item `num` on the model without storing anything.
  void Unlock_Item(int num);
  // Unlocks the previewed item for `price` coins when the balance allows; otherwise the preview
  // ends (the stored choice is worn again) and the not-enough-coins panel opens.
  void BuyOnCoins(int price);
  // Asks the ad layer for a rewarded video that unlocks the previewed item.
  void WatchADBtn();
  // Unlocks, stores and wears the previewed item.
  void RewardGranted();
  // Turns the cat model once around its vertical axis in `duration` seconds of game time.
  void Rotate(float duration);

  void onActive() override;
  void onFirstFrame() override;

  // Locked: it has a lock overlay and no "Unlock" key.
  bool isLocked(int id) const;

 private:
  void refreshWornMarks();
  void takeOffOnModel();
  // Ends a locked item's preview without an unlock: the stored choice is back on the model and
  // the confirm button shows again.
  void endPreview();
  bool knownItem(int id, const char* operation) const;
  void showOnModel(int id);
  void refreshCoins();
};

}  // namespace progress
