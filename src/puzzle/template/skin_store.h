#pragma once
// The skin store of the puzzle template: products by type (0 = animal skin, 1 = board skin), the
// selected product per type, buying with the mode's own coins (PrefsSettings CoinsCountID) and
// the product-selected notification. SkinStoreScreen is its screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/listener_list.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/registry/value.h"

namespace engine {
class Engine;
class GameObject;
class ObjectTemplate;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace puzzle {

class SkinProduct : public engine::Asset {
 public:
  int id = 0;
  int type = 0;  // 0 = animal skin, 1 = board skin (set by the product's kind)
  int price = 0;
  std::string title;
};

// Animal templates indexed by MovableObject::shopIndex.
class CarSkinProduct : public SkinProduct {
 public:
  CarSkinProduct() { type = 0; }
  std::vector<std::string> movables;
  const engine::ObjectTemplate* MovableTemplate(int shopIndex) const;
};

// The board environment template and obstacle templates indexed by Obstacle::shopIndex.
class EnvironmentSkinProduct : public SkinProduct {
 public:
  EnvironmentSkinProduct() { type = 1; }
  std::string environment;
  std::vector<std::string> obstacles;
  const engine::ObjectTemplate* EnvironmentTemplate() const;
  const engine::ObjectTemplate* ObstacleTemplate(int shopIndex) const;
};

class StoreController {
 public:
  static constexpr int kAnimalSkin = 0;
  static constexpr int kBoardSkin = 1;

  // The catalog's products of a type, by id.
  static std::vector<SkinProduct*> Products(engine::Engine& engine, int type);
  // The product whose id is the stored selection of its type, else the first of that type.
  static SkinProduct* GetSelectedProduct(engine::Engine& engine, int type);
  static bool IsOwned(const SkinProduct& product);
  // Pays the price from the mode's coins; false when they do not reach it.
  static bool Buy(SkinProduct& product);
  // Selects an owned product: stores the choice and notifies the listeners.
  static bool Select(SkinProduct& product);

  using Listener = std::function<void(SkinProduct*)>;
  static int AddProductSelectedListener(Listener listener);
  static void RemoveProductSelectedListener(int id);

  static std::string OwnedKey(const SkinProduct& product);

 private:
  // The product-selected listeners of the running engine.
  static engine::ListenerList<void(SkinProduct*)>& listeners();
};

// The store screen: one button per product of both types, labelled with its title and its
// price, "Owned" or "Selected". A press buys (when needed) and selects.
class SkinStoreScreen : public engine::Component {
 public:
  engine::GameObject* panel = nullptr;
  engine::Transform* animalList = nullptr;
  engine::Transform* boardList = nullptr;
  const engine::ObjectTemplate* itemTemplate = nullptr;  // a Button with a Text child
  engine::ui::Text* coinsText = nullptr;
  engine::ui::Text* messageText = nullptr;

  void Open();
  void Close();
  // Buys and selects, as a press of the product's button does.
  void Choose(SkinProduct* product);
  void Refresh();
  bool isOpen() const;

 private:
  void build(engine::Transform* list, int type);
  std::vector<std::pair<engine::Ref<engine::GameObject>, SkinProduct*>> items_;
};

}  // namespace puzzle
