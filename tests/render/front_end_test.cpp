// Pieces of the desktop front end that need no display: key names, window scripts, PNG files.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "render/desktop_input.h"
#include "render/icons.h"
#include "render/image_file.h"

namespace render {
namespace {

namespace fs = std::filesystem;

TEST(DesktopKeys, KeysMapOntoTheGamesControls) {
  struct Case {
    SDL_Keycode key;
    const char* name;
  };
  const Case cases[] = {{SDLK_LEFT, "left"},  {SDLK_a, "left"},     {SDLK_RIGHT, "right"},
                        {SDLK_d, "right"},    {SDLK_UP, "up"},      {SDLK_w, "up"},
                        {SDLK_DOWN, "down"},  {SDLK_s, "down"},     {SDLK_SPACE, "jump"},
                        {SDLK_LSHIFT, "run"}, {SDLK_RSHIFT, "run"}, {SDLK_ESCAPE, "back"},
                        {SDLK_F11, ""},       {SDLK_q, ""},         {SDLK_RETURN, ""}};
  for (const Case& c : cases) EXPECT_EQ(engineKeyName(c.key), c.name) << SDL_GetKeyName(c.key);
}

TEST(IconNames, NamesAndAliasesPickShapes) {
  EXPECT_NE(iconNumber("coin"), 0);
  EXPECT_EQ(iconNumber("settings"), iconNumber("gear"));
  EXPECT_EQ(iconNumber("retry"), iconNumber("restart"));
  EXPECT_NE(iconNumber("star"), iconNumber("heart"));
  EXPECT_EQ(iconNumber("no-such-icon"), 0);
}

struct PngFiles : ::testing::Test {
  fs::path folder =
      fs::temp_directory_path() / ("pawprint-png-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }
};

TEST_F(PngFiles, WhatIsWrittenReadsBackPixelForPixel) {
  Image image;
  image.width = 3;
  image.height = 2;
  image.pixels = {255, 0,  0,  255, 0,   255, 0,  255, 0, 0, 255, 255,
                  10,  20, 30, 255, 200, 100, 50, 128, 0, 0, 0,   0};
  std::string error;
  ASSERT_TRUE(writePng((folder / "tiny.png").string(), image, error)) << error;
  Image back;
  ASSERT_TRUE(readPng((folder / "tiny.png").string(), back, error)) << error;
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);
  EXPECT_EQ(back.at(1, 0), 0x00ff00ffu);
  EXPECT_EQ(back.at(1, 1), 0xc8643280u);
}

TEST_F(PngFiles, BadFilesGiveAnErrorNamingTheFile) {
  std::ofstream(folder / "fake.png") << "not a picture at all";
  Image image;
  std::string error;
  EXPECT_FALSE(readPng((folder / "fake.png").string(), image, error));
  EXPECT_NE(error.find("fake.png"), std::string::npos) << error;
  EXPECT_FALSE(readPng((folder / "missing.png").string(), image, error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
  EXPECT_FALSE(writePng((folder / "empty.png").string(), Image{}, error));
  EXPECT_FALSE(
      writePng((folder / "no-such-folder" / "x.png").string(), Image{1, 1, {1, 2, 3, 4}}, error));
  EXPECT_NE(error.find("x.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace render
