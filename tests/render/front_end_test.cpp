// Pieces of the desktop front end that need no display: keys and game controllers, window
// scripts, PNG files.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/input/key_names.h"
#include "render/desktop_input.h"
#include "render/icons.h"
#include "render/image_file.h"

namespace render {
namespace {

namespace fs = std::filesystem;

// Tests the desktop front end's input, icon lookup and PNG code without opening a window.
// Hand-made SDL events go through DesktopInput into an engine's Input, and the engine is stepped
// after each one before the resulting actions and sticks are read. A virtual SDL joystick covers
// plugging in and pulling out. The PNG tests write to a temporary folder of their own and compare
// what is read back.
TEST(DesktopKeys, TheWindowsKeyNamesDriveTheGamesActions) {
  struct Case {
    SDL_Keycode key;
    const char* action;
  };
  const Case cases[] = {
      {SDLK_LEFT, "left"},    {SDLK_a, "left"},     {SDLK_RIGHT, "right"}, {SDLK_d, "right"},
      {SDLK_UP, "up"},        {SDLK_w, "up"},       {SDLK_DOWN, "down"},   {SDLK_s, "down"},
      {SDLK_SPACE, "jump"},   {SDLK_LSHIFT, "run"}, {SDLK_RSHIFT, "run"},  {SDLK_ESCAPE, "back"},
      {SDLK_AC_BACK, "back"}, {SDLK_F11, ""},       {SDLK_q, ""},          {SDLK_RETURN, ""}};
  // The lookup goes by the name SDL gives the key, so left and right Shift arrive as two different
  // names and each needs its own entry to reach "run".
  for (const Case& c : cases)
    EXPECT_EQ(engine::actionForKey(SDL_GetKeyName(c.key)), c.action) << SDL_GetKeyName(c.key);
}

// Runs an engine on a hand-driven clock and feeds it device events. The member order matters: the
// engine keeps a pointer to the clock, and members are destroyed in reverse, so the clock must be
// declared first to outlive it.
struct DesktopDevices : ::testing::Test {
  engine::VirtualClock clock;
  std::unique_ptr<engine::Engine> game;
  DesktopInput input;
  void SetUp() override {
    engine::EngineOptions options;
    options.clock = &clock;
    game = std::make_unique<engine::Engine>(options);
  }
  // Delivers one event and then runs one frame of 1/60 s, so each event is seen in a frame of its
  // own. It also expects the event to be accepted, so an event that should be ignored can't be
  // sent through here.
  void send(const SDL_Event& event) {
    EXPECT_TRUE(input.handleDeviceEvent(game->input(), event));
    clock.advance(1.0 / 60.0);
    game->step();
  }
  void key(SDL_Keycode sym, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = sym;
    send(event);
  }
  // Events of a controller that was never opened, as a script makes them.
  void button(SDL_GameControllerButton which, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = 4242;
    event.cbutton.button = static_cast<Uint8>(which);
    send(event);
  }
  // Takes SDL's raw signed 16-bit reading, from -32768 to 32767, where a positive y means down.
  void axis(SDL_GameControllerAxis which, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = 4242;
    event.caxis.axis = static_cast<Uint8>(which);
    event.caxis.value = value;
    send(event);
  }
};

TEST_F(DesktopDevices, KeysAndControllerButtonsPressTheirActions) {
  engine::Input& in = game->input();
  key(SDLK_ESCAPE, true);
  EXPECT_TRUE(in.keyPressed("back"));
  key(SDLK_ESCAPE, false);
  EXPECT_FALSE(in.keyHeld("back"));
  // W and Up both hold "up": it stays held until the last of them is released.
  key(SDLK_w, true);
  key(SDLK_UP, true);
  key(SDLK_w, false);
  EXPECT_TRUE(in.keyHeld("up"));
  key(SDLK_UP, false);
  EXPECT_FALSE(in.keyHeld("up"));

  struct Case {
    SDL_GameControllerButton button;
    const char* action;
  };
  for (const Case& c :
       {Case{SDL_CONTROLLER_BUTTON_A, "jump"}, Case{SDL_CONTROLLER_BUTTON_B, "back"},
        Case{SDL_CONTROLLER_BUTTON_START, "pause"},
        Case{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "run"}}) {
    button(c.button, true);
    EXPECT_TRUE(in.keyPressed(c.action)) << c.action;
    button(c.button, false);
    EXPECT_FALSE(in.keyHeld(c.action)) << c.action;
  }
  button(SDL_CONTROLLER_BUTTON_X, true);  // not used by the game
  EXPECT_FALSE(in.keyHeld("jump") || in.keyHeld("back") || in.keyHeld("pause"));
}

TEST_F(DesktopDevices, SticksMoveAndLookWithYUp) {
  engine::Input& in = game->input();
  // The negative side of the range is one step longer than the positive. Dividing both by 32767
  // would give 1.00003 at the far end, which the exact comparison below would reject, so both ends
  // have to come out as 1.
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away from the player: up
  EXPECT_FLOAT_EQ(in.stick(engine::Input::Stick::Move).x, 1.0f);
  EXPECT_FLOAT_EQ(in.stick(engine::Input::Stick::Move).y, 1.0f);
  EXPECT_EQ(in.stick(engine::Input::Stick::Look), engine::Vec2(0.0f));
  axis(SDL_CONTROLLER_AXIS_RIGHTY, 16384);
  // 16384 of 32767 is just over a half, hence the tolerance, and the sign flips because SDL's y
  // grows downwards. Half a push gives half the value, so no dead zone rescales it here.
  EXPECT_NEAR(in.stick(engine::Input::Stick::Look).y, -0.5f, 1e-3f);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(in.stick(engine::Input::Stick::Move), engine::Vec2(0.0f));
  axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);  // not used by the game
  // The look stick was never moved back, so it must still read -0.5 after the other stick's return
  // and the trigger event.
  EXPECT_NEAR(in.stick(engine::Input::Stick::Look).y, -0.5f, 1e-3f);
}

// SDL's virtual joystick stands in for a controller being plugged in and pulled out.
TEST_F(DesktopDevices, ControllersOpenWhenPluggedInAndLetGoOfTheirButtonsWhenPulledOut) {
  // Attaches a pad with six axes, the full set of buttons and no hats. The result is a device
  // index, or negative where SDL can't provide one, in which case the test is skipped.
  const int device =
      SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
  auto pumpAll = [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event)) input.handleDeviceEvent(game->input(), event);
  };
  {
    // The fixture's own input was built before the device was attached and learns of it only
    // through events. A DesktopInput built now has to find it by itself, and the inner scope ends
    // it before those events are handled.
    DesktopInput started;  // one plugged in before the game starts
    EXPECT_EQ(started.openControllerCount(), 1u);
  }
  pumpAll();
  pumpAll();  // its arrival, seen once
  ASSERT_EQ(input.openControllerCount(), 1u);
  // These events carry the made-up controller id, not that of the virtual pad. The release after
  // the unplugging therefore can't depend on matching the id that pressed the button.
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_TRUE(game->input().keyHeld("run"));
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  // Detaching only queues the removal; the button and stick are let go when the event is handled.
  pumpAll();
  EXPECT_EQ(input.openControllerCount(), 0u);
  EXPECT_FALSE(game->input().keyHeld("run"));
  EXPECT_EQ(game->input().stick(engine::Input::Stick::Move), engine::Vec2(0.0f));
}

TEST_F(DesktopDevices, ControllerArrivalsThatAreNoControllerOpenNothing) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERDEVICEADDED;
  event.cdevice.which = 99;  // no such device
  // The event is accepted although opening the device fails, and the removal that follows must
  // cope with a controller that was never opened.
  send(event);
  event.type = SDL_CONTROLLERDEVICEREMOVED;
  send(event);
  EXPECT_EQ(input.openControllerCount(), 0u);
  SDL_Event other{};
  other.type = SDL_MOUSEMOTION;
  // Called directly because send() expects acceptance, while a mouse event must be reported as not
  // handled.
  EXPECT_FALSE(input.handleDeviceEvent(game->input(), other));
}

// Zero is the answer for an unknown name, so a known icon must have another number, and an alias
// must give the same number as the name it stands for.
TEST(IconNames, NamesAndAliasesPickShapes) {
  EXPECT_NE(iconNumber("coin"), 0);
  EXPECT_EQ(iconNumber("settings"), iconNumber("gear"));
  EXPECT_EQ(iconNumber("retry"), iconNumber("restart"));
  EXPECT_NE(iconNumber("star"), iconNumber("heart"));
  EXPECT_EQ(iconNumber("no-such-icon"), 0);
}

// Gives each test a folder named after the process and the test, so parallel runs don't overwrite
// each other's files, and removes it with its contents afterwards.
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
  // Four bytes per pixel in the order red, green, blue, alpha, row after row: 3 x 2 x 4 = 24
  // bytes. The half and fully transparent pixels show that alpha survives the round trip.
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
  // at() takes column, then row, and packs red into the highest byte. Pixel (1, 1) starts at byte
  // (1 x 3 + 1) x 4 = 16, where 200, 100, 50, 128 become c8, 64, 32, 80.
  EXPECT_EQ(back.at(1, 1), 0xc8643280u);
}

TEST_F(PngFiles, BadFilesGiveAnErrorNamingTheFile) {
  // The temporary stream closes at the end of this statement, so the text is on disk before
  // readPng opens the file.
  std::ofstream(folder / "fake.png") << "not a picture at all";
  Image image;
  std::string error;
  EXPECT_FALSE(readPng((folder / "fake.png").string(), image, error));
  EXPECT_NE(error.find("fake.png"), std::string::npos) << error;
  EXPECT_FALSE(readPng((folder / "missing.png").string(), image, error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
  EXPECT_FALSE(writePng((folder / "empty.png").string(), Image{}, error));
  // The 1 x 1 image is complete, so the missing folder is the only reason to fail: the writer
  // doesn't create folders.
  EXPECT_FALSE(
      writePng((folder / "no-such-folder" / "x.png").string(), Image{1, 1, {1, 2, 3, 4}}, error));
  EXPECT_NE(error.find("x.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace render
