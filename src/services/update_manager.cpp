/*
 * Carries one store update from check to install as a coroutine on the main loop. The check posts
 * its answer back and the coroutine waits on a flag for it; an error or no available update ends
 * the run there. Otherwise the download is polled once a frame, and only a successful one goes on
 * to the install request.
 */
#include "services/update_manager.h"

#include <string>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/object/ref.h"
#include "engine/singleton.h"
#include "services/main_thread_queue.h"

namespace services {

InAppUpdate* InAppUpdate::Instance() { return engine::Singleton<InAppUpdate>::find(true); }

void InAppUpdate::onCreated() { engine::Singleton<InAppUpdate>::claim(*this); }

void InAppUpdate::onDestroyed() { engine::Singleton<InAppUpdate>::clear(*this); }

void InAppUpdate::startCheckingForAnUpdate() {
  // Nothing clears this flag, so a check that fails also uses up the run's one attempt.
  if (started_) return;
  started_ = true;
  appUpdateManager = &engine().system<platform::AppUpdateService>();
  checking_ = startRoutine(CheckForUpdate());
}

engine::Routine InAppUpdate::CheckForUpdate() {
  auto post = engine().system<MainThreadQueue>().poster();
  appUpdateManager->getAppUpdateInfo(
      [post, self = engine::Ref<InAppUpdate>(this)](std::optional<platform::AppUpdateError> error,
                                                    platform::AppUpdateInfo info) {
        post([self, error, info] {
          if (self) self->answered(error, info);
        });
      });
  // The flag is set by work run on the main loop, the same thread that resumes this routine, so it
  // needs no lock.
  co_await engine::waitUntil([this] { return answered_; });
  if (checkError_) {
    engine::debugLog("App Update Check Failed with Error: " + checkError_->name);
    co_return;
  }
  // Safe to dereference here: answered stores the info whenever there is no error, and the error
  // case has already returned.
  const platform::AppUpdateInfo& info = *appUpdateInfoResult;
  appUpdateOptions = platform::AppUpdateOptions{true, false};
  engine::debugLog("App Update Check is Successful.Starting Update Logic with Staneless Days: " +
                   std::to_string(info.clientVersionStalenessDays) +
                   " and Priroty: " + std::to_string(info.updatePriority));
  // Asking for an update the store does not offer only earns an error.
  if (info.availability != platform::UpdateAvailability::UpdateAvailable) {
    engine::debugLog("App Update: none available.");
    co_return;
  }
  co_await StartUpdate();
}

void InAppUpdate::answered(std::optional<platform::AppUpdateError> error,
                           platform::AppUpdateInfo info) {
  answered_ = true;
  checkError_ = error;
  if (!error) appUpdateInfoResult = info;
}

engine::Routine InAppUpdate::StartUpdate() {
  request_ = appUpdateManager->startUpdate(*appUpdateInfoResult, appUpdateOptions);
  engine::debugLog("App Update Started.");
  OnUpdateStarted.invoke();
  int quarter = 0;
  while (!request_->isDone()) {
    progress_ = request_->downloadProgress();
    // Logs each quarter once: progress 0.6 gives 2 and logs 50%, while a jump from 0.2 to 0.8 logs
    // only 75%. A full 4 is left to the finished line below.
    if (const int reached = static_cast<int>(progress_ * 4); reached > quarter && reached < 4) {
      quarter = reached;
      engine::debugLog("App Update Downloading: " + std::to_string(quarter * 25) + "%");
    }
    co_await engine::nextFrame();
  }
  // The loop ends without sampling the last value, so it is read once more here.
  progress_ = request_->downloadProgress();
  engine::debugLog("App Update Finished.");
  if (request_->failed()) {
    // Nothing was downloaded, so there is nothing to install.
    engine::debugLog("App Update Failed with Error: " +
                     (request_->error() ? request_->error()->name : std::string("unknown")));
    OnUpdateEnded.invoke();
    co_return;
  }
  CompleteUpdate();
}

void InAppUpdate::CompleteUpdate() {
  // Raised before the install is requested, since a successful install does not return here; the
  // failed path raises it too, so each start gets its end.
  OnUpdateEnded.invoke();
  auto post = engine().system<MainThreadQueue>().poster();
  appUpdateManager->completeUpdate([post](std::optional<platform::AppUpdateError> error) {
    // Control comes back only when the install did not happen.
    const std::string name = error ? error->name : "unknown";
    post([name] { engine::debugLog("Update Failed with Error: " + name); });
  });
}

}  // namespace services
