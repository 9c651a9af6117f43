// The main menu tells the player once when progress cannot be saved, and stops telling when
// saving works again.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/game_types.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/graphic.h"
#include "menu_test_support.h"

namespace progress::testing {
namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "save-notice-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    {
      engine::KeyValueStore store(storePath());
      store.SetInt("Coins", 250);
    }
    // A folder where SQLite keeps its log: the file reads, but nothing can be written.
    fs::create_directory(storePath() + "-wal");
    app::registerGameTypes();
    engine::EngineOptions options;
    options.scenesFolder = gameScenes();
    options.storePath = storePath();
    options.clock = &clock_;
    engine_ = std::make_unique<engine::Engine>(options);
  }
  void TearDown() override {
    engine_.reset();
    fs::remove_all(dir_);
  }

  std::string storePath() const { return dir_ + "/store.db"; }
  void play(double seconds) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      clock_.advance(1.0 / 60);
      engine_->step();
    }
  }
  bool noticeShown() { return engine_->findByPath("Canvas/SaveNotice")->activeInHierarchy(); }
  std::string noticeText() {
    return engine_->findByPath("Canvas/SaveNotice/Text")->getComponent<engine::ui::Text>()->text;
  }

  std::string dir_;
  engine::VirtualClock clock_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SaveNoticeTest, TheMainMenuShowsItOnceForAWhile) {
  EXPECT_EQ(engine_->store().GetInt("Coins"), 250);  // what could be read is there
  ASSERT_TRUE(engine_->loadSceneNow("MainMenu"));
  play(0.1);
  ASSERT_TRUE(noticeShown());
  EXPECT_TRUE(noticeText().starts_with("progress cannot be saved: " + storePath() + "-wal"))
      << noticeText();
  EXPECT_NE(noticeText().find(storePath()), std::string::npos);

  play(9.5);
  EXPECT_TRUE(noticeShown());
  play(1.0);
  EXPECT_FALSE(noticeShown());

  engine_->store().SetInt("Coins", 300);  // fails to save again: not told again
  play(2.0);
  ASSERT_TRUE(engine_->loadSceneNow("MainMenu"));
  play(0.5);
  EXPECT_FALSE(noticeShown());
  EXPECT_TRUE(engine_->store().hasPendingChanges());
}

TEST_F(SaveNoticeTest, ItGoesWhenSavingWorksAgain) {
  ASSERT_TRUE(engine_->loadSceneNow("MainMenu"));
  play(0.1);
  ASSERT_TRUE(noticeShown());
  engine_->store().SetInt("Coins", 300);
  fs::remove(storePath() + "-wal");
  play(1.5);  // the engine flushes within a second of the change
  EXPECT_FALSE(engine_->store().hasPendingChanges());
  EXPECT_FALSE(noticeShown());

  engine_.reset();
  engine::KeyValueStore reopened(storePath());
  EXPECT_EQ(reopened.GetInt("Coins"), 300);
}

}  // namespace
}  // namespace progress::testing
