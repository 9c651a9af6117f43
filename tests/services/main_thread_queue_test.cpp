// The hand-over from other threads to the main loop.
#include "services/main_thread_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "../support/game_engine.h"

namespace services {
namespace {

TEST(MainThreadQueue, WorkFromManyThreadsRunsOnceEachOnTheMainLoopInPostingOrder) {
  testsupport::GameEngine game;
  auto& queue = game->system<MainThreadQueue>();
  constexpr int kThreads = 8, kEach = 500;
  std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
  std::vector<std::thread> threads;
  bool offMain = false;
  const auto main = std::this_thread::get_id();
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t, post = queue.poster()] {
      for (int i = 0; i < kEach; ++i)
        post([&, t, i] {
          offMain |= std::this_thread::get_id() != main;
          seen[t].push_back(i);
        });
    });
  // Frames run while the threads post.
  for (int f = 0; f < 20; ++f) game.frame();
  for (auto& thread : threads) thread.join();
  game.frame();
  EXPECT_FALSE(offMain);
  EXPECT_EQ(queue.waiting(), 0u);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << t;
    for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

TEST(MainThreadQueue, WorkWaitsForTheFrameAndAPosterOutlivesTheGame) {
  std::optional<MainThreadQueue::Poster> kept;
  int ran = 0;
  {
    testsupport::GameEngine game;
    auto& queue = game->system<MainThreadQueue>();
    queue.post([&] {
      ++ran;
      queue.post([&] { ++ran; });  // posted while running: the next frame's
    });
    EXPECT_EQ(ran, 0);
    game.frame();
    EXPECT_EQ(ran, 1);
    game.frame();
    EXPECT_EQ(ran, 2);
    kept = queue.poster();
    (*kept)([&] { ran = 100; });
  }
  (*kept)([&] { ran = 200; });  // the game is gone: dropped, nothing breaks
  EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace services
