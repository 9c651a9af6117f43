// A scene's parsed document is kept for the run, but never past a change of its file.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine_test_support.h"

namespace engine::testing {
namespace {

// Root names of equal length give files of equal size, so the size alone cannot reveal a change.
std::string sceneWith(const char* root) {
  return std::string(R"({"objects": [{"name": ")") + root + R"("}]})";
}

TEST(SceneReload, ReadsTheFileAgainOnlyWhenItChanged) {
  TempScenes scenes;
  scenes.write("Menu", sceneWith("Aa"));
  TestEngine t(scenes.folder);
  ASSERT_TRUE(t->loadSceneNow("Menu"));
  // The file is unchanged here, so a kept document may serve this load; the objects must be there
  // all the same.
  ASSERT_TRUE(t->loadSceneNow("Menu"));
  EXPECT_NE(t->findByPath("Aa"), nullptr);

  scenes.write("Menu", sceneWith("Bb"));  // the same size
  ASSERT_TRUE(t->loadSceneNow("Menu"));
  EXPECT_EQ(t->findByPath("Aa"), nullptr);
  EXPECT_NE(t->findByPath("Bb"), nullptr);

  scenes.write("Menu", R"({"objects": [)");
  Log::instance().clear();
  EXPECT_FALSE(t->loadSceneNow("Menu"));
  // The text breaks off after 13 characters, so the error is placed at column 14, just past its
  // end.
  EXPECT_TRUE(Log::instance().contains("Menu.json:1:14: not valid JSON"));
  EXPECT_NE(t->findByPath("Bb"), nullptr) << "the scene shown stays";

  std::filesystem::remove(std::filesystem::path(scenes.folder) / "Menu.json");
  Log::instance().clear();
  EXPECT_FALSE(t->loadSceneNow("Menu"));
  EXPECT_TRUE(Log::instance().contains("Menu.json: no such scene file"));

  // Neither the syntax error nor the missing file may be remembered once a good file is back.
  scenes.write("Menu", sceneWith("Cc"));
  ASSERT_TRUE(t->loadSceneNow("Menu"));
  EXPECT_NE(t->findByPath("Cc"), nullptr);
  EXPECT_TRUE(t->validateScene("Menu").empty());
}

}  // namespace
}  // namespace engine::testing
