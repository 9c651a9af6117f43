// The game in a window: SDL2 input, the OpenGL renderer and SDL audio around the same Game the
// headless runner plays. Also the screenshot (--screenshot) and frame-timing (--bench-frames)
// modes, which run on a virtual clock at 60 frames per game second so they repeat exactly.
#include "app/desktop/desktop.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/desktop/window_host.h"
#include "app/game.h"
#include "app/script/script_runner.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/display_settings.h"
#include "engine/core/log.h"
#include "engine/store/private_folder.h"
#include "render/audio_output.h"
#include "render/desktop_input.h"
#include "render/renderer.h"
#include "render/window.h"

namespace app {

namespace {

constexpr double fixedFrame = 1.0 / 60.0;

double cpuSeconds(clockid_t which) {
  timespec t{};
  clock_gettime(which, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) * 0.5;
}

int64_t nowUtcMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

struct Front {
  std::unique_ptr<render::Window> window;
  std::unique_ptr<render::Renderer> renderer;
  render::AudioOutput audio;
};

bool openFront(const CommandLine& options, bool timed, Front& front) {
  render::WindowOptions windowOptions;
  windowOptions.width = options.windowWidth;
  windowOptions.height = options.windowHeight;
  windowOptions.fullscreen = options.fullscreen;
  windowOptions.vsync = !timed;
  std::string error;
  front.window = render::Window::open(windowOptions, error);
  if (!front.window) {
    std::cerr << "pawprint: " << error << "\n";
    return false;
  }
  render::RendererOptions rendererOptions;
  rendererOptions.scenesFolder = options.scenesFolder;
  front.renderer = render::Renderer::create(rendererOptions, error);
  if (!front.renderer) {
    std::cerr << "pawprint: the renderer cannot start: " << error << "\n";
    return false;
  }
  // Timed and scripted runs stay silent: their sounds then follow the frame clock exactly
  // instead of a sound device's pace.
  if (!timed && !front.audio.open(error)) engine::logWarning("playing without sound: " + error);
  return true;
}

// Reads the --script file; false (with the message printed) when it cannot be read.
bool readScript(const CommandLine& options, std::string& text) {
  if (options.script.empty()) return true;
  std::ifstream in(options.script);
  if (!in) {
    std::cerr << "pawprint: cannot read script " << options.script << "\n";
    return false;
  }
  std::stringstream read;
  read << in.rdbuf();
  text = read.str();
  return true;
}

// Times frames of SCENE; a --script first plays in the window to set up the state to time (a
// level, a screen), and the warm-up and timed frames follow where it ended.
int runBench(const CommandLine& options, Front& front) {
  std::string scriptText;
  if (!readScript(options, scriptText)) return 2;
  engine::VirtualClock clock(nowUtcMillis());
  GameSettings settings;
  settings.scenesFolder = options.scenesFolder;
  settings.firstScene = options.benchScene;
  settings.seed = options.seed;
  settings.platformSettings = options.platformSettings;
  settings.developer = options.developer;
  Game game(settings, &clock);  // an in-memory store: timing never touches a profile
  engine::Engine& engine = game.engine();
  render::DesktopInput input;
  engine.slot<engine::DisplaySettings>().fullscreen = front.window->fullscreen();
  input.pump(engine, *front.window);
  if (!game.boot()) {
    std::cerr << "pawprint: scene \"" << options.benchScene << "\" does not load (see the log)\n";
    return 1;
  }
  if (!scriptText.empty()) {
    WindowHost host(game, *front.window, input, front.audio, clock);
    script::ScriptRunner runner(host, std::cerr);
    runner.verbose = options.verbose;
    if (!runner.load(scriptText, options.script)) return 2;
    if (!runner.run()) {
      std::cerr << "pawprint: the bench script failed; nothing timed\n";
      return 1;
    }
  }
  auto& mixer = engine.system<engine::AudioMixer>();
  std::vector<double> update, render, renderWall;
  const int warmUp = 30;
  for (int frame = 0; frame < warmUp + options.benchFrames; ++frame) {
    input.pump(engine, *front.window);
    clock.advance(fixedFrame);
    const double u0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    engine.step();
    const double u1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    // The CPU work of drawing is the main thread's; the GPU's (or a software driver's own
    // threads') share shows in the wall time until the frame is finished.
    const double r0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto w0 = std::chrono::steady_clock::now();
    front.renderer->draw(engine, front.window->drawableSize());
    const double r1 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    front.renderer->finish();
    const auto w1 = std::chrono::steady_clock::now();
    front.audio.feed(mixer);
    front.window->swap();
    if (frame < warmUp) continue;
    update.push_back((u1 - u0) * 1e3);
    render.push_back((r1 - r0) * 1e3);
    renderWall.push_back(std::chrono::duration<double, std::milli>(w1 - w0).count());
  }
  const render::PixelSize size = front.window->drawableSize();
  const std::string timed = engine.activeScene() ? engine.activeScene()->name : "none";
  std::printf("bench %s at %dx%d, %d frames (%s)\n", timed.c_str(), size.width, size.height,
              options.benchFrames, front.window->rendererName().c_str());
  const render::FrameCounts& counts = front.renderer->counts();
  std::printf("  drawn: %d mesh parts, %d particles, %d UI graphics\n", counts.meshParts,
              counts.particles, counts.uiGraphics);
  std::printf("  update: median %.3f ms CPU per frame\n", median(update));
  std::printf("  render: median %.3f ms CPU per frame (%.3f ms wall until drawn)\n", median(render),
              median(renderWall));
  game.quit();
  return 0;
}

// A scripted run: the script drives the window through its own events, then the screenshot
// is taken SECONDS after the script ended. Only the kept frame is drawn: the game's state never
// depends on drawing.
int runScripted(const CommandLine& options, const std::string& scriptText, Game& game, Front& front,
                render::DesktopInput& input, engine::VirtualClock& clock) {
  WindowHost host(game, *front.window, input, front.audio, clock);
  int exitCode = 0;
  if (!scriptText.empty()) {
    script::ScriptRunner runner(host, std::cerr);
    runner.verbose = options.verbose;
    if (!runner.load(scriptText, options.script)) {
      game.quit();
      return 2;
    }
    if (!runner.run()) exitCode = 1;
  }
  if (!options.screenshot.empty() && host.open()) {
    const int frames = static_cast<int>(std::ceil(options.screenshotAfter / fixedFrame));
    for (int i = 0; i < frames && host.open(); ++i) host.frame();
    engine::Engine& engine = game.engine();
    front.renderer->draw(engine, front.window->drawableSize());
    const render::Image image = front.renderer->capture(front.window->drawableSize());
    std::string error;
    if (!render::writePng(options.screenshot, image, error)) {
      std::cerr << "pawprint: " << error << "\n";
      exitCode = 1;
    } else {
      std::cout << "screenshot " << options.screenshot << " (" << image.width << "x" << image.height
                << ", scene " << (engine.activeScene() ? engine.activeScene()->name : "none")
                << ")\n";
    }
  }
  game.quit();
  return exitCode;
}

}  // namespace

bool desktopAvailable() { return render::Window::available(); }

int runDesktop(const CommandLine& options) {
  if (options.verbose)
    engine::Log::instance().setEcho(true, engine::LogLevel::Info);
  else
    engine::Log::instance().setEcho(true, engine::LogLevel::Warning);

  const bool scripted = !options.screenshot.empty() || !options.script.empty();
  Front front;
  if (!openFront(options, scripted || options.benchFrames > 0, front)) return 1;
  if (options.benchFrames > 0) return runBench(options, front);

  std::string scriptText;
  if (!readScript(options, scriptText)) return 2;

  GameSettings settings;
  settings.scenesFolder = options.scenesFolder;
  settings.firstScene = options.firstScene;
  settings.seed = options.seed;
  settings.platformSettings = options.platformSettings;
  settings.localOffsetMinutes = options.utcOffsetMinutes;
  settings.developer = options.developer;
  if (!options.dataFolder.empty()) {
    settings.dataFolder = options.dataFolder;
  } else if (!scripted) {
    // Screenshots and scripts start from a fresh in-memory store unless given --data-dir.
    std::string error;
    settings.dataFolder = profileFolder(options.profile, error);
    if (settings.dataFolder.empty()) {
      std::cerr << "pawprint: " << error << "\n";
      return 2;
    }
  }
  if (!settings.dataFolder.empty()) {
    std::error_code ec;
    engine::createPrivateFolders(settings.dataFolder, ec);  // a player's files are theirs alone
    if (ec) {
      std::cerr << "pawprint: cannot create " << settings.dataFolder << ": " << ec.message()
                << "\n";
      return 1;
    }
  }

  // Scripted runs step a virtual clock by one 60th per frame, so they repeat exactly however
  // fast the machine draws.
  engine::SystemClock systemClock;
  engine::VirtualClock virtualClock(nowUtcMillis());
  engine::Clock* clock = scripted ? static_cast<engine::Clock*>(&virtualClock) : &systemClock;
  settings.openLinksInBrowser = !scripted;  // a scripted run only logs its links
  Game game(settings, clock);
  engine::Engine& engine = game.engine();
  render::DesktopInput input;
  // The window as opened, until the first scene applies the player's setting; a --fullscreen
  // given now wins over it.
  auto& display = engine.slot<engine::DisplaySettings>();
  display.fullscreen = front.window->fullscreen();
  input.pump(engine, *front.window);  // the screen size before the first scene lays out
  if (!game.boot()) {
    std::cerr << "pawprint: the first scene \"" << settings.firstScene
              << "\" does not load (see the log above)\n";
    return 1;
  }
  if (options.fullscreen) display.fullscreen = true;
  if (scripted) return runScripted(options, scriptText, game, front, input, virtualClock);
  auto& mixer = engine.system<engine::AudioMixer>();
  while (input.pump(engine, *front.window)) {
    engine.step();
    if (engine.quitRequested()) break;
    front.renderer->draw(engine, front.window->drawableSize());
    front.audio.feed(mixer);
    front.window->swap();
  }
  game.quit();
  return 0;
}

}  // namespace app
