#pragma once
// The in-app update, asked for once per run at ad start-up when remote configuration switches it
// on: update information from the store, then a flexible update that downloads while the game
// goes on, then its completion (install and restart). It starts only when the store offers an
// update, and completes only once the download has finished.
#include <memory>
#include <optional>

#include "engine/object/component.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene_event.h"
#include "platform/app_update.h"

namespace services {

class InAppUpdate : public engine::Component {
 public:
  // The registered one, else the first live one in the loaded scenes.
  static InAppUpdate* Instance();

  // The download holds the screen's attention: app-open ads pause while it runs and are released
  // when it ends (both wired to the ad layer in scene data).
  engine::SceneEvent OnUpdateStarted;
  engine::SceneEvent OnUpdateEnded;

  // The update check; later calls in the same run do nothing.
  void startCheckingForAnUpdate();

  // 0..1 while a download runs; 1 once it has finished.
  float downloadProgress() const { return progress_; }
  bool checkStarted() const { return started_; }

  void onCreated() override;
  void onDestroyed() override;

 private:
  engine::Routine CheckForUpdate();
  engine::Routine StartUpdate();
  void CompleteUpdate();
  void answered(std::optional<platform::AppUpdateError> error, platform::AppUpdateInfo info);

  platform::AppUpdateService* appUpdateManager = nullptr;
  std::optional<platform::AppUpdateInfo> appUpdateInfoResult;
  platform::AppUpdateOptions appUpdateOptions;
  std::shared_ptr<platform::AppUpdateRequest> request_;
  engine::RoutineHandle checking_;
  bool started_ = false;
  bool answered_ = false;
  std::optional<platform::AppUpdateError> checkError_;
  float progress_ = 0;
};

}  // namespace services
