#pragma once
// Screenshot tests: a private Xvfb display per test process, the desktop game run to take a
// picture, and the checks that tell a drawn screen from an empty one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/core/clock.h"
#include "engine/ui/layout.h"
#include "engine/view/camera.h"
#include "render/image_file.h"

extern char** environ;

namespace render::testing {

namespace fs = std::filesystem;

inline std::string sourceDir() { return PAWPRINT_SOURCE_DIR; }
inline std::string fixtureScenes() { return sourceDir() + "/tests/render/fixtures/scenes"; }
inline std::string gameScenes() { return sourceDir() + "/scenes"; }

// A private Xvfb server; it picks a free display number itself (-displayfd), so test processes
// running side by side never share or steal one. Killed when the object goes.
class VirtualDisplay {
 public:
  bool start(std::string& why) {
    int channel[2];
    if (pipe(channel) != 0) {
      why = "no pipe for Xvfb";
      return false;
    }
    std::vector<std::string> args = {"Xvfb",        "-displayfd", "3",   "-screen", "0",
                                     "1280x720x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // Close the read end before the dup: when pipe() handed out fd 3 for it, the dup takes 3.
    posix_spawn_file_actions_addclose(&files, channel[0]);
    posix_spawn_file_actions_adddup2(&files, channel[1], 3);
    const int spawned = posix_spawnp(&pid_, "Xvfb", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    close(channel[1]);
    if (spawned != 0) {
      close(channel[0]);
      pid_ = 0;
      why = "Xvfb is not installed (scripts/bootstrap installs it)";
      return false;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd ready{channel[0], POLLIN, 0};
    while (poll(&ready, 1, 10000) > 0) {
      char c = 0;
      if (read(channel[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(channel[0]);
    if (number.empty()) {
      stop();
      why = "Xvfb did not start";
      return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }
  ~VirtualDisplay() { stop(); }

 private:
  pid_t pid_ = 0;
};

inline fs::path scratchFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path folder = fs::temp_directory_path() /
                    ("pawprint-render-" + std::to_string(::getpid()) + "-" + test->name());
  fs::create_directories(folder);
  return folder;
}

struct Shot {
  int exitCode = -1;
  Image image;
};

// The game binary next to the test binaries (build/pawprint for build/tests/test_render).
inline fs::path gameBinary() {
  std::error_code ec;
  return fs::canonical("/proc/self/exe", ec).parent_path().parent_path() / "pawprint";
}

// Runs `pawprint ARGS...` with the test's display and silent sound; its exit code. The game runs
// in its own process, so the graphics driver never lives in the test process; under the leak
// checker its libraries' own leftovers (X, D-Bus, Mesa) are not this game's to report.
inline int runGame(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = {gameBinary().string()};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) variables.emplace_back(*e);
  const char* asan = std::getenv("ASAN_OPTIONS");
  variables.push_back(std::string("ASAN_OPTIONS=") +
                      (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Takes a picture as `pawprint --screenshot FILE --after SECONDS` does.
inline Shot shoot(const std::string& scenes, const std::string& scene, double after,
                  const std::string& script = "") {
  const std::string file = (scratchFolder() / (scene + ".png")).string();
  std::vector<std::string> args = {"--scenes",     scenes, "--first-scene", scene,
                                   "--screenshot", file,   "--after",       std::to_string(after)};
  if (!script.empty()) args.insert(args.end(), {"--script", script});
  Shot shot;
  shot.exitCode = runGame(args);
  std::string error;
  if (shot.exitCode == 0 && !readPng(file, shot.image, error)) ADD_FAILURE() << error;
  return shot;
}

// Runs a window script without a screenshot; the exit code.
inline int drive(const std::string& scenes, const std::string& scene, const std::string& text) {
  const fs::path file = scratchFolder() / "drive.script";
  {
    std::ofstream out(file);
    out << text;
  }
  return runGame({"--scenes", scenes, "--first-scene", scene, "--script", file.string()});
}

// Where objects are on a 1280x720 screen after `after` seconds, from the same layout code the
// renderer uses.
inline std::vector<engine::ui::Rect> layoutRects(const std::string& scenes,
                                                 const std::string& scene,
                                                 const std::vector<std::string>& paths,
                                                 double after = 0.5) {
  engine::VirtualClock clock;
  app::GameSettings settings;
  settings.scenesFolder = scenes;
  settings.firstScene = scene;
  app::Game game(settings, &clock);
  game.engine().input().screenSize = {1280, 720};
  EXPECT_TRUE(game.boot()) << scene;
  for (int i = 0; i < static_cast<int>(after * 60); ++i) {
    clock.advance(1.0 / 60);
    game.engine().step();
  }
  std::vector<engine::ui::Rect> rects;
  for (const std::string& path : paths) {
    engine::GameObject* object = game.engine().findByPath(path);
    EXPECT_NE(object, nullptr) << path;
    rects.push_back(object ? engine::ui::screenRect(*object) : engine::ui::Rect{});
  }
  return rects;
}

inline engine::ui::Rect layoutRect(const std::string& scenes, const std::string& scene,
                                   const std::string& path, double after = 0.5) {
  return layoutRects(scenes, scene, {path}, after).front();
}

// Where the board of the Animal Jam scene shows on a 1280x720 screen after `after` seconds: the
// rectangle inside its cells (a margin of `inset` cells in from each edge), through the scene's
// own camera at that moment.
inline engine::ui::Rect boardRect(const std::string& scenes, double after, float inset) {
  engine::VirtualClock clock;
  app::GameSettings settings;
  settings.scenesFolder = scenes;
  settings.firstScene = "Game";
  app::Game game(settings, &clock);
  game.engine().input().screenSize = {1280, 720};
  EXPECT_TRUE(game.boot());
  for (int i = 0; i < static_cast<int>(after * 60); ++i) {
    clock.advance(1.0 / 60);
    game.engine().step();
  }
  const engine::Camera* camera = engine::Camera::main(game.engine());
  // The board's parking area lies over its cells: centred on them, scaled to their count.
  const engine::GameObject* parking = game.engine().findByPath("BoardMeadow/Parking/Middle");
  if (!camera || !parking) {
    ADD_FAILURE() << "no camera or no board in the scene";
    return {};
  }
  const float w = parking->transform().localScale.x, h = parking->transform().localScale.z;
  auto at = [&](float x, float z) { return camera->worldToScreenPoint({x, 0, z}); };
  // The board is a trapezoid on screen (its far edge narrower): the rectangle inside it.
  const engine::Vec3 farLeft = at(inset, h - inset), farRight = at(w - inset, h - inset);
  const engine::Vec3 nearLeft = at(inset, inset), nearRight = at(w - inset, inset);
  const float left = std::max(farLeft.x, nearLeft.x), right = std::min(farRight.x, nearRight.x);
  const float top = std::max(farLeft.y, farRight.y), bottom = std::min(nearLeft.y, nearRight.y);
  return {std::round(left), std::round(top), std::round(right - left), std::round(bottom - top)};
}

inline Image crop(const Image& image, const engine::ui::Rect& rect) {
  Image out;
  const int x0 = std::clamp(static_cast<int>(rect.x), 0, image.width);
  const int y0 = std::clamp(static_cast<int>(rect.y), 0, image.height);
  out.width = std::clamp(static_cast<int>(rect.w), 0, image.width - x0);
  out.height = std::clamp(static_cast<int>(rect.h), 0, image.height - y0);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    std::copy_n(&image.pixels[(static_cast<size_t>(y0 + y) * image.width + x0) * 4],
                static_cast<size_t>(out.width) * 4,
                &out.pixels[static_cast<size_t>(y) * out.width * 4]);
  return out;
}

inline int channelDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift = 8; shift < 32; shift += 8)
    d += std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff));
  return d;
}

// The most common colour (in steps of 8 per channel): what most of the screen shows.
inline uint32_t backgroundOf(const Image& image) {
  std::map<uint32_t, int> counts;
  for (int y = 0; y < image.height; y += 3)
    for (int x = 0; x < image.width; x += 3) ++counts[image.at(x, y) & 0xf8f8f800u];
  uint32_t best = 0;
  int most = -1;
  for (auto& [colour, n] : counts)
    if (n > most) most = n, best = colour;
  return best;
}

inline int distinctColours(const Image& image) {
  std::map<uint32_t, int> counts;
  for (int y = 0; y < image.height; y += 2)
    for (int x = 0; x < image.width; x += 2) ++counts[image.at(x, y) & 0xf0f0f000u];
  return static_cast<int>(counts.size());
}

// Share of the rectangle's pixels that clearly differ from `colour`.
inline double shareDiffering(const Image& image, const engine::ui::Rect& rect, uint32_t colour) {
  int differing = 0, total = 0;
  const int x0 = std::max(0, static_cast<int>(rect.x)), y0 = std::max(0, static_cast<int>(rect.y));
  const int x1 = std::min(image.width, static_cast<int>(rect.x + rect.w));
  const int y1 = std::min(image.height, static_cast<int>(rect.y + rect.h));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      ++total;
      if (channelDistance(image.at(x, y), colour) > 48) ++differing;
    }
  return total ? static_cast<double>(differing) / total : 0.0;
}

// Share of the pixels (every second one each way, or `every` one) that clearly differ.
inline double shareDifferent(const Image& a, const Image& b, int every = 2) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  int differing = 0, total = 0;
  for (int y = 0; y < a.height; y += every)
    for (int x = 0; x < a.width; x += every, ++total)
      if (channelDistance(a.at(x, y), b.at(x, y)) > 48) ++differing;
  return total ? static_cast<double>(differing) / total : 1.0;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(gameBinary()))
      GTEST_SKIP() << "no game binary at " << gameBinary() << "; screenshot tests skipped";
    std::string why;
    if (display_.start(why)) return;
    // No Xvfb: SDL can still draw into an off-screen surface through the software GL driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (runGame({"--has-window-support"}) != 0)
      GTEST_SKIP() << why << ", and SDL cannot draw off screen either; screenshot tests skipped";
  }
  void TearDown() override { fs::remove_all(scratchFolder()); }
  VirtualDisplay display_;
};

}  // namespace render::testing
