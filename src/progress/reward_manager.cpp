/*
 * Runs the cat offer from opening to grant, with its progress kept in the store. ShowReward picks
 * the cat number into Counter and setData fills the panel from it; the free, video and coin paths
 * then meet in CatRewardGiven, which saves the cat and closes the offer. Counter links these
 * steps, so it must still name the offered cat when the grant arrives.
 */
#include "progress/reward_manager.h"

#include <string>

#include "ads/trovix.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/game_object.h"
#include "engine/object/ref.h"
#include "engine/singleton.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "progress/cat_skin_manager.h"
#include "progress/menu_support.h"

namespace progress {

namespace {
constexpr int kLastReward = 4;

std::string givenKey(int catIndex) { return "CatRewardGiven" + std::to_string(catIndex); }
}  // namespace

RewardManager* RewardManager::Instance() {
  return engine::Singleton<RewardManager>::findOrCreate("RewardManager");
}

void RewardManager::onCreated() { engine::Singleton<RewardManager>::claim(*this); }

void RewardManager::onDestroyed() { engine::Singleton<RewardManager>::clear(*this); }

void RewardManager::ShowReward() {
  auto& store = engine().store();
  if (store.GetInt(givenKey(kLastReward), 0) == 1) {
    CloseRewardPanel();
    return;
  }
  if (store.HasKey("FirstRewardGiven")) {
    // Takes the first cat not yet given. The key is tested by position but later written by
    // Counter, so Cats[a - 1].CatIndex has to equal a.
    for (size_t a = 1; a <= Cats.size(); ++a)
      if (store.GetInt(givenKey(static_cast<int>(a)), 0) != 1) {
        Counter = Cats[a - 1].CatIndex;
        break;
      }
  } else if (!Cats.empty()) {
    Counter = Cats[0].CatIndex;
  }
  setData();
}

const CatsData* RewardManager::offered() const {
  // Counter counts from 1: Counter 2 is Cats[1], and 0 or a number past the list gives null.
  if (Counter >= 1 && Counter <= static_cast<int>(Cats.size())) return &Cats[Counter - 1];
  engine::logError("RewardManager on " + gameObject().path() + ": no offered cat has number " +
                   std::to_string(Counter) + " (Cats holds " + std::to_string(Cats.size()) +
                   "); the offer closes");
  return nullptr;
}

void RewardManager::setData() {
  auto& store = engine().store();
  const CatsData* cat = offered();
  if (!cat) {
    CloseRewardPanel();
    return;
  }
  if (CatSprite) {
    if (cat->CatSprite) CatSprite->sprite = cat->CatSprite;
    CatSprite->color = cat->CatColor;
  }
  // Read before the key is set below, so the first call shows the free button and a later one
  // shows the video and coin buttons.
  if (store.HasKey("FirstRewardGiven")) {
    setActive(FreeButton, false);
    setActive(WatchVideoButton, true);
    setActive(BuyWithCoins, true);
    if (CatPrice) CatPrice->setText(std::to_string(cat->Price));
  } else {
    setActive(FreeButton, true);
    setActive(WatchVideoButton, false);
    setActive(BuyWithCoins, false);
    if (CatPrice) CatPrice->setText("0");
    // Showing the free offer uses it up, taken or not.
    store.SetInt("FirstRewardGiven", 1);
    store.Flush();
  }
  setActive(RewardPanel, true);
}

void RewardManager::GiveReward() { CatRewardGiven(); }

void RewardManager::WatchVideoTogetCat() {
  // The video callbacks may outlive this component, so they hold a Ref and test it.
  engine::Ref<RewardManager> self(this);
  ads::withTrovix([&](ads::Trovix& trovix) {
    trovix.showRewardedVideoAds(
        "Gameplay",
        [self] {
          if (self) self->GiveReward();
        },
        [self] {
          if (self) self->onRewardnull();
        });
  });
}

// No video to watch: an interstitial, and the cat all the same.
void RewardManager::onRewardnull() {
  ads::withTrovix([](ads::Trovix& trovix) { trovix.ShowInterestitial("Gameplay", nullptr); });
  CatRewardGiven();
}

void RewardManager::BuyCatWithCoins() {
  const CatsData* cat = offered();
  if (!cat) {
    CloseRewardPanel();
    return;
  }
  // A balance equal to the price is enough: 500 coins meet a price of 500, while 499 opens the low
  // coins panel.
  if (engine().store().GetInt("Coins", 0) < cat->Price) {
    setActive(LowCoinsPanel, true);
    return;
  }
  CatRewardGiven();
}

void RewardManager::CatRewardGiven() {
  if (!offered()) {
    CloseRewardPanel();
    return;
  }
  auto& store = engine().store();
  // The skin key runs one ahead of the others: Counter 2 sets "Cat1Skin3" to 1, "SelectedSkin" to
  // 2 and "CatRewardGiven2" to 1. All three are stored before the close event is raised and
  // SetCatSkin is called.
  store.SetInt("Cat1Skin" + std::to_string(Counter + 1), 1);
  store.SetInt("SelectedSkin", Counter);
  store.SetInt(givenKey(Counter), 1);
  store.Flush();
  CloseRewardPanel();
  if (CatSkinManager* cat = CatSkinManager::instance()) cat->SetCatSkin();
}

void RewardManager::CloseLowcoinPanel() { setActive(LowCoinsPanel, false); }

void RewardManager::CloseRewardPanel() {
  setActive(LowCoinsPanel, false);
  setActive(RewardPanel, false);
  OnRewardClosed.invoke();
}

}  // namespace progress
