#pragma once
// Work on levels side by side, results taken in level order: the level tools make and check
// each level on its own, and print them first to last as soon as each is ready.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace puzzle {

// Up to this many threads unless told otherwise (0): one a core, at most 8.
inline int levelThreads(int wanted) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(wanted > 0 ? wanted : cores, 1, 8);
}

// Runs work(i) for every i in [first, count) on up to `threads` threads, and done(i) on the
// calling thread in order of i, each once work(i) and every done before it have run. When done
// returns false no further work is started and no further done is called.
template <class Work, class Done>
void inOrder(int first, int count, int threads, Work work, Done done) {
  if (first >= count) return;
  std::vector<char> ready(static_cast<size_t>(count - first), 0);
  std::mutex lock;
  std::condition_variable changed;
  std::atomic<int> next{first};
  std::vector<std::thread> workers;
  for (int w = 0; w < std::min(threads, count - first); ++w)
    workers.emplace_back([&] {
      for (int i; (i = next.fetch_add(1)) < count;) {
        work(i);
        std::lock_guard<std::mutex> guard(lock);
        ready[static_cast<size_t>(i - first)] = 1;
        changed.notify_all();
      }
    });
  for (int i = first; i < count; ++i) {
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] { return ready[static_cast<size_t>(i - first)] != 0; });
    }
    if (!done(i)) {
      next = count;  // the workers stop after what they are on
      break;
    }
  }
  for (auto& worker : workers) worker.join();
}

}  // namespace puzzle
