/*
 * Answers update checks, runs a download against the real-time clock and marks the update
 * installed on completion. A check yields an AppUpdateInfo, which startUpdate takes back; the
 * request it returns is shared with the service, and beginFrame moves it on until it is Downloaded
 * or Failed. completeUpdate then needs that request to be Downloaded. Callbacks wait in callbacks_
 * until beginFrame pumps it, while the request's own fields change directly in the frame.
 */
#include "platform/app_update.h"

#include <algorithm>

#include "engine/core/log.h"
#include "platform/platform_settings.h"

namespace platform {

namespace {
constexpr int kInstalledVersion = 41;
}

AppUpdateService::AppUpdateService(engine::Engine& engine)
    : engine_(engine), settings_(engine.system<PlatformSettings>()) {}

void AppUpdateService::post(std::function<void()> callback) {
  callbacks_.post(engine_.clock().realSeconds(), std::move(callback));
}

void AppUpdateService::getAppUpdateInfo(InfoDone done) {
  ++checks_;
  if (settings_.get("update.check") == "error") {
    post([done = std::move(done)] {
      if (done) done(AppUpdateError{"ErrorApiNotAvailable"}, AppUpdateInfo{});
    });
    return;
  }
  AppUpdateInfo info;
  // Without an offer the installed version itself is reported, 41; an offer reports 42.
  info.availableVersionCode = kInstalledVersion;
  if (settings_.getBool("update.available")) {
    info.availability = UpdateAvailability::UpdateAvailable;
    info.availableVersionCode = kInstalledVersion + 1;
    info.clientVersionStalenessDays = 3;
    info.updatePriority = 2;
  }
  post([done = std::move(done), info] {
    if (done) done(std::nullopt, info);
  });
}

std::shared_ptr<AppUpdateRequest> AppUpdateService::startUpdate(const AppUpdateInfo& info,
                                                                const AppUpdateOptions&) {
  auto request = std::make_shared<AppUpdateRequest>();
  request->startedAt_ = engine_.clock().realSeconds();
  // Both the current setting and the caller's info must agree, so an info fetched before the offer
  // was switched off is refused.
  const bool offered = settings_.getBool("update.available") &&
                       info.availability == UpdateAvailability::UpdateAvailable;
  // A finished request does not block a new one. A refused request stays out of running_, so
  // beginFrame does not touch it and the running download goes on.
  if (!offered || (running_ && !running_->isDone())) {
    request->status_ = AppUpdateStatus::Failed;
    request->error_ = AppUpdateError{offered ? "ErrorUpdateInProgress" : "ErrorUpdateUnavailable"};
    return request;
  }
  ++started_;
  running_ = request;
  return request;
}

void AppUpdateService::completeUpdate(CompleteDone done) {
  if (!running_ || running_->status() != AppUpdateStatus::Downloaded) {
    post([done = std::move(done)] {
      if (done) done(AppUpdateError{"ErrorDownloadNotPresent"});
    });
    return;
  }
  installed_ = true;
  // With the request dropped, a second completeUpdate reports ErrorDownloadNotPresent.
  running_.reset();
  engine::debugLog("App update: installed; the new version starts with the next launch");
}

void AppUpdateService::beginFrame() {
  callbacks_.pump(engine_.clock().realSeconds(), CallbackThread::modeFor(settings_));
  if (!running_ || running_->isDone()) return;
  // The floor keeps the division below from a zero duration; 4 seconds into a 10-second download
  // give a share of 0.4.
  const double seconds = std::max(0.001, settings_.getNumber("update.seconds"));
  const double share = (engine_.clock().realSeconds() - running_->startedAt_) / seconds;
  const bool failing = settings_.get("update.download") == "fail";
  if (failing && share >= 0.5) {
    running_->progress_ = 0.5f;
    running_->status_ = AppUpdateStatus::Failed;
    running_->error_ = AppUpdateError{"ErrorDownloadFailed"};
    return;
  }
  running_->progress_ = static_cast<float>(std::min(1.0, share));
  running_->status_ = share >= 1.0 ? AppUpdateStatus::Downloaded : AppUpdateStatus::Downloading;
}

}  // namespace platform
