/*
 * Reads a script, checks it whole and then plays it line by line against a ScriptHost.
 * Commands::all is the one table behind checking, help text and running: load uses it to reject
 * unknown or malformed lines, and run looks up the same entry again and calls its handler.
 * Handlers move time through frames, settle or advance, and report failure by returning false with
 * a message in error, which run prints under the line. A frame can end the game or change the
 * scene, so code that runs frames asks the host for the engine again afterwards.
 */
#include "app/script/script_runner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "app/ads_report.h"
#include "app/script/script_words.h"
#include "app/script/touch_target.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/input/key_names.h"
#include "engine/object/game_object.h"
#include "engine/registry/registry.h"
#include "engine/scene/scene_event.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/canvas.h"
#include "platform/analytics.h"
#include "platform/banner_screen.h"
#include "platform/platform_settings.h"

namespace app::script {

namespace {

// Length of one host frame in seconds. It turns seconds into frame counts, so it must agree with
// the step the host takes.
constexpr double kFrame = 1.0 / 60.0;

// How a command's arguments are read. Numbers carry their bounds, so a line is checked whole
// before it runs.
struct Arg {
  // Word and Rest accept any text; Choice, Number, Duration and Key are tested in Commands::check.
  // minimum and maximum count only for Number, choices only for Choice. Rest takes all remaining
  // words, so it belongs last in a command's list.
  enum class Kind { Word, Number, Choice, Key, Duration, Rest };
  std::string name;
  Kind kind = Kind::Word;
  double minimum = 0, maximum = 0;
  std::vector<std::string> choices;
  bool optional = false;
};

Arg make(std::string name, Arg::Kind kind) {
  Arg arg;
  arg.name = std::move(name);
  arg.kind = kind;
  return arg;
}
Arg word(std::string name) { return make(std::move(name), Arg::Kind::Word); }
Arg number(std::string name, double minimum, double maximum) {
  Arg arg = make(std::move(name), Arg::Kind::Number);
  arg.minimum = minimum;
  arg.maximum = maximum;
  return arg;
}
Arg choice(std::vector<std::string> choices) {
  return {"", Arg::Kind::Choice, 0, 0, std::move(choices)};
}
Arg optional(Arg arg) {
  arg.optional = true;
  return arg;
}
// The trailing true marks it optional, so a command with a rest argument also accepts no words for
// it.
Arg rest(std::string name) { return {std::move(name), Arg::Kind::Rest, 0, 0, {}, true}; }

// A line's arguments as its handler reads them.
struct Call {
  // Held by reference: the vector must outlive the Call, as the local one in run does.
  const std::vector<std::string>& words;  // the arguments, after the command's own words
  // Same length as words, with 0 where the argument is neither a number nor a duration, so a
  // handler can use one index for both.
  std::vector<double> numbers;            // per argument: its value when it is a number
  size_t size() const { return words.size(); }
  const std::string& operator[](size_t i) const { return words[i]; }
  double number(size_t i) const { return numbers[i]; }
};

}  // namespace

struct Commands {
  using Handler = std::function<bool(ScriptRunner&, const Call&, std::string&)>;
  struct Command {
    std::string name;  // one or two words: "tap", "expect text"
    std::vector<Arg> args;
    std::string help;
    Handler run;
    // When set, run refuses the line through needEngine before the handler starts, so the handler
    // may dereference the host's engine at once. It is cleared for handlers that also work without
    // a game.
    bool needsGame = true;
    // load rejects these lines for a host that cannot boot a game, and the reference for window
    // scripts leaves them out.
    bool headlessOnly = false;
    std::string usage() const;
  };

  static const std::vector<Command>& all();
  static const Command* find(const std::vector<std::string>& words, size_t& used);
  // Empty when the line's arguments fit the command; else what is wrong.
  static std::string check(const Command& command, const std::vector<std::string>& args,
                           std::vector<double>& numbers);
  // Where a finger lands on the object at `path`; a swipe may start or end where no control is.
  static bool fingerPoint(ScriptRunner& runner, const std::string& path, engine::Vec2& point,
                          std::string& error);
  // A finger down at `from`, moved to `to` over `steps` frames, and up there.
  static void fingerDrag(ScriptRunner& runner, engine::Vec2 from, engine::Vec2 to, int steps);
};

namespace {

std::string quote(const std::string& text) { return "\"" + text + "\""; }

std::string formatNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string metres(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f m", value);
  return text;
}

engine::GameObject* findObject(engine::Engine& engine, const std::string& path,
                               std::string& error) {
  engine::GameObject* found = engine.findByPath(path);
  if (!found) {
    std::string loaded;
    for (auto* scene : engine.loadedScenes()) loaded += (loaded.empty() ? "" : ", ") + scene->name;
    error = "no object at " + quote(path) + " (loaded scenes: " + loaded + ")";
  }
  return found;
}

std::string activeSceneName(engine::Engine& engine) {
  engine::Scene* active = engine.activeScene();
  return active ? active->name : std::string("none");
}

// The store holds `key` with the value `wanted` reads as: the same int or text, a float within
// a ten-thousandth.
bool storedValueIs(const engine::KeyValueStore& store, const std::string& key,
                   const std::string& wanted, std::string& error) {
  const auto entry = store.entry(key);
  if (!entry) {
    error = quote(key) + " is absent";
    return false;
  }
  using Kind = engine::KeyValueStore::Kind;
  std::string actual;
  bool same = false;
  if (entry->kind == Kind::Int) {
    actual = std::to_string(entry->intValue) + " (int)";
    // Integers compare as text, so the script has to write the plain form: 5 matches a stored 5,
    // but 05 and 5.0 do not.
    same = std::to_string(entry->intValue) == wanted;
  } else if (entry->kind == Kind::Float) {
    actual = formatNumber(entry->floatValue) + " (float)";
    double number = 0;
    // The tolerance is fixed up to 1 and grows with the wanted number above it: 0.0001 for 0.5,
    // but 0.025 for 250. A float does not hold decimals such as 0.1 exactly, so plain equality
    // with the parsed double would fail.
    same = parseNumber(wanted, number) &&
           std::fabs(number - entry->floatValue) <= 1e-4 * std::max(1.0, std::fabs(number));
  } else {
    actual = quote(entry->stringValue) + " (string)";
    same = entry->stringValue == wanted;
  }
  if (same) return true;
  error = quote(key) + " is " + actual;
  return false;
}

}  // namespace

// Builds the text from the same argument list that check reads, so the two cannot drift apart.
// `wait` comes out as `wait SECONDS [real]`, and `expect event` as `expect event NAME
// [PARAM=VALUE...]`.
std::string Commands::Command::usage() const {
  std::string out = name;
  for (const Arg& arg : args) {
    std::string text;
    if (arg.kind == Arg::Kind::Choice) {
      for (const auto& c : arg.choices) text += (text.empty() ? "" : "|") + c;
    } else {
      text = arg.name;
    }
    // Rest is tested before optional because rest arguments are optional too and would otherwise
    // lose their dots.
    if (arg.kind == Arg::Kind::Rest)
      text = "[" + text + "...]";
    else if (arg.optional)
      text = "[" + text + "]";
    out += " " + text;
  }
  return out;
}

std::string Commands::check(const Command& command, const std::vector<std::string>& args,
                            std::vector<double>& numbers) {
  numbers.assign(args.size(), 0.0);
  // Counts the arguments that must be present. For `swipe` that is 3 of 4, so 3 or 4 words pass
  // while 2 or 5 give the usage line. A rest argument lifts the upper limit.
  size_t required = 0;
  bool variadic = false;
  for (const Arg& arg : command.args) {
    if (!arg.optional) ++required;
    if (arg.kind == Arg::Kind::Rest) variadic = true;
  }
  const std::string usage = "usage: " + command.usage();
  if (args.size() < required || (!variadic && args.size() > command.args.size())) return usage;
  // Words past the last declared argument belong to a rest argument and are not checked here.
  for (size_t i = 0; i < args.size() && i < command.args.size(); ++i) {
    const Arg& arg = command.args[i];
    const std::string& text = args[i];
    switch (arg.kind) {
      case Arg::Kind::Word:
      case Arg::Kind::Rest:
        break;
      case Arg::Kind::Choice:
        if (std::find(arg.choices.begin(), arg.choices.end(), text) == arg.choices.end())
          return usage + " (got " + quote(text) + ")";
        break;
      case Arg::Kind::Number: {
        double value = 0;
        // Bounds are inclusive: SECONDS of `wait` accepts both 0 and 3600. Handlers rely on this
        // test when they cast a number to int or float without a range check of their own.
        if (!parseNumber(text, value) || value < arg.minimum || value > arg.maximum)
          return usage + " (" + arg.name + " is a number from " + formatNumber(arg.minimum) +
                 " to " + formatNumber(arg.maximum) + ", got " + quote(text) + ")";
        numbers[i] = value;
        break;
      }
      case Arg::Kind::Duration: {
        double value = 0;
        if (!parseDuration(text, value))
          return usage + " (" + arg.name + " is a signed sum such as +30h, +1d, -2h, +1h30m, " +
                 "+90s, +250ms; got " + quote(text) + ")";
        numbers[i] = value;
        break;
      }
      case Arg::Kind::Key:
        if (engine::actionForKey(text).empty()) {
          std::string known;
          for (const auto& name : engine::knownKeyNames())
            known += (known.empty() ? "" : ", ") + name;
          return usage + " (unknown key " + quote(text) + "; known: " + known + ")";
        }
        break;
    }
  }
  return "";
}

// words must not be empty. used tells the caller how many words the name took, so the arguments
// start at that index.
const Commands::Command* Commands::find(const std::vector<std::string>& words, size_t& used) {
  const auto& commands = all();
  if (words.size() >= 2) {
    // Two-word names go first: `expect text PATH TEXT` has to match `expect text` with used at 2,
    // which leaves PATH as the first argument.
    const std::string two = words[0] + " " + words[1];
    for (const auto& command : commands)
      if (command.name == two) {
        used = 2;
        return &command;
      }
  }
  for (const auto& command : commands)
    if (command.name == words[0]) {
      used = 1;
      return &command;
    }
  return nullptr;
}

// ---------------------------------------------------------------- ScriptRunner

ScriptRunner::ScriptRunner(ScriptHost& host, std::ostream& out) : host_(host), out_(out) {}

// Goes on after a bad line, so that a single pass reports the mistakes of the whole script. Only
// good lines enter lines_; after a false result the list has gaps, and the caller must not go on
// to run.
bool ScriptRunner::load(const std::string& text, const std::string& name) {
  name_ = name;
  lines_.clear();
  current_ = 0;
  bool good = true;
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  const bool window = !host_.canBoot();
  while (std::getline(in, raw)) {
    ++number;
    Line line{number, raw, {}};
    std::string error;
    if (!splitWords(raw, line.words, error)) {
      out_ << name << ":" << number << ": " << error << "\n";
      good = false;
      continue;
    }
    // A line without words is skipped but still counted, so messages keep the line numbers of the
    // source text.
    if (line.words.empty()) continue;
    size_t used = 0;
    const Commands::Command* command = Commands::find(line.words, used);
    if (!command) {
      const bool expectation = line.words[0] == "expect";
      std::string list;
      for (const auto& c : Commands::all()) {
        if (window && c.headlessOnly) continue;
        if (expectation != (c.name.rfind("expect ", 0) == 0)) continue;
        list += "\n    " + c.usage();
      }
      out_ << name << ":" << number << ": unknown "
           << (expectation ? "expectation " + quote(line.words.size() > 1 ? line.words[1] : "")
                           : "command " + quote(line.words[0]))
           << "; " << (expectation ? "expectations" : "commands") << ":" << list << "\n";
      good = false;
      continue;
    }
    if (window && command->headlessOnly) {
      out_ << name << ":" << number << ": `" << command->name << "` is not available in a "
           << host_.kind() << "\n";
      good = false;
      continue;
    }
    std::vector<double> numbers;
    const std::vector<std::string> args(line.words.begin() + static_cast<long>(used),
                                        line.words.end());
    error = Commands::check(*command, args, numbers);
    if (!error.empty()) {
      out_ << name << ":" << number << ": " << error << "\n";
      good = false;
      continue;
    }
    lines_.push_back(std::move(line));
  }
  return good;
}

std::string ScriptRunner::where() const {
  // current_ stands one past the last line once run has ended, and also for a script without
  // lines, so this is tested before indexing.
  if (current_ >= lines_.size()) return name_ + ": end";
  return name_ + ":" + std::to_string(lines_[current_].number) + ": " + lines_[current_].text;
}

bool ScriptRunner::run() {
  // The log is shared by the whole process. Clearing it keeps what an earlier script wrote out of
  // this one's `expect log`.
  engine::Log::instance().clear();
  marks_.clear();
  bool passed = true;
  // current_ is the member and not a local, so where() names the running line. A failed line does
  // not stop the script: the lines after it still run and can report failures of their own, while
  // passed stays false.
  for (current_ = 0; current_ < lines_.size(); ++current_) {
    const Line& line = lines_[current_];
    size_t used = 0;
    // load accepted this line, so the lookup finds the command again. check is repeated below only
    // to fill numbers, which is why its result is ignored.
    const Commands::Command* command = Commands::find(line.words, used);
    const std::vector<std::string> words(line.words.begin() + static_cast<long>(used),
                                         line.words.end());
    std::vector<double> numbers;
    Commands::check(*command, words, numbers);
    std::string error;
    bool ok = true;
    if (verbose) out_ << name_ << ":" << line.number << ": " << line.text << "\n";
    if (command->needsGame && !needEngine(error))
      ok = false;
    else
      ok = command->run(*this, Call{words, numbers}, error);
    if (!ok) {
      out_ << name_ << ":" << line.number << ": " << line.text << "\n    " << error << "\n";
      passed = false;
    }
  }
  return passed;
}

bool ScriptRunner::needEngine(std::string& error) {
  if (host_.engine()) return true;
  error = host_.canBoot() ? "the game is not running: start it with `boot`"
                          : "the game is not running any more";
  return false;
}

void ScriptRunner::frames(long long count) {
  // The engine is asked for before each frame, since the frame before may have quit the game. The
  // rest of the count is then dropped without an error.
  for (long long i = 0; i < count && host_.engine(); ++i) host_.frame();
}

void ScriptRunner::settle() {
  engine::Engine* engine = host_.engine();
  if (!engine) return;
  // One frame delivers the queued input; a second follows if the first changed the active scene,
  // so the new scene has had a frame of its own before the next line looks at it. The handle is
  // saved as a number because the scene object may be gone after the frame; 0 stands for no scene.
  engine::Scene* before = engine->activeScene();
  const int handle = before ? before->handle : 0;
  frames(1);
  engine = host_.engine();
  engine::Scene* after = engine ? engine->activeScene() : nullptr;
  if ((after ? after->handle : 0) != handle) frames(1);
}

bool ScriptRunner::advance(double seconds, bool real, std::string& error) {
  if (real) {
    // Rounds up to whole frames: 0.01 s is 0.6 of a frame and runs one. The small subtraction
    // keeps 0.5 s at 30 frames even if the division comes out a hair above 30.
    const long long count = static_cast<long long>(std::ceil(seconds / kFrame - 1e-6));
    if (count > 0) {
      // The last frame goes through settle, so the total is count, or one more if that frame
      // changed the scene.
      frames(count - 1);
      settle();
    }
    return true;
  }
  // Bounds the loop in case game time crawls. For 1 s it is about 60 * 100 + 600 = 6600 frames,
  // enough for a time scale of 0.01, which needs about 6000.
  const long long limit = static_cast<long long>(seconds / kFrame) * 100 + 600;
  // The margin lets rounding errors in the summed time fall a microsecond short of the target
  // without costing another frame. `wait 0` starts past its target and runs no frame.
  const double target = host_.engine()->time().time + seconds - 1e-6;
  for (long long i = 0; host_.engine() && host_.engine()->time().time < target; ++i) {
    // At time scale 0 the first two frames still run, which leaves room for a pause that is just
    // being lifted; the third pass gives up.
    if (i > limit || (host_.engine()->time().timeScale == 0 && i > 1)) {
      error = "game time does not advance (time scale " +
              formatNumber(host_.engine()->time().timeScale) + "): use `wait SECONDS real`";
      return false;
    }
    // The last frame settles: a scene it loaded has had its first frame when the next line
    // looks at it.
    const double step = host_.engine()->time().timeScale * kFrame;
    if (host_.engine()->time().time + step >= target)
      settle();
    else
      frames(1);
  }
  // Also reached when the game quits during the wait, so a script can go on to `expect quit`.
  return true;
}

// ---------------------------------------------------------------- the commands

namespace {

using Type = engine::PointerEvent::Type;

// A finger on a control: the checks, then the player's own pointer events at its point.
bool touch(ScriptRunner& runner, ScriptHost& host, const std::string& path, Type phase,
           std::string& error, const std::function<void()>& frames,
           const std::function<void()>& settle) {
  engine::Engine& engine = *host.engine();
  engine::GameObject* target = findObject(engine, path, error);
  if (!target) return false;
  engine::Vec2 point;
  // The point is fixed once, before the press. If the control moves during a tap, the finger still
  // lifts where it went down.
  if (!touchPoint(engine, *target, true, point, error)) return false;
  (void)runner;
  // press and release send their one event and stop, so a script can hold a control down over
  // several lines.
  if (phase == Type::Down || phase == Type::Up) {
    host.pointer(phase, point);
    settle();
    return true;
  }
  host.pointer(Type::Down, point);
  // A frame between the two events lets the game handle the press before the release arrives.
  frames();
  host.pointer(Type::Up, point);
  settle();
  return true;
}

// The events as a failure lists them: one a line, parameters in the order sent.
std::string listEvents(const std::vector<platform::LoggedEvent>& events) {
  if (events.empty()) return " none";
  std::string out;
  for (const auto& event : events) {
    out += "\n    " + event.name;
    for (const auto& parameter : event.parameters)
      out += " " + parameter.name + "=" + parameter.text();
  }
  return out;
}

// Whether `event` carries each PARAM=VALUE of `wanted`, each matched by a parameter of its own.
// Floats match within a millionth; integers and texts exactly.
bool hasParameters(const platform::LoggedEvent& event, const std::vector<std::string>& wanted) {
  // Marks the parameters already matched, so a pair wanted twice needs two sent ones: `a=1 a=1`
  // fails against an event with a single a=1.
  std::vector<bool> used(event.parameters.size(), false);
  for (const auto& pair : wanted) {
    const size_t eq = pair.find('=');
    // Only the first equals sign splits the pair, so the value may contain others. Without a sign
    // the whole word is the name and the value is empty text.
    const std::string name = pair.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : pair.substr(eq + 1);
    bool found = false;
    for (size_t i = 0; i < event.parameters.size() && !found; ++i) {
      const auto& parameter = event.parameters[i];
      if (used[i] || parameter.name != name) continue;
      if (const auto* real = std::get_if<double>(&parameter.value)) {
        double expected = 0;
        // The tolerance grows with the wanted number above 1: it is 0.000001 for 0.5 and 0.0001
        // for 100.
        found = parseNumber(value, expected) &&
                std::fabs(expected - *real) <= 1e-6 * std::max(1.0, std::fabs(expected));
      } else {
        found = parameter.text() == value;
      }
      if (found) used[i] = true;
    }
    if (!found) return false;
  }
  return true;
}

bool expectState(engine::Engine& engine, const std::string& path, bool wanted, bool actual,
                 const char* yes, const char* no, std::string& error) {
  (void)engine;
  if (wanted == actual) return true;
  error = quote(path) + " is " + (actual ? yes : no);
  return false;
}

}  // namespace

bool Commands::fingerPoint(ScriptRunner& runner, const std::string& path, engine::Vec2& point,
                           std::string& error) {
  engine::Engine& engine = *runner.host_.engine();
  engine::GameObject* target = findObject(engine, path, error);
  return target && touchPoint(engine, *target, false, point, error);
}

// Down gets a frame of its own, the drags follow in equal parts, and Up comes at the point of the
// last drag. Swiping 100 pixels right over 10 frames drags to 10, 20 and so on up to 100, and
// takes 12 frames, or 13 if the scene changes at the end. steps must be at least 1, or no drag is
// sent.
void Commands::fingerDrag(ScriptRunner& runner, engine::Vec2 from, engine::Vec2 to, int steps) {
  runner.host_.pointer(Type::Down, from);
  runner.frames(1);
  for (int i = 1; i <= steps; ++i) {
    runner.host_.pointer(Type::Drag, glm::mix(from, to, static_cast<float>(i) / steps));
    runner.frames(1);
  }
  runner.host_.pointer(Type::Up, to);
  runner.settle();
}

const std::vector<Commands::Command>& Commands::all() {
  // Built once on the first call. find hands out pointers into this vector, and they stay valid
  // because it does not change afterwards.
  static const std::vector<Command> commands = [] {
    std::vector<Command> c;
    // Returns a pointer into the growing vector, so flags such as needsGame have to be set before
    // the next add, which may move the elements.
    auto add = [&](std::string name, std::vector<Arg> args, std::string help, Handler run) {
      c.push_back({std::move(name), std::move(args), std::move(help), std::move(run)});
      return &c.back();
    };
    // These two wrap the runner in callbacks for touch. They hold it by reference, so they must
    // not outlive the handler's call.
    auto frames = [](ScriptRunner& r) { return [&r] { r.frames(1); }; };
    auto settle = [](ScriptRunner& r) { return [&r] { r.settle(); }; };

    // ------------------------------------------------ the game
    Command* boot =
        add("boot", {optional(word("SCENE"))}, "start the game at the first scene or at SCENE",
            [](ScriptRunner& r, const Call& a, std::string& error) {
              // An omitted SCENE is passed on as empty text, which leaves the choice of the first
              // scene to the host.
              if (!r.host_.boot(a.size() ? a[0] : "", error)) return false;
              r.frames(1);
              return true;
            });
    // No game need be running when this line comes, so the check for one has to be off.
    boot->needsGame = false;
    boot->headlessOnly = true;
    Command* restart =
        add("restart", {}, "quit (flushing the store) and start again on the same profile",
            [](ScriptRunner& r, const Call&, std::string& error) {
              if (!r.host_.restart(error)) return false;
              r.frames(1);
              return true;
            });
    // needsGame stays set, so `restart` works only on a running game; after a quit the script has
    // to use `boot`.
    restart->headlessOnly = true;

    // ------------------------------------------------ time
    add("wait", {number("SECONDS", 0, 3600), optional(choice({"real"}))},
        "let game time (or real time) pass",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          return r.advance(a.number(0), a.size() == 2, error);
        });
    // The limit of 216000 frames is an hour at 60 frames a second, as long as the longest `wait`.
    add("frames", {number("N", 0, 216000)}, "run N frames",
        [](ScriptRunner& r, const Call& a, std::string&) {
          r.frames(static_cast<long long>(a.number(0)));
          return true;
        });
    add("wait-scene", {word("NAME"), optional(number("SECONDS", 0, 600))},
        "run until NAME is the active scene (up to 10 s, or SECONDS)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          const double limit = a.size() == 2 ? a.number(1) : 10.0;
          // waited counts host frames and not game time, so the limit holds even while the game is
          // paused: 10 s is about 600 frames. The scene is tested before the limit, so with
          // SECONDS at 0 a scene that is already active still passes.
          for (double waited = 0;; waited += kFrame) {
            engine::Engine* engine = r.host_.engine();
            if (!engine) return r.needEngine(error);
            if (activeSceneName(*engine) == a[0]) {
              // A scene that arrived on the last frame gets its first frame before the next line.
              if (waited > 0) r.frames(1);
              return true;
            }
            if (waited >= limit) {
              error = "the active scene is " + quote(activeSceneName(*engine)) + " after " +
                      formatNumber(limit) + " s";
              return false;
            }
            r.frames(1);
          }
        });

    // ------------------------------------------------ the player's input
    for (const auto& [name, phase] :
         std::vector<std::pair<std::string, Type>>{{"press", Type::Down}, {"release", Type::Up}}) {
      // A C++17 lambda cannot capture a structured binding, so the phase is copied to a plain
      // constant.
      const Type at = phase;
      add(name, {word("PATH")},
          name == "press" ? "put a finger down on a control" : "lift the finger over a control",
          [at, frames, settle](ScriptRunner& r, const Call& a, std::string& error) {
            return touch(r, r.host_, a[0], at, error, frames(r), settle(r));
          });
    }
    add("tap", {word("PATH")}, "tap a control as a finger would, at its point on screen",
        [frames, settle](ScriptRunner& r, const Call& a, std::string& error) {
          // Any value other than Down or Up means a whole tap.
          return touch(r, r.host_, a[0], Type::Drag, error, frames(r), settle(r));
        });
    add("swipe",
        {word("PATH"), number("DX", -100000, 100000), number("DY", -100000, 100000),
         optional(number("FRAMES", 1, 600))},
        "drag from the object's point on screen by DX, DY pixels over FRAMES frames (10)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::Vec2 start;
          // The object's point is looked up once. The drag then goes on in screen pixels, even if
          // the object follows the finger.
          if (!Commands::fingerPoint(r, a[0], start, error)) return false;
          const engine::Vec2 by(static_cast<float>(a.number(1)), static_cast<float>(a.number(2)));
          Commands::fingerDrag(r, start, start + by,
                               a.size() == 4 ? static_cast<int>(a.number(3)) : 10);
          return true;
        });
    add("swipe-to", {word("PATH"), word("OTHER"), optional(number("FRAMES", 1, 600))},
        "drag from the object's point on screen to the other's over FRAMES frames (10)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::Vec2 start, end;
          // Both points are found before the finger goes down, so a missing OTHER sends no input
          // at all, and an OTHER that moves during the drag is not followed.
          if (!Commands::fingerPoint(r, a[0], start, error) ||
              !Commands::fingerPoint(r, a[1], end, error))
            return false;
          Commands::fingerDrag(r, start, end, a.size() == 3 ? static_cast<int>(a.number(2)) : 10);
          return true;
        });
    add("pointer",
        {choice({"down", "drag", "up"}), number("X", -100000, 100000),
         number("Y", -100000, 100000)},
        "a raw pointer event at screen pixels",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          const engine::Vec2 at(static_cast<float>(a.number(1)), static_cast<float>(a.number(2)));
          const engine::Vec2 screen = r.host_.screenSize();
          // The edges count as inside: on a 1920x1080 screen both 0, 0 and 1920, 1080 pass. No
          // object is looked up, so the event may land where there is no control.
          if (at.x < 0 || at.y < 0 || at.x > screen.x || at.y > screen.y) {
            error = "(" + a[1] + ", " + a[2] + ") is outside the " +
                    std::to_string(static_cast<int>(screen.x)) + "x" +
                    std::to_string(static_cast<int>(screen.y)) + " window";
            return false;
          }
          r.host_.pointer(a[0] == "down" ? Type::Down : a[0] == "up" ? Type::Up : Type::Drag, at);
          r.settle();
          return true;
        });
    add("key", {choice({"down", "up", "tap"}), make("NAME", Arg::Kind::Key)},
        "a key or gamepad button by its window name: Escape, Left, W, Space, \"Left Shift\", "
        "\"Gamepad A\"...",
        [](ScriptRunner& r, const Call& a, std::string&) {
          // tap holds the key for one frame before letting go, while `key down` leaves it held
          // until a later `key up`.
          if (a[0] == "tap") {
            r.host_.key(a[1], true);
            r.frames(1);
            r.host_.key(a[1], false);
          } else {
            r.host_.key(a[1], a[0] == "down");
          }
          r.settle();
          return true;
        });
    add("stick", {choice({"move", "look"}), number("X", -1, 1), number("Y", -1, 1)},
        "hold a gamepad stick at X, Y (-1..1, y up); 0 0 lets it go",
        [](ScriptRunner& r, const Call& a, std::string&) {
          r.host_.stick(a[0] == "move" ? engine::Input::Stick::Move : engine::Input::Stick::Look,
                        {static_cast<float>(a.number(1)), static_cast<float>(a.number(2))});
          r.settle();
          return true;
        });
    add("focus", {choice({"lost", "gained"})}, "the app loses or regains focus",
        [](ScriptRunner& r, const Call& a, std::string&) {
          r.host_.engine()->setFocus(a[0] == "gained");
          r.settle();
          return true;
        });

    // ------------------------------------------------ setting up a state
    add("call", {word("[PATH] TYPE.OPERATION"), rest("ARG")},
        "invoke a registered operation on the first live TYPE (or on the object at PATH)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::Engine& engine = *r.host_.engine();
          const auto& registry = engine::Registry::global();
          size_t at = 0;
          engine::GameObject* target = nullptr;
          // The first word may be a path or the operation itself. It is a path only if the second
          // word has a dot and the part before its last dot is a registered type. In `call
          // TYPE.OPERATION 1.5` that part is `1`, so unless a type has that name, 1.5 stays an
          // argument.
          if (a.size() >= 2 && a[1].find('.') != std::string::npos &&
              registry.find(a[1].substr(0, a[1].rfind('.')))) {
            target = findObject(engine, a[0], error);
            if (!target) return false;
            at = 1;
          }
          const std::string& callName = a[at];
          // The last dot splits the name, so the type's own name may contain dots.
          const size_t dot = callName.rfind('.');
          const engine::TypeInfo* type =
              dot == std::string::npos ? nullptr : registry.find(callName.substr(0, dot));
          if (!type) {
            error = "unknown type in " + quote(callName) + " (use TYPE.OPERATION)";
            return false;
          }
          const engine::OperationInfo* operation =
              type->findOperation(callName.substr(dot + 1), a.size() > at + 1);
          if (!operation) {
            error = type->name + " has no operation " + quote(callName.substr(dot + 1));
            return false;
          }
          engine::Component* component = nullptr;
          // An operation on the object itself needs a target and leaves component null. For a
          // component type, PATH picks the object to search; without it, the first live component
          // of that type in the engine is used.
          if (type->kind == engine::TypeInfo::Kind::Object) {
            if (!target) {
              error = "GameObject operations need a PATH";
              return false;
            }
          } else {
            component = target ? target->getComponent(*type) : engine.findFirst(*type);
            if (!component) {
              error = "no live " + type->name + (target ? " on " + quote(a[0]) : "");
              return false;
            }
          }
          std::string argument;
          // The remaining words are joined with single spaces into one argument, so a text of
          // several words needs no quotes, though longer gaps between unquoted words are lost.
          for (size_t i = at + 1; i < a.size(); ++i) argument += (i > at + 1 ? " " : "") + a[i];
          const engine::Value value = engine::valueFromText(
              argument, *operation, [&](const std::string& p) { return engine.findByPath(p); },
              [&](const std::string& n) { return engine.assets().find(n); }, error);
          // valueFromText reports trouble through error, so this has to be tested before the
          // operation is invoked with the value.
          if (!error.empty()) return false;
          engine::invokeOperation(target, component, *operation, value);
          r.settle();
          return true;
        });
    Command* setPref =
        add("set-pref", {choice({"int", "float", "string"}), word("KEY"), word("VALUE")},
            "change the store (also before boot)",
            [](ScriptRunner& r, const Call& a, std::string& error) {
              // With a game running, its own store is changed so that the game sees the new value;
              // otherwise the host opens the profile's store.
              engine::KeyValueStore* store =
                  r.host_.engine() ? &r.host_.engine()->store() : r.host_.storeWithoutGame();
              if (!store) {
                error = "no store to change";
                return false;
              }
              if (a[0] == "int") {
                long long value = 0;
                // Parsed into a wider type first, so that 3000000000 is refused here instead of
                // being mangled by the cast to int.
                if (!parseWhole(a[2], INT32_MIN, INT32_MAX, value)) {
                  error = quote(a[2]) + " is not a 32-bit whole number";
                  return false;
                }
                store->SetInt(a[1], static_cast<int>(value));
              } else if (a[0] == "float") {
                double value = 0;
                // The limit lies just under the largest float, about 3.4028e38. Converting a
                // double beyond the range of a float is undefined behaviour.
                if (!parseNumber(a[2], value) || std::fabs(value) > 3.4e38) {
                  error = quote(a[2]) + " is not a number a float holds";
                  return false;
                }
                store->SetFloat(a[1], static_cast<float>(value));
              } else {
                store->SetString(a[1], a[2]);
              }
              // Without a game the change is flushed at once, so that the next game to boot on
              // this profile finds it in the file. While a game runs, this line makes no flush.
              if (!r.host_.engine()) store->Flush();
              return true;
            });
    setPref->needsGame = false;
    Command* deletePref = add("delete-pref", {word("KEY")}, "remove a key from the store",
                              [](ScriptRunner& r, const Call& a, std::string& error) {
                                engine::KeyValueStore* store = r.host_.engine()
                                                                   ? &r.host_.engine()->store()
                                                                   : r.host_.storeWithoutGame();
                                if (!store) {
                                  error = "no store to change";
                                  return false;
                                }
                                store->DeleteKey(a[0]);
                                if (!r.host_.engine()) store->Flush();
                                return true;
                              });
    deletePref->needsGame = false;
    Command* clockCommand = add("clock", {make("DURATION", Arg::Kind::Duration)},
                                "move the wall clock (+30h, +1d, -2h, +1h30m; also before boot)",
                                [](ScriptRunner& r, const Call& a, std::string&) {
                                  // The duration is passed on in seconds, +1h30m as 5400. No frame
                                  // runs here, so the game can react to the new time only from its
                                  // next frame on.
                                  r.host_.shiftWallClock(a.number(0));
                                  return true;
                                });
    clockCommand->needsGame = false;
    Command* platformCommand = add("platform", {word("KEY"), word("VALUE")},
                                   "set a behaviour of a platform stand-in (also before boot)",
                                   [](ScriptRunner& r, const Call& a, std::string& error) {
                                     // Checked ahead of both branches, so a bad key or value fails
                                     // on this line and not at a later boot.
                                     error = platform::PlatformSettings::check(a[0], a[1]);
                                     if (!error.empty()) return false;
                                     if (engine::Engine* engine = r.host_.engine())
                                       engine->system<platform::PlatformSettings>().set(a[0], a[1]);
                                     else
                                       r.host_.setPlatformBeforeBoot(a[0], a[1]);
                                     return true;
                                   });
    platformCommand->needsGame = false;
    add("clear-events", {}, "forget the analytics events seen so far",
        [](ScriptRunner& r, const Call&, std::string&) {
          r.host_.engine()->system<platform::AnalyticsService>().forgetSeen();
          return true;
        });
    add("mark", {word("PATH")}, "remember an object's world position",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::GameObject* target = findObject(*r.host_.engine(), a[0], error);
          if (!target) return false;
          // Stored under the path as typed, so `expect moved` must use the same spelling. Marking
          // again replaces the position. No pointer to the object is kept, so a mark survives the
          // object and a restart.
          r.marks_[a[0]] = target->transform().position();
          return true;
        });

    // ------------------------------------------------ expectations
    add("expect scene", {word("NAME")}, "the active scene",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::Engine& engine = *r.host_.engine();
          if (activeSceneName(engine) == a[0]) return true;
          std::string loaded;
          for (auto* s : engine.loadedScenes()) loaded += (loaded.empty() ? "" : ", ") + s->name;
          error =
              "the active scene is " + quote(activeSceneName(engine)) + " (loaded: " + loaded + ")";
          return false;
        });
    Command* quit =
        add("expect quit", {}, "the game has quit (it asked to, or its window closed)",
            [](ScriptRunner& r, const Call&, std::string& error) {
              engine::Engine* engine = r.host_.engine();
              if (!engine) return true;
              error = "the game still runs, in the scene " + quote(activeSceneName(*engine));
              return false;
            });
    // Off because a missing engine is the very result this line looks for, and needEngine would
    // report it as a failure. The line therefore also passes before the first boot.
    quit->needsGame = false;
    // One body serves both words of a pair, and the captured wanted tells them apart. An object
    // that cannot be found fails either way, so `expect inactive` does not prove that an object is
    // absent.
    for (const bool wanted : {true, false}) {
      add(wanted ? "expect active" : "expect inactive", {word("PATH")},
          "an object's state in the hierarchy",
          [wanted](ScriptRunner& r, const Call& a, std::string& error) {
            engine::Engine& engine = *r.host_.engine();
            engine::GameObject* target = findObject(engine, a[0], error);
            return target && expectState(engine, a[0], wanted, target->activeInHierarchy(),
                                         "active", "inactive", error);
          });
      add(wanted ? "expect interactable" : "expect not-interactable", {word("PATH")},
          "a control's state", [wanted](ScriptRunner& r, const Call& a, std::string& error) {
            engine::Engine& engine = *r.host_.engine();
            engine::GameObject* target = findObject(engine, a[0], error);
            return target && expectState(engine, a[0], wanted, isInteractable(*target),
                                         "interactable", "not interactable", error);
          });
    }
    add("expect text", {word("PATH"), word("TEXT")}, "a label's text",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::GameObject* target = findObject(*r.host_.engine(), a[0], error);
          if (!target) return false;
          const auto text = textOf(*target);
          // An object without a label gets a message of its own, which keeps it apart from a label
          // whose text is empty.
          if (!text) {
            error = quote(a[0]) + " has no text";
            return false;
          }
          if (*text == a[1]) return true;
          error = "the text is " + quote(*text);
          return false;
        });
    add("expect alpha", {word("PATH"), choice({"above", "below"}), number("VALUE", 0, 1)},
        "how opaque the object shows through its canvas groups: above VALUE (or at most VALUE)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::GameObject* target = findObject(*r.host_.engine(), a[0], error);
          if (!target) return false;
          const float alpha = engine::ui::groupState(*target).alpha;
          // One comparison serves both words. below is the opposite of above, so it takes in the
          // value itself: at alpha 0.5, `above 0.5` fails and `below 0.5` passes.
          if ((alpha > a.number(2)) == (a[1] == "above")) return true;
          error = quote(a[0]) + " shows at alpha " + formatNumber(alpha);
          return false;
        });
    add("expect pref", {word("KEY"), word("VALUE")}, "a stored value",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          return storedValueIs(r.host_.engine()->store(), a[0], a[1], error);
        });
    add("expect backup", {word("KEY"), word("VALUE")},
        "the newest backup copy beside the store holds the value",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          const std::vector<std::string> copies = r.host_.engine()->store().backups();
          if (copies.empty()) {
            error = "there is no backup beside " + quote(r.host_.engine()->store().path());
            return false;
          }
          // Opens the copy as a store of its own, taking the last entry of backups() as the
          // newest. A line the store reports while opening lands in error and fails the
          // expectation before a value is read.
          engine::KeyValueStore copy(copies.back(), [&](const std::string& line) { error = line; });
          if (!error.empty()) return false;
          if (!storedValueIs(copy, a[0], a[1], error)) {
            error += " in " + quote(copies.back());
            return false;
          }
          return true;
        });
    add("expect volume", {choice({"master", "music", "effects"}), number("VALUE", 0, 1)},
        "a volume of the audio mixer, as the player hears it",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          const auto& mixer = r.host_.engine()->system<engine::AudioMixer>();
          const float actual = a[0] == "master"  ? mixer.masterVolume
                               : a[0] == "music" ? mixer.musicVolume
                                                 : mixer.effectsVolume;
          // Volumes are floats, so a difference of up to 0.001 passes: a wanted 0.7 accepts 0.6995
          // but not 0.698.
          if (std::fabs(actual - a.number(1)) <= 1e-3) return true;
          error = "the " + a[0] + " volume is " + formatNumber(actual);
          return false;
        });
    add("expect no-pref", {word("KEY")}, "a key absent from the store",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          if (!r.host_.engine()->store().entry(a[0])) return true;
          error = quote(a[0]) + " is present";
          return false;
        });
    for (const bool wanted : {true, false}) {
      // The log outlives the game, so what it wrote as it quit can still be read.
      Command* log =
          add(wanted ? "expect log" : "expect no-log", {word("SUBSTRING")},
              "the engine log since the script began",
              [wanted](ScriptRunner&, const Call& a, std::string& error) {
                const auto& log = engine::Log::instance();
                if (log.contains(a[0]) == wanted) return true;
                if (wanted) {
                  error = "no log line has " + quote(a[0]) + "; the last lines:";
                  const auto& lines = log.lines();
                  // Starts at most five lines before the end: at index 3 for 8 lines, at 0 for 4.
                  // Testing the size first also keeps the unsigned subtraction from wrapping below
                  // zero.
                  for (size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i)
                    error += "\n    " + lines[i].text;
                } else {
                  for (const auto& line : log.lines())
                    if (line.text.find(a[0]) != std::string::npos) {
                      error = "the log has " + quote(line.text);
                      break;
                    }
                }
                return false;
              });
      log->needsGame = false;
    }
    add("expect tagged", {word("TAG"), number("COUNT", 0, 1e6)},
        "how many active objects carry TAG in the loaded scenes (surviving ones included)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          const auto tagged = r.host_.engine()->findAllWithTag(a[0]);
          if (static_cast<double>(tagged.size()) == a.number(1)) return true;
          error = std::to_string(tagged.size()) + " active objects are tagged " + quote(a[0]);
          for (const auto* object : tagged)
            error += "\n    " + object->path() +
                     (object->scene() ? " in " + quote(object->scene()->name) : "");
          return false;
        });
    add("expect banner",
        {choice({"banner", "mrec"}),
         choice({"none", "top-left", "top-center", "top-right", "center-left", "center",
                 "center-right", "bottom-left", "bottom-center", "bottom-right"})},
        "the ad networks' banner (or MREC) on screen at PLACE, drawn where the network put it; "
        "none: not on screen",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::Engine& engine = *r.host_.engine();
          const std::string format = a[0] == "mrec" ? "MREC" : "Banner";
          std::string seen;
          // found counts the views of the wanted format at whatever place; seen lists their places
          // for the final test and the message.
          int found = 0;
          for (const auto& shown : engine.system<platform::BannerScreen>().onScreen()) {
            if (shown.view.format != format) continue;
            ++found;
            seen += std::string(seen.empty() ? "" : ", ") + platform::placeName(shown.view.place);
            if (a[1] != platform::placeName(shown.view.place)) continue;
            const char* overlay = format == "MREC" ? "MrecAd/Banner" : "BannerAd/Banner";
            engine::GameObject* drawn = engine.findByPath(overlay);
            const engine::ui::Rect at = drawn ? engine::ui::screenRect(*drawn) : engine::ui::Rect{};
            // Being reported on screen is not enough: the game's own object must be active and
            // agree with the reported rectangle within one pixel in x, y, width and height.
            if (!drawn || !drawn->activeInHierarchy() || std::fabs(at.x - shown.rect.x) > 1 ||
                std::fabs(at.y - shown.rect.y) > 1 || std::fabs(at.w - shown.rect.w) > 1 ||
                std::fabs(at.h - shown.rect.h) > 1) {
              error = std::string("the ") + a[0] + " is on screen but " + overlay +
                      (drawn ? " is not drawn over it" : " is not drawn");
              return false;
            }
          }
          // For `none`, no view of this format may be on screen. For a place there must be exactly
          // one view, and it must be there: with two on screen found is 2, and the line fails even
          // if one of them is at PLACE.
          if (a[1] == "none" ? found == 0 : found == 1 && seen == a[1]) return true;
          error = found ? "the " + a[0] + " is at " + seen : "no " + a[0] + " is on screen";
          return false;
        });
    add("expect event", {word("NAME"), rest("PARAM=VALUE")},
        "an analytics event since boot or clear-events, with at least these parameters in any "
        "order (a parameter named twice must have been sent twice)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          const auto events = r.host_.engine()->system<platform::AnalyticsService>().events();
          const std::vector<std::string> wanted(a.words.begin() + 1, a.words.end());
          for (const auto& event : events)
            if (event.name == a[0] && hasParameters(event, wanted)) return true;
          error = "no event " + quote(a[0]) + " with those parameters; sent:" + listEvents(events);
          return false;
        });
    add("expect event-count", {word("NAME"), number("N", 0, 1000000), rest("PARAM=VALUE")},
        "exactly N analytics events NAME since boot or clear-events (of those with at least "
        "these parameters, when given)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          const auto events = r.host_.engine()->system<platform::AnalyticsService>().events();
          const std::vector<std::string> wanted(a.words.begin() + 2, a.words.end());
          const auto count = std::count_if(events.begin(), events.end(), [&](const auto& event) {
            return event.name == a[0] && hasParameters(event, wanted);
          });
          // The count is exact, so one event too many fails as well. An N of 0 asks the same as
          // `expect no-event`.
          if (static_cast<double>(count) == a.number(1)) return true;
          error = quote(a[0]) + " was sent " + std::to_string(count) +
                  " times; sent:" + listEvents(events);
          return false;
        });
    add("expect no-event", {word("NAME"), rest("PARAM=VALUE")},
        "no such analytics event (with at least these parameters) since boot or clear-events",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          const std::vector<std::string> wanted(a.words.begin() + 1, a.words.end());
          for (const auto& event : r.host_.engine()->system<platform::AnalyticsService>().events())
            if (event.name == a[0] && hasParameters(event, wanted)) {
              error = "event " + quote(a[0]) + " was sent";
              return false;
            }
          return true;
        });
    add("expect ads-report",
        {word("NETWORK"), word("FORMAT"), word("PLACEMENT"),
         choice({"requests", "fills", "fill-rate", "impressions", "show-failures", "clicks", "ecpm",
                 "pacing-refusals"}),
         number("MIN", 0, 1e12), number("MAX", 0, 1e12)},
        "a figure of `pawprint ads report` over the events since boot or clear-events is from MIN "
        "to MAX (PLACEMENT * for the loads)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          // The report is built afresh from the events on each use, so after clear-events it
          // covers only what came later. An event the builder refuses fails the line with the
          // builder's message.
          AdReportBuilder builder;
          for (const auto& event : r.host_.engine()->system<platform::AnalyticsService>().events())
            if (!builder.add(event, error)) return false;
          const AdReport report = builder.finish();
          // A missing row is a failure and not a row of zeros, so even a MIN of 0 does not pass
          // without one.
          const AdReportRow* row = report.find(a[0], a[1], a[2]);
          if (!row) {
            error = "the report has no row " + a[0] + " " + a[1] + " " + a[2];
            return false;
          }
          const std::string& figure = a[3];
          // The last branch needs no test of the name: check lets only the listed figures through,
          // and pacing-refusals is the one left.
          const double value = figure == "requests"        ? double(row->requests)
                               : figure == "fills"         ? double(row->fills)
                               : figure == "fill-rate"     ? row->fillRate()
                               : figure == "impressions"   ? double(row->impressions)
                               : figure == "show-failures" ? double(row->showFailures)
                               : figure == "clicks"        ? double(row->clicks)
                               : figure == "ecpm"          ? row->ecpm()
                                                           : double(row->pacingRefusals);
          if (value >= a.number(4) && value <= a.number(5)) return true;
          error = figure + " is " + formatNumber(value) + " (requests " +
                  std::to_string(row->requests) + ", fills " + std::to_string(row->fills) +
                  ", without fill " + std::to_string(row->noFills) + ")";
          return false;
        });
    for (const bool wanted : {true, false}) {
      add(wanted ? "expect moved" : "expect not-moved", {word("PATH"), number("METRES", 0, 1e6)},
          wanted ? "the object moved at least METRES since its mark"
                 : "the object moved less than METRES since its mark",
          [wanted](ScriptRunner& r, const Call& a, std::string& error) {
            engine::GameObject* target = findObject(*r.host_.engine(), a[0], error);
            if (!target) return false;
            auto mark = r.marks_.find(a[0]);
            if (mark == r.marks_.end()) {
              error = quote(a[0]) + " has no mark: use `mark " + a[0] + "` first";
              return false;
            }
            // This is the straight line from the mark, not the length of the way: an object that
            // went out and came back has moved 0 m. From (0, 0, 0) to (3, 0, 4) it is 5 m, which
            // passes `expect moved` with 5 and fails `expect not-moved` with 5.
            const double moved = glm::length(target->transform().position() - mark->second);
            if ((moved >= a.number(1)) == wanted) return true;
            error = quote(a[0]) + " moved " + metres(moved) + " since its mark";
            return false;
          });
      add(wanted ? "expect near" : "expect far",
          {word("PATH"), word("OTHER"), number("METRES", 0, 1e6)},
          wanted ? "the two objects are at most METRES apart"
                 : "the two objects are more than METRES apart",
          [wanted](ScriptRunner& r, const Call& a, std::string& error) {
            engine::Engine& engine = *r.host_.engine();
            engine::GameObject* one = findObject(engine, a[0], error);
            // The second lookup is skipped when the first fails, so error names the first missing
            // object, and the null test on other covers both cases.
            engine::GameObject* other = one ? findObject(engine, a[1], error) : nullptr;
            if (!other) return false;
            const double apart =
                glm::length(one->transform().position() - other->transform().position());
            // The limit itself counts as near: two objects exactly 2 m apart pass `expect near`
            // with 2 and fail `expect far` with 2.
            if ((apart <= a.number(2)) == wanted) return true;
            error = quote(a[0]) + " and " + quote(a[1]) + " are " + metres(apart) + " apart";
            return false;
          });
    }
    add("expect position",
        {word("PATH"), choice({"x", "y", "z"}), choice({"above", "below"}),
         number("VALUE", -1e6, 1e6)},
        "the object's world x, y or z is above VALUE (or at most VALUE)",
        [](ScriptRunner& r, const Call& a, std::string& error) {
          engine::GameObject* target = findObject(*r.host_.engine(), a[0], error);
          if (!target) return false;
          const engine::Vec3 at = target->transform().position();
          const double value = a[1] == "x" ? at.x : a[1] == "y" ? at.y : at.z;
          // above is strict and below takes in VALUE itself: an object with y at 1 passes `y below
          // 1` and fails `y above 1`.
          if ((value > a.number(3)) == (a[2] == "above")) return true;
          error = quote(a[0]) + " is at " + a[1] + " = " + metres(value);
          return false;
        });
    return c;
  }();
  return commands;
}

// Lists the commands in table order, the usage first and the help indented under it. For a window
// script the headless-only commands are left out, matching what load refuses there.
std::string commandReference(bool windowScript) {
  std::string out;
  for (const auto& command : Commands::all()) {
    if (windowScript && command.headlessOnly) continue;
    out += command.usage() + "\n    " + command.help + "\n";
  }
  return out;
}

}  // namespace app::script
