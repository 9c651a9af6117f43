/*
 * Shows one item of a list by hiding the whole list and then activating the chosen entry; the
 * cat's and the girl's lists share the helpers but do not affect each other. The claim in
 * onCreated settles whether this instance is a duplicate, and a duplicate destroys its object on
 * its first frame.
 */
#include "story/items_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "story/session_singleton.h"

namespace Mowl {

namespace {
// Null entries are skipped, so a list may have gaps and the other items keep their numbers.
void hideAll(const std::vector<engine::GameObject*>& items) {
  for (engine::GameObject* item : items)
    if (item) item->setActive(false);
}

void showOnly(const std::vector<engine::GameObject*>& items, int num, const char* list,
              const engine::Component& owner) {
  // Comes before the number is checked, so a bad number leaves nothing shown instead of the
  // previous item.
  hideAll(items);
  // The negative test must precede the cast to size_t, which would turn -1 into a huge index. With
  // 3 items, 0 to 2 pass and 3 is logged; a null entry counts as missing.
  if (num < 0 || num >= static_cast<int>(items.size()) || !items[static_cast<size_t>(num)]) {
    engine::debugLog("ItemsManager on \"" + owner.gameObject().path() + "\": no " + list + " " +
                     std::to_string(num) + " (the list has " + std::to_string(items.size()) + ")");
    return;
  }
  items[static_cast<size_t>(num)]->setActive(true);
}
}  // namespace

ItemsManager* ItemsManager::Instance() { return sessionInstance<ItemsManager>("ItemsManager"); }

void ItemsManager::onCreated() { duplicate_ = !claimSessionInstance(*this); }

void ItemsManager::onFirstFrame() {
  if (duplicate_) engine().destroy(&gameObject());
}

void ItemsManager::ActivateCatItem(int num) { showOnly(catItems, num, "cat item", *this); }
void ItemsManager::DeactivateCatItems() { hideAll(catItems); }
void ItemsManager::ActivateGirlItem(int num) { showOnly(girlItems, num, "girl item", *this); }
void ItemsManager::DeactivateGirlItems() { hideAll(girlItems); }

}  // namespace Mowl
