#pragma once
// The thread a stand-in SDK answers on. Real SDKs call their callbacks from threads of their own;
// each stand-in owns one of these and does the same, so the game's hand-over to its main loop is
// exercised for real. Callbacks become due after a delay of real time and are handed to the
// thread at one defined point of the frame (the owner's beginFrame), where the main thread waits
// until they have run: a scripted run repeats exactly whichever thread answers.
//
// With the setting "analytics.threads main" the due callbacks run on the main thread at that
// same point instead, as an SDK configured to answer on the main thread would.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class PlatformSettings;

class CallbackThread {
 public:
  enum class Mode { Worker, Main };

  CallbackThread() = default;
  // Drops what has not been handed over yet, lets the running callback finish and joins.
  ~CallbackThread();
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  // Queues `callback` to run once `dueRealSeconds` (the engine clock's real time) has come.
  void post(double dueRealSeconds, std::function<void()> callback);
  // Runs every callback that is due at `nowRealSeconds`, in the order posted, on the worker (or
  // here, in Main mode). Waits for them unless `waitForCallbacks` is off. Main thread only, as
  // is `post`.
  void pump(double nowRealSeconds, Mode mode);
  // The mode "analytics.threads" asks for.
  static Mode modeFor(const PlatformSettings& settings);
  // Callbacks posted and not yet run.
  size_t pending() const;
  // Off: the worker runs what it was handed while the frame goes on, as on a device.
  bool waitForCallbacks = true;
  // The worker's id; a default id before the worker has started.
  std::thread::id workerId() const;

 private:
  struct Job {
    double due;
    std::function<void()> callback;
  };
  void start();
  void work();

  std::vector<Job> posted_;  // main thread only
  mutable std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::function<void()>> handed_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace platform
