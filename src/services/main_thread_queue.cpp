/*
 * Closures posted from other threads collect in a shared inbox, and each frame swaps the list out
 * and runs it unlocked.
 */
#include "services/main_thread_queue.h"

namespace services {

MainThreadQueue::MainThreadQueue(engine::Engine&) : inbox_(std::make_shared<Inbox>()) {}

MainThreadQueue::~MainThreadQueue() {
  // Declared before the lock, so the discarded closures are destroyed after the mutex is released,
  // and a destructor that posts cannot deadlock.
  std::vector<std::function<void()>> dropped;
  std::lock_guard lock(inbox_->mutex);
  inbox_->closed = true;
  dropped.swap(inbox_->work);
}

void MainThreadQueue::Poster::operator()(std::function<void()> work) const {
  std::lock_guard lock(inbox_->mutex);
  if (!inbox_->closed) inbox_->work.push_back(std::move(work));
}

size_t MainThreadQueue::waiting() const {
  std::lock_guard lock(inbox_->mutex);
  return inbox_->work.size();
}

void MainThreadQueue::frame() {
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(inbox_->mutex);
    ready.swap(inbox_->work);
  }
  // Work posted while this runs waits for the next frame.
  for (auto& work : ready) work();
}

}  // namespace services
