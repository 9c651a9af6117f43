#pragma once
// The cat reward offer of a story level: after every second completed level the HUD asks for it
// and one of the four paid cats is offered, the first for free, each later one for a rewarded
// video or to a player who holds its price in coins (holding is enough: nothing is spent). A
// granted cat is owned and worn at once; after the fourth, the offer closes as soon as it opens.
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/scene/scene_event.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Sprite;
class Text;
}  // namespace ui
}  // namespace engine

namespace progress {

// One offered cat. `CatIndex` is its position in cat selection and its reward number (1 to 4).
struct CatsData {
  engine::ui::Sprite* CatSprite = nullptr;         // optional: the cat's picture
  engine::Color CatColor{1.0f, 1.0f, 1.0f, 1.0f};  // the picture's tint (its coat)
  int Price = 0;
  int CatIndex = 0;
};

class RewardManager : public engine::Component {
 public:
  // The registered instance, else any in the loaded scenes, else a new object carrying one.
  static RewardManager* Instance();

  engine::GameObject* RewardPanel = nullptr;
  engine::GameObject* LowCoinsPanel = nullptr;
  engine::ui::Image* CatSprite = nullptr;
  engine::ui::Text* CatPrice = nullptr;
  engine::GameObject* FreeButton = nullptr;
  engine::GameObject* WatchVideoButton = nullptr;
  engine::GameObject* BuyWithCoins = nullptr;
  std::vector<CatsData> Cats;
  int Counter = 0;
  // Raised whenever the offer closes (the HUD's RewardShown in scene data).
  engine::SceneEvent OnRewardClosed;

  void ShowReward();
  void setData();
  void GiveReward();
  void WatchVideoTogetCat();
  void onRewardnull();
  void BuyCatWithCoins();
  void CatRewardGiven();
  void CloseLowcoinPanel();
  void CloseRewardPanel();

  void onCreated() override;
  void onDestroyed() override;

 private:
  // The cat on offer; null (with an error line) when Counter names none of `Cats`.
  const CatsData* offered() const;
};

}  // namespace progress
