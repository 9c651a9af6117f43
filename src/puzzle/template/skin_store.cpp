/*
 * Lists skin products from the engine's assets, sells them for coins and keeps the chosen one per
 * type, with a screen on top. The coin count and the selection live in PrefsSettings, while
 * ownership is a flag of its own in the key-value store. On the screen a click runs Choose, which
 * buys if needed, selects and then calls Refresh to rebuild the rows from the stored state. Select
 * also tells the registered listeners.
 */
#include "puzzle/template/skin_store.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "puzzle/settings/prefs_settings.h"

namespace puzzle {

namespace {

// Null when no engine is running, the name is empty or the lookup finds nothing; lookup errors are
// logged here, so callers need only test the pointer.
const engine::ObjectTemplate* templateNamed(const std::string& name) {
  engine::Engine* engine = engine::Engine::current();
  if (!engine || name.empty()) return nullptr;
  std::vector<std::string> errors;
  const engine::ObjectTemplate* found = engine->findTemplate(name, &errors);
  for (const auto& e : errors) engine::logError(e);
  return found;
}

// Every type but kBoardSkin shares CarSkinID.
PrefsSettings::Key selectionKey(int type) {
  return type == StoreController::kBoardSkin ? PrefsSettings::Key::EnvironmentSkinID
                                             : PrefsSettings::Key::CarSkinID;
}

}  // namespace

const engine::ObjectTemplate* CarSkinProduct::MovableTemplate(int shopIndex) const {
  if (shopIndex < 0 || shopIndex >= static_cast<int>(movables.size())) return nullptr;
  return templateNamed(movables[static_cast<size_t>(shopIndex)]);
}

const engine::ObjectTemplate* EnvironmentSkinProduct::EnvironmentTemplate() const {
  return templateNamed(environment);
}

const engine::ObjectTemplate* EnvironmentSkinProduct::ObstacleTemplate(int shopIndex) const {
  if (shopIndex < 0 || shopIndex >= static_cast<int>(obstacles.size())) return nullptr;
  return templateNamed(obstacles[static_cast<size_t>(shopIndex)]);
}

std::vector<SkinProduct*> StoreController::Products(engine::Engine& engine, int type) {
  std::vector<SkinProduct*> out;
  for (const auto& [name, asset] : engine.assets().all())
    if (auto* product = dynamic_cast<SkinProduct*>(asset.get()); product && product->type == type)
      out.push_back(product);
  // Orders by id; products with equal ids keep the order of the asset list. GetSelectedProduct
  // relies on this, since its fallback is the first element, the one with the lowest id.
  std::stable_sort(out.begin(), out.end(),
                   [](const SkinProduct* a, const SkinProduct* b) { return a->id < b->id; });
  return out;
}

SkinProduct* StoreController::GetSelectedProduct(engine::Engine& engine, int type) {
  const auto products = Products(engine, type);
  if (products.empty()) return nullptr;
  const int id = PrefsSettings::GetInt(selectionKey(type));
  for (SkinProduct* product : products)
    if (product->id == id) return product;
  return products.front();
}

// Type and id together name the flag, so type 1 with id 3 gives PuzzleSkinOwned_1_3. Changing
// either on a product makes IsOwned look for a different flag.
std::string StoreController::OwnedKey(const SkinProduct& product) {
  return "PuzzleSkinOwned_" + std::to_string(product.type) + "_" + std::to_string(product.id);
}

// A price of zero or less counts as owned without a flag, so such a product can be selected
// without Buy.
bool StoreController::IsOwned(const SkinProduct& product) {
  if (product.price <= 0) return true;
  engine::Engine* engine = engine::Engine::current();
  return engine && engine->store().GetInt(OwnedKey(product)) == 1;
}

bool StoreController::Buy(SkinProduct& product) {
  // Returning here keeps an owned product from being charged again, which lets Choose call Buy on
  // every click.
  if (IsOwned(product)) return true;
  const int coins = PrefsSettings::GetInt(PrefsSettings::Key::CoinsCountID);
  if (coins < product.price) {
    engine::debugLog("Store: " + product.title + " costs " + std::to_string(product.price) +
                     ", only " + std::to_string(coins) + " coins");
    return false;
  }
  // With 100 coins and a price of 30, 70 are left; the check above keeps the count from going
  // below zero.
  PrefsSettings::SetInt(PrefsSettings::Key::CoinsCountID, coins - product.price);
  if (engine::Engine* engine = engine::Engine::current())
    engine->store().SetInt(OwnedKey(product), 1);
  return true;
}

bool StoreController::Select(SkinProduct& product) {
  if (!IsOwned(product)) return false;
  // Stored before the listeners run, so a listener that reads the selection already gets the new
  // id.
  PrefsSettings::SetInt(selectionKey(product.type), product.id);
  listeners().call(&product);
  return true;
}

engine::ListenerList<void(SkinProduct*)>& StoreController::listeners() {
  // A type of its own for the slot, so no other list of this signature shares it.
  struct ProductSelected {
    engine::ListenerList<void(SkinProduct*)> list;
  };
  return engine::currentSlot<ProductSelected>().list;
}

int StoreController::AddProductSelectedListener(Listener listener) {
  return listeners().add(std::move(listener));
}

void StoreController::RemoveProductSelectedListener(int id) { listeners().remove(id); }

bool SkinStoreScreen::isOpen() const { return panel && panel->activeSelf(); }

void SkinStoreScreen::Open() {
  if (!panel) return;
  panel->setActive(true);
  Refresh();
}

void SkinStoreScreen::Close() {
  if (panel) panel->setActive(false);
}

void SkinStoreScreen::build(engine::Transform* list, int type) {
  if (!list || !itemTemplate) return;
  int row = 0;
  for (SkinProduct* product : StoreController::Products(engine(), type)) {
    engine::GameObject* item = engine().instantiate(*itemTemplate, list);
    if (!item) continue;
    item->name = product->name;
    // The first row sits at 0, the second at -110 and the third at -220; row moves on only for
    // items with a RectTransform.
    if (auto* rect = item->getComponent<engine::ui::RectTransform>())
      rect->anchoredPosition = {0.0f, -110.0f * static_cast<float>(row++)};
    // The click handler holds raw pointers, so this screen and the product asset must outlive the
    // row.
    if (auto* button = item->getComponent<engine::ui::Button>())
      button->onClick.addListener([this, product] { Choose(product); });
    items_.emplace_back(item, product);
  }
}

void SkinStoreScreen::Refresh() {
  for (auto& [item, product] : items_)
    if (item) engine().destroy(item.get());
  // The list is emptied before build appends to it, so the label loop below sees only fresh rows.
  items_.clear();
  build(animalList, StoreController::kAnimalSkin);
  build(boardList, StoreController::kBoardSkin);
  for (auto& [item, product] : items_) {
    auto* label = item->getComponentInChildren<engine::ui::Text>(true);
    if (!label) continue;
    const SkinProduct* selected = StoreController::GetSelectedProduct(engine(), product->type);
    std::string state = selected == product                  ? "Selected"
                        : StoreController::IsOwned(*product) ? "Owned"
                                                             : std::to_string(product->price);
    label->text = product->title + "  " + state;
  }
  if (coinsText)
    coinsText->text = std::to_string(PrefsSettings::GetInt(PrefsSettings::Key::CoinsCountID));
}

void SkinStoreScreen::Choose(SkinProduct* product) {
  if (!product) return;
  if (!StoreController::Buy(*product)) {
    if (messageText) messageText->text = "Not enough coins";
    Refresh();
    return;
  }
  if (messageText) messageText->text = "";
  StoreController::Select(*product);
  Refresh();
}

}  // namespace puzzle
