/*
 * Collects timed callbacks on the main thread and runs the due ones at pump, either right there or
 * on a worker started at first need. For the worker, jobs move from posted_ to handed_ under
 * mutex_. wake_ tells it of new work or of the end, and finished_ tells a waiting pump that
 * nothing is queued or running.
 */
#include "platform/callback_thread.h"

#include <algorithm>

#include "platform/platform_settings.h"

namespace platform {

CallbackThread::~CallbackThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    handed_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void CallbackThread::post(double dueRealSeconds, std::function<void()> callback) {
  posted_.push_back({dueRealSeconds, std::move(callback)});
}

void CallbackThread::pump(double nowRealSeconds, Mode mode) {
  if (posted_.empty()) return;
  // Stable: callbacks due together run in the order they were posted.
  auto due = std::stable_partition(posted_.begin(), posted_.end(),
                                   [&](const Job& job) { return job.due <= nowRealSeconds; });
  // Moved out before any runs, so a callback that posts in Main mode cannot disturb the loop
  // below; its job waits for a later pump even if already due.
  std::vector<Job> ready(std::make_move_iterator(posted_.begin()), std::make_move_iterator(due));
  posted_.erase(posted_.begin(), due);
  if (ready.empty()) return;
  if (mode == Mode::Main) {
    for (auto& job : ready) job.callback();
    return;
  }
  if (!worker_.joinable()) start();
  std::unique_lock lock(mutex_);
  for (auto& job : ready) handed_.push_back(std::move(job.callback));
  wake_.notify_one();
  if (waitForCallbacks) finished_.wait(lock, [&] { return handed_.empty() && running_ == 0; });
}

CallbackThread::Mode CallbackThread::modeFor(const PlatformSettings& settings) {
  return settings.get("analytics.threads") == "main" ? Mode::Main : Mode::Worker;
}

size_t CallbackThread::pending() const {
  std::lock_guard lock(mutex_);
  return posted_.size() + handed_.size() + running_;
}

std::thread::id CallbackThread::workerId() const {
  std::lock_guard lock(mutex_);
  return worker_.get_id();
}

void CallbackThread::start() {
  std::lock_guard lock(mutex_);
  worker_ = std::thread([this] { work(); });
}

void CallbackThread::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !handed_.empty(); });
    if (stopping_) break;
    std::function<void()> callback = std::move(handed_.front());
    handed_.pop_front();
    // The callback runs without the lock, so a hand-over need not wait for it; running_ keeps it
    // counted although handed_ has let go of it.
    ++running_;
    lock.unlock();
    callback();
    lock.lock();
    --running_;
    if (handed_.empty() && running_ == 0) finished_.notify_all();
  }
  running_ = 0;
  finished_.notify_all();
}

}  // namespace platform
