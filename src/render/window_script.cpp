/*
 * Runs a text script against the live game, one command at a time. Loading splits each line into
 * words and checks its shape, so running can convert the words without testing them again. Each
 * tick works on the current line: a step either finishes it, and the next line starts in the same
 * tick, or asks for another frame and keeps its progress in counters that are reset between lines.
 * Mouse and key commands only queue SDL events, so they hold the script back a frame for the game
 * to react. The first failure stops the script on its line.
 */
#include "render/window_script.h"

#include <SDL.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/ui/layout.h"
#include "render/window.h"

namespace render {

namespace {

// Cuts a line into words at spaces and tabs; a carriage return counts as a space, so files with
// Windows line ends work. Quotes may start inside a word: a"b c"d is the single word ab cd. A '#'
// outside quotes ends the line even in mid-word, so tap A#1 yields tap and A.
bool split(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::string word;
  // any records that a word has begun, which the text alone cannot tell: "" is a real but empty
  // word.
  bool quoted = false, any = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a backslash takes the next character literally, so \" does not close the
      // quote. As the last character of the line it stands for itself.
      if (c == '\\' && i + 1 < line.size())
        word += line[++i];
      else if (c == '"')
        quoted = false;
      else
        word += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == '#') {
      break;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (quoted) {
    error = "unclosed quote";
    return false;
  }
  if (any) words.push_back(word);
  return true;
}

// Accepts the text only if all of it is a number: 1.5x stops early and is refused, and inf and nan
// parse but are not finite. Empty text needs its own test, since there the end pointer also sits
// on the terminator.
bool number(const std::string& text, double& out) {
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(out);
}

// Checks a line's shape before anything runs, so a typo fails at once and not minutes in.
std::string checkLine(const std::vector<std::string>& w) {
  // There is always a first word, because parse() skips lines without any. An empty result means
  // the line is good.
  const std::string& c = w[0];
  double n = 0;
  const size_t args = w.size() - 1;
  if (c == "wait") return args == 1 && number(w[1], n) && n >= 0 ? "" : "usage: wait SECONDS";
  if (c == "frames") return args == 1 && number(w[1], n) && n >= 0 ? "" : "usage: frames N";
  if (c == "tap") return args == 1 ? "" : "usage: tap PATH";
  if (c == "pointer") {
    double x = 0, y = 0;
    return args == 3 && (w[1] == "down" || w[1] == "drag" || w[1] == "up") && number(w[2], x) &&
                   number(w[3], y)
               ? ""
               : "usage: pointer down|drag|up X Y";
  }
  if (c == "key") {
    if (args != 2 || (w[1] != "down" && w[1] != "up")) return "usage: key down|up NAME";
    // Looking the name up now reports a misspelt key at load time.
    return SDL_GetKeyFromName(w[2].c_str()) == SDLK_UNKNOWN ? "unknown key \"" + w[2] + "\"" : "";
  }
  if (c == "wait-scene")
    return (args == 1 || (args == 2 && number(w[2], n) && n > 0))
               ? ""
               : "usage: wait-scene NAME [SECONDS]";
  if (c == "expect") {
    if (args == 2 && (w[1] == "scene" || w[1] == "active" || w[1] == "inactive")) return "";
    return "usage: expect scene NAME | expect active|inactive PATH";
  }
  return "unknown command \"" + c + "\"";
}

// Takes drawable pixels and queues the event in window units: with 2560 pixels across 1280 units,
// x 1000 is sent as 500. If the drawable has no size yet, the position passes through unscaled.
void pushMouse(Window& window, Uint32 type, engine::Vec2 drawablePixels) {
  const PixelSize drawable = window.drawableSize();
  const PixelSize logical = window.windowSize();
  const float sx = drawable.width > 0
                       ? static_cast<float>(logical.width) / static_cast<float>(drawable.width)
                       : 1;
  const float sy = drawable.height > 0
                       ? static_cast<float>(logical.height) / static_cast<float>(drawable.height)
                       : 1;
  SDL_Event event{};
  event.type = type;
  const int x = static_cast<int>(std::lround(drawablePixels.x * sx));
  const int y = static_cast<int>(std::lround(drawablePixels.y * sy));
  const Uint32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window.sdlWindow()));
  if (type == SDL_MOUSEMOTION) {
    event.motion.windowID = id;
    // The script's only motion command is a drag, so the left button is reported as held.
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
  }
  SDL_PushEvent(&event);
}

}  // namespace

bool WindowScript::load(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read script " + file;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), file, error);
}

// Stops at the first bad line with a "name:line: problem" message. Blank and comment lines are
// counted but not stored, so the numbers match the file as an editor shows it.
bool WindowScript::parse(const std::string& text, const std::string& name, std::string& error) {
  name_ = name;
  lines_.clear();
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    Line line;
    line.number = number;
    std::string problem;
    if (!split(raw, line.words, problem)) {
      error = name + ":" + std::to_string(number) + ": " + problem;
      return false;
    }
    if (line.words.empty()) continue;
    problem = checkLine(line.words);
    if (!problem.empty()) {
      error = name + ":" + std::to_string(number) + ": " + problem;
      return false;
    }
    lines_.push_back(std::move(line));
  }
  current_ = 0;
  phase_ = 0;
  waited_ = 0;
  // A script with no commands has passed already, and tick() then does nothing.
  state_ = lines_.empty() ? State::Passed : State::Running;
  return true;
}

std::string WindowScript::where() const {
  // After the last line has finished, current_ is one past the end and there is no line to quote.
  if (current_ >= lines_.size()) return name_ + ": end";
  std::string words;
  for (const auto& w : lines_[current_].words) words += (words.empty() ? "" : " ") + w;
  return name_ + ":" + std::to_string(lines_[current_].number) + ": " + words;
}

// where() is read while current_ still points at the failing line, so the message names that
// command.
void WindowScript::fail(const std::string& message) {
  failure_ = where() + ": " + message;
  state_ = State::Failed;
}

WindowScript::State WindowScript::tick(engine::Engine& engine, Window& window,
                                       double frameSeconds) {
  // Commands that finish without frames (expectations) run back to back.
  while (state_ == State::Running) {
    // False means the line needs another frame, or that it failed; in both cases this frame is
    // done.
    if (!step(engine, window, frameSeconds)) break;
    // An expectation returns true even when it failed, so the state decides whether to move on.
    // Without this check current_ would pass the failing line.
    if (state_ != State::Running) break;
    ++current_;
    phase_ = 0;
    waited_ = 0;
    if (current_ >= lines_.size()) state_ = State::Passed;
  }
  return state_;
}

// Called again each frame for the same line until it returns true; phase_ and waited_ are all that
// tells one call from the next.
bool WindowScript::step(engine::Engine& engine, Window& window, double frameSeconds) {
  const auto& w = lines_[current_].words;
  const std::string& c = w[0];
  if (c == "wait" || c == "frames") {
    const double amount = std::stod(w[1]);
    // Seconds become a number of frames: 0.5 s at 1/60 s a frame is 30. The small amount taken off
    // stops a quotient just above 30, from rounding, from being raised to 31. A fraction in a
    // frames command is cut off.
    const int frames = c == "frames" ? static_cast<int>(amount)
                                     : static_cast<int>(std::ceil(amount / frameSeconds - 1e-6));
    // With 30 frames this returns false 30 times; the next tick finishes the line and already runs
    // the following command. An amount of 0 finishes at once.
    if (phase_ >= frames) return true;
    ++phase_;
    return false;
  }
  if (c == "tap") {
    // Frame 0: press; frame 1: release; frame 2: let the click's effects run.
    if (phase_ == 0) {
      engine::GameObject* target = engine.findByPath(w[1]);
      if (!target) {
        fail("no object \"" + w[1] + "\"");
        return false;
      }
      if (!target->activeInHierarchy()) {
        fail("\"" + w[1] + "\" is not active");
        return false;
      }
      const engine::ui::Rect rect = engine::ui::screenRect(*target);
      const PixelSize size = window.drawableSize();
      const engine::Vec2 centre = rect.center();
      // The right and bottom edges are outside: on a 1280 pixel wide drawable, x may go from 0 to
      // just under 1280.
      if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(size.width) ||
          centre.y >= static_cast<float>(size.height)) {
        fail("\"" + w[1] + "\" is off screen");
        return false;
      }
      pushMouse(window, SDL_MOUSEBUTTONDOWN, centre);
      // The release goes to the remembered point, so it does not depend on the object still being
      // there or having stayed in place.
      tapAt_ = centre;
    } else if (phase_ == 1) {
      pushMouse(window, SDL_MOUSEBUTTONUP, tapAt_);
    } else {
      return true;
    }
    ++phase_;
    return false;
  }
  if (c == "pointer") {
    // The first call queues the event and ends the frame, the second finishes the line. This way
    // the game has seen the event before the next command runs.
    if (phase_ > 0) return true;
    const engine::Vec2 at(std::stof(w[2]), std::stof(w[3]));
    pushMouse(window,
              w[1] == "down" ? SDL_MOUSEBUTTONDOWN
              : w[1] == "up" ? SDL_MOUSEBUTTONUP
                             : SDL_MOUSEMOTION,
              at);
    ++phase_;
    return false;
  }
  if (c == "key") {
    if (phase_ > 0) return true;
    SDL_Event event{};
    event.type = w[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDL_GetKeyFromName(w[2].c_str());
    event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window.sdlWindow()));
    SDL_PushEvent(&event);
    ++phase_;
    return false;
  }
  if (c == "wait-scene") {
    const double limit = w.size() == 3 ? std::stod(w[2]) : 10.0;
    engine::Scene* active = engine.activeScene();
    // The scene is checked before the limit, so one that arrives on the very last check still
    // counts.
    if (active && active->name == w[1]) return true;
    // With a limit of 1 s and frames of 0.5 s, the checks come at 0, 0.5 and 1 s, and the third
    // one fails.
    if (waited_ >= limit) {
      fail("the active scene is \"" + (active ? active->name : std::string("none")) + "\" after " +
           std::to_string(static_cast<int>(limit)) + " s");
      return false;
    }
    waited_ += frameSeconds;
    return false;
  }
  if (c == "expect") {
    if (w[1] == "scene") {
      engine::Scene* active = engine.activeScene();
      if (!active || active->name != w[2])
        fail("the active scene is \"" + (active ? active->name : std::string("none")) + "\"");
      return true;
    }
    engine::GameObject* target = engine.findByPath(w[2]);
    if (!target)
      fail("no object \"" + w[2] + "\"");
    else if (target->activeInHierarchy() != (w[1] == "active"))
      fail("\"" + w[2] + "\" is " + (target->activeInHierarchy() ? "active" : "inactive"));
    // True also after a fail() above; tick() looks at the state before it advances.
    return true;
  }
  // Each command that checkLine() accepts has a branch above. One added there needs a branch here
  // too, or the script fails on reaching it.
  fail("unknown command");
  return false;
}

}  // namespace render
