#pragma once
// Stand-in for the store's in-app update service: update information for the installed app, a
// flexible update that downloads while the game goes on (its request reports status and progress
// every frame), and completing it, which installs and restarts the app. Answers to the two
// asynchronous calls come on the service's thread.
//
// Settings: "update.check ok|error", "update.available true|false", "update.download ok|fail"
// (a failing download stops half way), "update.seconds" (real seconds a download takes).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "platform/callback_thread.h"

namespace platform {

class PlatformSettings;

// The service's error, by its name ("ErrorUpdateUnavailable", "ErrorDownloadNotPresent"...).
struct AppUpdateError {
  std::string name;
};

enum class UpdateAvailability { UpdateNotAvailable, UpdateAvailable };
enum class AppUpdateStatus { Pending, Downloading, Downloaded, Failed };

struct AppUpdateInfo {
  UpdateAvailability availability = UpdateAvailability::UpdateNotAvailable;
  int availableVersionCode = 0;
  int clientVersionStalenessDays = 0;
  int updatePriority = 0;
};

struct AppUpdateOptions {
  bool flexible = true;
  bool allowAssetPackDeletion = false;
};

// A running update; the service moves it each frame on the main thread.
class AppUpdateRequest {
 public:
  bool isDone() const { return status_ == AppUpdateStatus::Downloaded || failed(); }
  bool failed() const { return status_ == AppUpdateStatus::Failed; }
  AppUpdateStatus status() const { return status_; }
  float downloadProgress() const { return progress_; }
  // Why it failed; empty while it has not.
  const std::optional<AppUpdateError>& error() const { return error_; }

 private:
  friend class AppUpdateService;
  AppUpdateStatus status_ = AppUpdateStatus::Pending;
  float progress_ = 0;
  double startedAt_ = 0;
  std::optional<AppUpdateError> error_;
};

class AppUpdateService : public engine::System {
 public:
  using InfoDone = std::function<void(std::optional<AppUpdateError>, AppUpdateInfo)>;
  using CompleteDone = std::function<void(std::optional<AppUpdateError>)>;

  explicit AppUpdateService(engine::Engine& engine);

  void getAppUpdateInfo(InfoDone done);
  // Without an update on offer (or with one running) the request fails at once.
  std::shared_ptr<AppUpdateRequest> startUpdate(const AppUpdateInfo& info,
                                                const AppUpdateOptions& options);
  // Installs a downloaded update and restarts the app: `done` is called only when it cannot.
  void completeUpdate(CompleteDone done);

  int checks() const { return checks_; }
  int started() const { return started_; }
  bool installed() const { return installed_; }

  void beginFrame() override;

 private:
  void post(std::function<void()> callback);

  engine::Engine& engine_;
  PlatformSettings& settings_;
  int checks_ = 0;
  int started_ = 0;
  bool installed_ = false;
  std::shared_ptr<AppUpdateRequest> running_;
  CallbackThread callbacks_;  // last: joined first
};

}  // namespace platform
