#pragma once
// The ad layer's small dialogs, laid out in scene data, each showing the variant that fits the
// screen's orientation.
#include "engine/object/component.h"
#include "engine/object/game_object.h"

namespace engine {
class Registry;
}

namespace ads {

// Shown by a failed network check while the check is on. It picks its variant each time it
// opens, so a second loss of the network shows it again.
class NoInternetDialog : public engine::Component {
 public:
  engine::GameObject* landscape = nullptr;
  engine::GameObject* portrait = nullptr;

  void onActive() override;
  // With the network back the dialog closes; otherwise it stays and says so.
  void retry();
  void quite();

 private:
  engine::GameObject* variant();
};

class ATTDialog : public engine::Component {
 public:
  engine::GameObject* portrait = nullptr;
  engine::GameObject* landscape = nullptr;

  void onFirstFrame() override;
  void OKClicked();
};

class CustomATT : public engine::Component {
 public:
  engine::GameObject* portait = nullptr;
  engine::GameObject* landscape = nullptr;

  void onFirstFrame() override;
};

class RateUsOrientationManager : public engine::Component {
 public:
  engine::GameObject* LandscapeDialog = nullptr;
  engine::GameObject* PortraitDialog = nullptr;  // kept for the scene data; not shown

  void onActive() override;
};

void registerDialogTypes(engine::Registry& registry);

}  // namespace ads
