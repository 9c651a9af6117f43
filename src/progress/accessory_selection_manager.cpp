/*
 * Runs one accessory category's panel against the key-value store and the cat model. A tap enters
 * through Select_Mat, which wears an unlocked item at once or passes a locked one to Unlock_Item
 * for a preview that leaves the store untouched and remembers the item in item_num. From there
 * BuyOnCoins and WatchADBtn lead to RewardGranted, which unlocks and stores item_num, or to
 * endPreview, which puts the stored choice back. The confirm button is hidden during the preview.
 */
#include "progress/accessory_selection_manager.h"

#include <algorithm>
#include <string>

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "progress/confirm_selection.h"
#include "progress/game_constants.h"
#include "progress/menu_support.h"
#include "progress/toast.h"

namespace progress {

namespace {

constexpr float kTurnSeconds = 2.0f;

// Decides which list holds the items: one mesh per item for these two, one material per item for
// the rest.
bool usesModels(Category1 category) {
  return category == Category1::Cap || category == Category1::Glasses;
}

}  // namespace

void AccessorySelectionManager::onActive() {
  item_num = 0;
  refreshWornMarks();
}

// An id out of range or without an overlay counts as unlocked, so Select_Mat rules out unknown ids
// with knownItem first. A stored value other than 1 still means locked.
bool AccessorySelectionManager::isLocked(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= _locks.size() || !_locks[static_cast<size_t>(id)])
    return false;
  return engine().store().GetInt(unlockKey(_category, id), 0) != 1;
}

void AccessorySelectionManager::refreshWornMarks() {
  const engine::KeyValueStore& store = engine().store();
  const std::string key = selectedKey(_category);
  // -1 matches no index, so without a stored choice every mark is switched off.
  const int worn = store.HasKey(key) ? store.GetInt(key, -1) : -1;
  for (size_t k = 0; k < _wornMarks.size(); ++k)
    setActive(_wornMarks[k], static_cast<int>(k) == worn);
}

void AccessorySelectionManager::onFirstFrame() { refreshCoins(); }

void AccessorySelectionManager::refreshCoins() {
  if (coinText) coinText->setText(std::to_string(engine().store().GetInt(GameConstants::coins, 0)));
}

bool AccessorySelectionManager::knownItem(int id, const char* operation) const {
  const size_t count = usesModels(_category) ? _mesh.size() : _mats.size();
  if (id >= 0 && static_cast<size_t>(id) < count) return true;
  engine::debugLog(std::string("AccessorySelectionManager.") + operation + ": " +
                   categoryName(_category) + " has no item " + std::to_string(id) + " (" +
                   gameObject().path() + ")");
  return false;
}

// Indexes _mesh or _mats unchecked: `id` must already have passed the range test that knownItem
// makes.
void AccessorySelectionManager::showOnModel(int id) {
  const size_t item = static_cast<size_t>(id);
  if (usesModels(_category)) {
    for (auto* mesh : _mesh)
      if (mesh) mesh->gameObject().setActive(false);
    if (_mesh[item]) _mesh[item]->gameObject().setActive(true);
  } else if (_category == Category1::Shirt) {
    if (_skinnedMesh) _skinnedMesh->material = _mats[item];
  } else {
    // Bow, Wing, Shoes and Piercing: each mesh takes the colour, and is shown in case the category
    // was taken off before.
    for (auto* mesh : _mesh) {
      if (!mesh) continue;
      mesh->material = _mats[item];
      mesh->gameObject().setActive(true);
    }
  }
}

void AccessorySelectionManager::Select_Mat(int id) {
  if (!knownItem(id, "Select_Mat")) return;
  if (isLocked(id)) {
    Unlock_Item(id);
    const size_t item = static_cast<size_t>(id);
    const int price = item < _prices.size() ? _prices[item] : 0;
    // isLocked returned true, so this overlay exists and is not null; its parent, if it has one,
    // is the card to answer on.
    engine::Transform* card = _locks[item]->transform().parent();
    answerLockedTap(card ? &card->gameObject() : _locks[item], lockedNotice,
                    price > 0 ? "Locked: " + std::to_string(price) + " coins or a video unlocks it."
                              : "Locked: a video unlocks it.");
    return;
  }
  showOnModel(id);
  engine().store().SetInt(selectedKey(_category), id);
  engine().store().Flush();
  setActive(_okButton, true);
  refreshWornMarks();
  Rotate(kTurnSeconds);
}

void AccessorySelectionManager::takeOffOnModel() {
  if (_category == Category1::Shirt) {
    if (_skinnedMesh) _skinnedMesh->material = defaut_MAt;
  } else {
    for (auto* mesh : _mesh)
      if (mesh) mesh->gameObject().setActive(false);
  }
}

void AccessorySelectionManager::SetNoItem() {
  takeOffOnModel();
  engine().store().DeleteKey(selectedKey(_category));
  engine().store().Flush();
  setActive(_okButton, true);
  refreshWornMarks();
}

void AccessorySelectionManager::Unlock_Item(int num) {
  if (!knownItem(num, "Unlock_Item")) return;
  Rotate(kTurnSeconds);
  setActive(_okButton, false);
  item_num = num;
  showOnModel(num);
}

void AccessorySelectionManager::endPreview() {
  const engine::KeyValueStore& store = engine().store();
  const std::string key = selectedKey(_category);
  const int worn = store.HasKey(key) ? store.GetInt(key, -1) : -1;
  const size_t count = usesModels(_category) ? _mesh.size() : _mats.size();
  // A stored number past the end of the item list would index out of bounds in showOnModel, so it
  // is treated as nothing worn.
  if (worn >= 0 && static_cast<size_t>(worn) < count)
    showOnModel(worn);
  else
    takeOffOnModel();
  setActive(_okButton, true);
}

// Leaves the model alone, since the preview already shows item_num on it.
void AccessorySelectionManager::RewardGranted() {
  engine::KeyValueStore& store = engine().store();
  store.SetInt(unlockKey(_category, item_num), 1);
  if (item_num >= 0 && static_cast<size_t>(item_num) < _locks.size())
    setActive(_locks[static_cast<size_t>(item_num)], false);
  store.SetInt(selectedKey(_category), item_num);
  store.Flush();
  setActive(_okButton, true);
  refreshWornMarks();
}

void AccessorySelectionManager::BuyOnCoins(int price) {
  if (price < 0) {
    engine::debugLog("AccessorySelectionManager.BuyOnCoins: price " + std::to_string(price) +
                     " is below zero (" + gameObject().path() + ")");
    return;
  }
  engine::KeyValueStore& store = engine().store();
  // Read once and used for both the test and the new balance: 500 coins and a price of 300 leave
  // 200. A balance equal to the price is enough.
  const int coins = store.GetInt(GameConstants::coins, 0);
  if (coins < price) {
    // The purchase is refused, so the preview ends: the cat wears its stored choice again and the
    // way on is back.
    endPreview();
    setActive(notEnoughCoins, true);
    return;
  }
  RewardGranted();
  store.SetInt(GameConstants::coins, coins - price);
  store.Flush();
  refreshCoins();
}

void AccessorySelectionManager::WatchADBtn() {
  // The ad layer may answer after this panel is gone; the callbacks check first.
  engine::Ref<AccessorySelectionManager> self = this;
  // Serves two paths: it is handed to the ad layer along with the reward callback, and called
  // directly below when the request could not be made.
  auto noVideo = [self] {
    if (!self) return;
    if (Confirm_Selection* scene = Confirm_Selection::_instance())
      setActive(scene->noAdAvailable, true);
    // No unlock: the preview ends, so the player is not left without a way on.
    self->endPreview();
  };
  const bool asked = ads::withTrovix(false, [&](ads::Trovix& trovix) {
    trovix.showRewardedVideoAds(
        "MainMenu",
        [self] {
          if (self) self->RewardGranted();
        },
        noVideo);
    // Means that the request was handed over, not that a video was watched.
    return true;
  });
  if (!asked) noVideo();
}

void AccessorySelectionManager::Rotate(float duration) {
  if (Confirm_Selection* scene = Confirm_Selection::_instance()) scene->TurnModel(duration);
}

}  // namespace progress
