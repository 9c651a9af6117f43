#pragma once
// The cat selection scene: browse the five cats, buy one with coins (or unlock it with a
// rewarded video offered after a forward step onto a locked cat) and leave with the owned cat
// on show. Ownership is "Cat1Skin" + (position + 1); the cat on show is "SelectedSkin".
#include <functional>
#include <string>
#include <vector>

#include "engine/object/component.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace progress {

class CharacterSelection : public engine::Component {
 public:
  engine::GameObject* catModel = nullptr;
  engine::SkinnedMeshRenderer* catMesh = nullptr;  // the body: takes the skin
  // The rest of the fur (head, legs, tail), which takes the skin with the body.
  std::vector<engine::MeshRenderer*> furMeshes;
  int currentCat = 0;
  std::vector<std::string> names;
  std::vector<std::string> description;
  std::vector<engine::Material*> skins;  // by position; its length is the number of cats
  engine::ui::Text* coinText = nullptr;
  engine::ui::Text* priceText = nullptr;
  engine::ui::Text* nameText = nullptr;
  engine::ui::Text* descriptionText = nullptr;
  engine::ui::Button* previousButton = nullptr;
  engine::ui::Button* nextButton = nullptr;
  engine::ui::Button* selectButton = nullptr;
  engine::ui::Button* buyButton = nullptr;
  engine::GameObject* SelectedText = nullptr;
  engine::GameObject* confettiParticles = nullptr;
  engine::GameObject* notEnoughCoins = nullptr;
  engine::GameObject* loading = nullptr;
  engine::GameObject* rewardedInterAdPanel = nullptr;
  int prev = 0;  // direction of the last browse step: +1, -1, or 0 before the first
  // One dot per cat, in order: the cat on show (the chosen one) stands out, owned cats are
  // filled, locked ones pale.
  std::vector<engine::ui::Image*> catDots;

  // Browses by `_change` (-1 previous, +1 next).
  void ChangeCat(int _change);
  // Shows cat `_index`, stores it as the choice and offers what fits: select or buy.
  void SelectCat(int _index);
  // Buys cat 1..4 with coins; any other number does nothing.
  void BuyCat(int catNum);
  // The reward of the rewarded offer: the cat on show becomes owned.
  void OnRewardedGranted();
  void CatBoughtSuccessfully();
  // The price label of cat 1..4; other positions leave it unchanged.
  void ChangePriceTag(int catNum);
  // Requests an interstitial, then shows `loading`, hides the cat, waits 1 s and loads `scene`.
  void LoadScene(std::string scene);
  // Back to the main menu, as Esc or the back button asks.
  void BackButton();
  void ShowInterstitial();

  // The price of cat 1..4 in coins; 0 for any other position.
  static int priceOf(int catNum);

  void onCreated() override;
  void onFirstFrame() override;

 private:
  void refreshDots();
  engine::Routine LoadSceneAfterDelay(std::string scene);
  engine::Routine OfferRewardAfterDelay();
  int catCount() const { return static_cast<int>(skins.size()); }
};

// Whether the ad layer has a rewarded video ready; false without a Trovix.
bool rewardedVideoReady();

}  // namespace progress
