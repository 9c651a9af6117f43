/*
 * Lets the player browse cats and unlock them with coins or a rewarded video. ChangeCat moves
 * currentCat and hands it to SelectCat, which dresses the model, stores SelectedSkin and switches
 * the buttons between owned and for sale. BuyCat and OnRewardedGranted both mark a cat as owned
 * and end in CatBoughtSuccessfully. Timed steps run as routines, which SelectCat stops at its
 * start.
 */
#include "progress/character_selection.h"

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/core/saturating.h"
#include "engine/engine.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/object/game_object.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "progress/game_constants.h"
#include "progress/menu_support.h"

namespace progress {

namespace {

constexpr double kLeaveDelay = 1.0;
constexpr double kOfferDelay = 0.7;
// Indexed by cat position; cat 0 is the free one.
constexpr int kPrices[] = {0, 1000, 2000, 2500, 3000};
const engine::Color kChosenDot{1.0f, 0.478f, 0.271f, 1.0f};   // the cat on show
const engine::Color kOwnedDot{0.424f, 0.361f, 0.906f, 1.0f};  // owned
const engine::Color kLockedDot{0.79f, 0.75f, 0.88f, 1.0f};    // not yet

// Positions count from 0 and the keys from 1: position 1 is stored as "Cat1Skin2".
std::string ownedKey(int catPosition) { return "Cat1Skin" + std::to_string(catPosition + 1); }

void setShown(engine::ui::Button* button, bool shown) {
  if (button) button->gameObject().setActive(shown);
}

void setText(engine::ui::Text* label, std::string text) {
  if (label) label->setText(std::move(text));
}

}  // namespace

bool rewardedVideoReady() {
  return ads::withTrovix(false,
                         [](ads::Trovix& trovix) { return trovix.isRewardedVideoAvailable(); });
}

int CharacterSelection::priceOf(int catNum) {
  return catNum >= 1 && catNum <= 4 ? kPrices[catNum] : 0;
}

void CharacterSelection::onCreated() {
  engine::KeyValueStore& store = engine().store();
  // The key of position 1 stands for the whole set: once it exists, ownership from earlier runs is
  // left as it is.
  if (!store.HasKey("Cat1Skin2")) {
    store.SetInt("Cat1Skin1", 1);
    for (int position = 1; position <= 4; ++position) store.SetInt(ownedKey(position), 0);
    store.SetInt("SelectedSkin", 0);
    engine::debugLog("Prefsinit!");
  }
  SelectCat(0);
}

void CharacterSelection::onFirstFrame() {
  setText(coinText, std::to_string(engine().store().GetInt(GameConstants::coins, 0)));
}

void CharacterSelection::ChangeCat(int _change) {
  prev = _change;
  // Stops at the limits of int instead of overflowing; SelectCat then turns down a position
  // outside the list.
  currentCat = engine::saturatingAdd(currentCat, _change, "CharacterSelection.ChangeCat");
  SelectCat(currentCat);
}

void CharacterSelection::SelectCat(int _index) {
  stopAllRoutines();  // a pending offer or scene change is cancelled
  if (_index < 0 || _index >= catCount()) {
    engine::debugLog("CharacterSelection: there is no cat " + std::to_string(_index) + " of " +
                     std::to_string(catCount()) + " (" + gameObject().path() + ")");
    return;
  }
  if (previousButton) previousButton->setInteractable(_index != 0);
  if (nextButton) nextButton->setInteractable(_index != catCount() - 1);

  const size_t cat = static_cast<size_t>(_index);
  if (engine::Material* skin = skins[cat]) {
    if (catMesh) catMesh->material = skin;
    for (auto* fur : furMeshes)
      if (fur) fur->material = skin;
  }
  if (cat < names.size()) setText(nameText, names[cat]);
  if (cat < description.size()) setText(descriptionText, description[cat]);

  engine::KeyValueStore& store = engine().store();
  // Written before refreshDots, which reads it back to find the cat on show.
  store.SetInt("SelectedSkin", _index);
  refreshDots();
  if (store.GetInt(ownedKey(_index), 0) != 0) {
    CatBoughtSuccessfully();
    return;
  }
  setShown(selectButton, false);
  setActive(SelectedText, false);
  setShown(buyButton, true);
  if (buyButton) {
    // Without this a press would also run the listeners added for cats browsed before, and try to
    // buy those too.
    buyButton->onClick.removeAllListeners();
    buyButton->onClick.addListener([this, _index] { BuyCat(_index); });
  }
  ChangePriceTag(_index);
  // prev is the last step given to ChangeCat, so stepping back to a locked cat brings no video
  // offer.
  if (prev >= 1) startRoutine(OfferRewardAfterDelay());
  engine::debugLog("Cat:" + std::to_string(_index) + " not bought!");
}

engine::Routine CharacterSelection::OfferRewardAfterDelay() {
  co_await engine::wait(kOfferDelay);
  // Asked after the wait, so the answer is current when the panel opens.
  if (rewardedVideoReady()) setActive(rewardedInterAdPanel, true);
}

void CharacterSelection::BuyCat(int catNum) {
  if (catNum < 1 || catNum > 4) return;
  engine::KeyValueStore& store = engine().store();
  const int coins = store.GetInt(GameConstants::coins, 0);
  const int price = priceOf(catNum);
  // A balance equal to the price is enough: 2000 coins buy cat 2 and leave 0.
  if (coins < price) {
    setActive(notEnoughCoins, true);
    return;
  }
  store.SetInt(GameConstants::coins, coins - price);
  store.SetInt(ownedKey(catNum), 1);
  store.Flush();
  // Off and then on, so the effect is activated afresh even when an earlier purchase left it on.
  setActive(confettiParticles, false);
  setActive(confettiParticles, true);
  setText(coinText, std::to_string(coins - price));
  CatBoughtSuccessfully();
}

void CharacterSelection::OnRewardedGranted() {
  // ChangeCat moves currentCat before SelectCat checks it, so the range is tested again before it
  // names a key.
  if (currentCat < 0 || currentCat >= catCount()) return;
  engine().store().SetInt(ownedKey(currentCat), 1);
  CatBoughtSuccessfully();
}

void CharacterSelection::refreshDots() {
  const engine::KeyValueStore& store = engine().store();
  const int shown = store.GetInt("SelectedSkin", 0);
  for (size_t i = 0; i < catDots.size(); ++i) {
    if (!catDots[i]) continue;
    const int cat = static_cast<int>(i);
    // Being on show wins over ownership, so a locked cat on show has the chosen colour.
    catDots[i]->color = cat == shown                          ? kChosenDot
                        : store.GetInt(ownedKey(cat), 0) != 0 ? kOwnedDot
                                                              : kLockedDot;
  }
}

// Also called by SelectCat for cats already owned, so charging coins or starting the confetti
// belongs in BuyCat, not here.
void CharacterSelection::CatBoughtSuccessfully() {
  refreshDots();
  setShown(buyButton, false);
  setShown(selectButton, true);
  setActive(SelectedText, true);
  setText(priceText, "0");
}

void CharacterSelection::ChangePriceTag(int catNum) {
  if (catNum >= 1 && catNum <= 4) setText(priceText, std::to_string(priceOf(catNum)));
}

void CharacterSelection::BackButton() { engine().loadScene("MainMenu"); }

void CharacterSelection::LoadScene(std::string scene) {
  ShowInterstitial();
  startRoutine(LoadSceneAfterDelay(std::move(scene)));
}

// `scene` is taken by value because the coroutine outlives the call: a reference could dangle
// after the wait.
engine::Routine CharacterSelection::LoadSceneAfterDelay(std::string scene) {
  setActive(loading, true);
  setActive(catModel, false);
  co_await engine::wait(kLeaveDelay);
  engine().loadScene(scene);
}

void CharacterSelection::ShowInterstitial() { showMenuInterstitial(); }

}  // namespace progress
