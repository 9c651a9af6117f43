#pragma once
// The game's one way in from other threads. Outside services answer on threads of their own;
// their callbacks only post work here, and the main loop runs it in this system's frame hook,
// in the order it arrived. Nothing else the game owns is touched off the main thread.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/engine.h"

namespace services {

class MainThreadQueue : public engine::System {
  struct Inbox {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    bool closed = false;
  };

 public:
  explicit MainThreadQueue(engine::Engine&);
  ~MainThreadQueue() override;

  // A handle for a callback to carry: any thread may call it, and it stays safe to call after
  // the game is gone (the work is then dropped).
  class Poster {
   public:
    void operator()(std::function<void()> work) const;

   private:
    friend class MainThreadQueue;
    explicit Poster(std::shared_ptr<Inbox> inbox) : inbox_(std::move(inbox)) {}
    std::shared_ptr<Inbox> inbox_;
  };
  Poster poster() const { return Poster(inbox_); }
  // Work posted from the main thread as well waits for the frame hook, so every answer is
  // applied at the same point of the frame whichever thread it came from.
  void post(std::function<void()> work) const { poster()(std::move(work)); }
  size_t waiting() const;

  void frame() override;

 private:
  std::shared_ptr<Inbox> inbox_;
};

}  // namespace services
