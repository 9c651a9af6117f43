#include "app/play_script.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ui_probe.h"
#include "engine/core/log.h"
#include "engine/registry/registry.h"
#include "engine/scene/scene_event.h"
#include "engine/store/key_value_store.h"
#include "platform/analytics_log.h"
#include "platform/platform_settings.h"

namespace app {

namespace {
constexpr double kFrame = 1.0 / 60.0;

std::string joinFrom(const std::vector<std::string>& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) out += (i > from ? " " : "") + words[i];
  return out;
}
}  // namespace

bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unclosed quote";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        word += line[i++];
    }
    words.push_back(word);
  }
  return true;
}

bool parseDuration(const std::string& text, double& seconds) {
  if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return false;
  const double sign = text[0] == '-' ? -1 : 1;
  double total = 0;
  size_t i = 1;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
      ++i;
    if (start == i) return false;
    const double number = std::stod(text.substr(start, i - start));
    std::string unit;
    while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i]))) unit += text[i++];
    if (unit == "d")
      total += number * 86400;
    else if (unit == "h")
      total += number * 3600;
    else if (unit == "m")
      total += number * 60;
    else if (unit == "s")
      total += number;
    else if (unit == "ms")
      total += number / 1000;
    else
      return false;
  }
  seconds = sign * total;
  return true;
}

ScriptRunner::ScriptRunner(RunnerSettings settings, std::ostream& out)
    : settings_(std::move(settings)), out_(out) {}

ScriptRunner::~ScriptRunner() {
  stopGame();
  if (ownsDataFolder_) {
    std::error_code ec;
    std::filesystem::remove_all(dataFolder_, ec);
  }
}

bool ScriptRunner::runFile(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    out_ << file << ": cannot read the script\n";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return run(text.str(), file);
}

bool ScriptRunner::run(const std::string& text, const std::string& name) {
  // A fresh profile per script unless one is given.
  if (settings_.dataFolder.empty()) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pawprint-play-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      out_ << name << ": cannot make a temporary profile folder\n";
      return false;
    }
    dataFolder_ = pattern;
    ownsDataFolder_ = true;
  } else {
    dataFolder_ = settings_.dataFolder;
  }
  engine::Log::instance().clear();
  logStart_ = 0;
  bool passed = true;
  std::istringstream lines(text);
  std::string raw;
  int number = 0;
  while (std::getline(lines, raw)) {
    ++number;
    ScriptLine line;
    line.number = number;
    std::string error;
    if (!splitWords(raw, line.words, error)) {
      out_ << name << ":" << number << ": " << error << "\n";
      passed = false;
      continue;
    }
    if (line.words.empty()) continue;
    if (settings_.verbose) out_ << name << ":" << number << ": " << raw << "\n";
    if (!execute(line, error)) {
      out_ << name << ":" << number << ": " << raw << "\n    " << error << "\n";
      passed = false;
    }
  }
  stopGame();
  return passed;
}

void ScriptRunner::startGame(const std::string& scene, std::string& error) {
  stopGame();
  clock_ = std::make_unique<engine::VirtualClock>();
  GameSettings gameSettings;
  gameSettings.scenesFolder = settings_.scenesFolder;
  gameSettings.dataFolder = dataFolder_;
  gameSettings.firstScene = settings_.firstScene;
  gameSettings.seed = settings_.seed;
  gameSettings.localOffsetMinutes = settings_.utcOffsetMinutes;
  game_ = std::make_unique<Game>(gameSettings, clock_.get());
  bootScene_ = scene;
  if (!game_->boot(scene)) {
    error = "the scene \"" + (scene.empty() ? settings_.firstScene : scene) +
            "\" did not load (see the log lines above)";
    for (const auto& line : engine::Log::instance().lines())
      if (line.level == engine::LogLevel::Error) out_ << "    " << line.text << "\n";
    return;
  }
  frames(1);
}

void ScriptRunner::stopGame() {
  if (!game_) return;
  game_->quit();
  game_.reset();
}

bool ScriptRunner::needGame(std::string& error) {
  if (game_) return true;
  error = "the game is not running: start it with `boot`";
  return false;
}

void ScriptRunner::frames(int count) {
  for (int i = 0; i < count && game_; ++i) {
    clock_->advance(kFrame);
    game_->engine().step();
  }
}

void ScriptRunner::settle() {
  if (!game_) return;
  engine::Scene* before = game_->engine().activeScene();
  const int handle = before ? before->handle : 0;
  frames(1);
  engine::Scene* after = game_ ? game_->engine().activeScene() : nullptr;
  if ((after ? after->handle : 0) != handle) frames(1);
}

bool ScriptRunner::advance(double seconds, bool real, std::string& error) {
  auto& time = game_->engine().time();
  if (real) {
    frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-6)));
    return true;
  }
  const double target = time.time + seconds - 1e-6;
  const long limit = static_cast<long>(seconds / kFrame) * 100 + 600;
  for (long i = 0; time.time < target; ++i) {
    if (i > limit || (time.timeScale == 0 && i > 1)) {
      error = "game time does not advance (time scale " + std::to_string(time.timeScale) +
              "): use `wait SECONDS real`";
      return false;
    }
    frames(1);
  }
  return true;
}

engine::GameObject* ScriptRunner::object(const std::string& path, std::string& error) {
  engine::GameObject* found = game_->engine().findByPath(path);
  if (!found) error = "no object at \"" + path + "\"";
  return found;
}

bool ScriptRunner::execute(const ScriptLine& line, std::string& error) {
  const auto& w = line.words;
  const std::string& command = w[0];
  auto arity = [&](size_t minimum, size_t maximum, const char* usage) {
    if (w.size() - 1 < minimum || w.size() - 1 > maximum) {
      error = std::string("usage: ") + usage;
      return false;
    }
    return true;
  };

  if (command == "boot") {
    if (!arity(0, 1, "boot [SCENE]")) return false;
    startGame(w.size() > 1 ? w[1] : "", error);
    return error.empty();
  }
  if (command == "restart") {
    if (!arity(0, 0, "restart") || !needGame(error)) return false;
    startGame(bootScene_, error);
    return error.empty();
  }
  if (command == "set-pref" || command == "delete-pref") {
    const bool set = command == "set-pref";
    if (set ? !arity(3, 3, "set-pref int|float|string KEY VALUE") : !arity(1, 1, "delete-pref KEY"))
      return false;
    std::unique_ptr<engine::KeyValueStore> own;
    engine::KeyValueStore* store = nullptr;
    if (game_) {
      store = &game_->engine().store();
    } else {
      own = std::make_unique<engine::KeyValueStore>(dataFolder_ + "/store.db");
      store = own.get();
    }
    if (!set) {
      store->DeleteKey(w[1]);
    } else if (w[1] == "int") {
      try {
        size_t used = 0;
        const long long v = std::stoll(w[3], &used);
        if (used != w[3].size() || v < INT32_MIN || v > INT32_MAX) throw std::out_of_range("int");
        store->SetInt(w[2], static_cast<int>(v));
      } catch (...) {
        error = "\"" + w[3] + "\" is not a 32-bit whole number";
        return false;
      }
    } else if (w[1] == "float") {
      try {
        size_t used = 0;
        const float v = std::stof(w[3], &used);
        if (used != w[3].size()) throw std::invalid_argument("float");
        store->SetFloat(w[2], v);
      } catch (...) {
        error = "\"" + w[3] + "\" is not a number";
        return false;
      }
    } else if (w[1] == "string") {
      store->SetString(w[2], w[3]);
    } else {
      error = "usage: set-pref int|float|string KEY VALUE";
      return false;
    }
    if (own) own->Flush();
    return true;
  }
  if (command == "platform") {
    if (!arity(2, 2, "platform KEY VALUE")) return false;
    auto& declared = platform::PlatformSettings::declarations();
    if (!declared.count(w[1])) {
      error = "unknown platform setting \"" + w[1] + "\"; known:";
      for (auto& [key, entry] : declared) error += " " + key;
      return false;
    }
    if (!game_) {
      // Applied when the game starts: stand-ins read their settings at start-up.
      declared[w[1]].first = w[2];
      return true;
    }
    game_->engine().system<platform::PlatformSettings>().set(w[1], w[2]);
    return true;
  }
  if (command == "clock") {
    double seconds = 0;
    if (!arity(1, 1, "clock +DURATION") || !parseDuration(w[1], seconds)) {
      error = "usage: clock +DURATION (for example +30h, +1d, -2h, +90s)";
      return false;
    }
    if (!needGame(error)) return false;
    clock_->shiftWall(seconds);
    return true;
  }

  if (!needGame(error)) return false;
  engine::Engine& engine = game_->engine();

  if (command == "wait") {
    if (!arity(1, 2, "wait SECONDS [real]")) return false;
    double seconds = 0;
    try {
      seconds = std::stod(w[1]);
    } catch (...) {
      error = "\"" + w[1] + "\" is not a number of seconds";
      return false;
    }
    if (seconds < 0 || (w.size() == 3 && w[2] != "real")) {
      error = "usage: wait SECONDS [real]";
      return false;
    }
    return advance(seconds, w.size() == 3, error);
  }
  if (command == "frames") {
    if (!arity(1, 1, "frames N")) return false;
    int n = 0;
    try {
      n = std::stoi(w[1]);
    } catch (...) {
      n = -1;
    }
    if (n < 0) {
      error = "\"" + w[1] + "\" is not a frame count";
      return false;
    }
    frames(n);
    return true;
  }
  if (command == "focus") {
    if (!arity(1, 1, "focus lost|gained") || (w[1] != "lost" && w[1] != "gained")) {
      error = "usage: focus lost|gained";
      return false;
    }
    engine.setFocus(w[1] == "gained");
    settle();
    return true;
  }
  if (command == "tap" || command == "press" || command == "release") {
    if (!arity(1, 1, "tap|press|release PATH")) return false;
    engine::GameObject* target = object(w[1], error);
    if (!target) return false;
    const TouchPhase phase = command == "tap"     ? TouchPhase::Tap
                             : command == "press" ? TouchPhase::Press
                                                  : TouchPhase::Release;
    if (!touchControl(*target, phase, error)) return false;
    settle();
    return true;
  }
  if (command == "pointer") {
    if (!arity(3, 3, "pointer down|drag|up X Y")) return false;
    engine::PointerEvent event;
    if (w[1] == "down")
      event.type = engine::PointerEvent::Type::Down;
    else if (w[1] == "drag")
      event.type = engine::PointerEvent::Type::Drag;
    else if (w[1] == "up")
      event.type = engine::PointerEvent::Type::Up;
    else {
      error = "usage: pointer down|drag|up X Y";
      return false;
    }
    try {
      event.position = {std::stof(w[2]), std::stof(w[3])};
    } catch (...) {
      error = "X and Y are screen pixels";
      return false;
    }
    engine.input().queue(event);
    settle();
    return true;
  }
  if (command == "swipe") {
    if (!arity(3, 4, "swipe PATH DX DY [FRAMES]")) return false;
    engine::GameObject* target = object(w[1], error);
    if (!target) return false;
    float dx = 0, dy = 0;
    int steps = 10;
    try {
      dx = std::stof(w[2]);
      dy = std::stof(w[3]);
      if (w.size() == 5) steps = std::stoi(w[4]);
    } catch (...) {
      error = "usage: swipe PATH DX DY [FRAMES] (pixels, frames)";
      return false;
    }
    if (steps < 1) steps = 1;
    auto start = screenPointOf(engine, *target);
    if (!start) {
      error = "\"" + w[1] + "\" is not on screen";
      return false;
    }
    using Type = engine::PointerEvent::Type;
    engine.input().queue({Type::Down, *start, 0});
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      engine.input().queue({Type::Drag, *start + engine::Vec2(dx, dy) * f, 0});
      frames(1);
    }
    engine.input().queue({Type::Up, *start + engine::Vec2(dx, dy), 0});
    settle();
    return true;
  }
  if (command == "call") {
    // call TYPE.OPERATION [ARG]   or   call PATH TYPE.OPERATION [ARG]
    if (w.size() < 2) {
      error = "usage: call [PATH] TYPE.OPERATION [ARG]";
      return false;
    }
    size_t at = 1;
    engine::GameObject* target = nullptr;
    if (w.size() >= 3 && w[2].find('.') != std::string::npos &&
        engine::Registry::global().find(w[2].substr(0, w[2].rfind('.')))) {
      target = object(w[1], error);
      if (!target) return false;
      at = 2;
    }
    const std::string callName = w[at];
    const size_t dot = callName.rfind('.');
    const engine::TypeInfo* type = dot == std::string::npos
                                       ? nullptr
                                       : engine::Registry::global().find(callName.substr(0, dot));
    if (!type) {
      error = "unknown type in \"" + callName + "\"";
      return false;
    }
    const engine::OperationInfo* operation = type->findOperation(callName.substr(dot + 1));
    if (!operation) {
      error = type->name + " has no operation \"" + callName.substr(dot + 1) + "\"";
      return false;
    }
    engine::Component* component = nullptr;
    if (type->kind == engine::TypeInfo::Kind::Object) {
      if (!target) {
        error = "GameObject operations need a PATH";
        return false;
      }
    } else {
      component = target ? target->getComponent(*type) : engine.findFirst(*type);
      if (!component) {
        error = "no live " + type->name + (target ? " on \"" + w[1] + "\"" : "");
        return false;
      }
    }
    const std::string argument = joinFrom(w, at + 1);
    const engine::Value value = engine::valueFromText(
        argument, *operation, [&](const std::string& p) { return engine.findByPath(p); },
        [&](const std::string& n) { return engine.assets().find(n); }, error);
    if (!error.empty()) return false;
    engine::invokeOperation(target, component, *operation, value);
    settle();
    return true;
  }
  if (command == "clear-events") {
    engine.system<platform::AnalyticsLog>().clear();
    return true;
  }
  if (command == "expect") {
    if (w.size() < 2) {
      error = "usage: expect WHAT ...";
      return false;
    }
    const std::string& what = w[1];
    if (what == "scene") {
      if (!arity(2, 2, "expect scene NAME")) return false;
      engine::Scene* active = engine.activeScene();
      if (active && active->name == w[2]) return true;
      std::string loaded;
      for (auto* s : engine.loadedScenes()) loaded += (loaded.empty() ? "" : ", ") + s->name;
      error = "active scene is \"" + (active ? active->name : std::string("none")) +
              "\" (loaded: " + loaded + ")";
      return false;
    }
    if (what == "active" || what == "inactive") {
      if (!arity(2, 2, "expect active|inactive PATH")) return false;
      engine::GameObject* target = object(w[2], error);
      if (!target) return false;
      const bool active = target->activeInHierarchy();
      if (active == (what == "active")) return true;
      error = "\"" + w[2] + "\" is " + (active ? "active" : "inactive");
      return false;
    }
    if (what == "interactable" || what == "not-interactable") {
      if (!arity(2, 2, "expect interactable|not-interactable PATH")) return false;
      engine::GameObject* target = object(w[2], error);
      if (!target) return false;
      const bool interactable = isInteractable(*target);
      if (interactable == (what == "interactable")) return true;
      error = "\"" + w[2] + "\" is " + (interactable ? "interactable" : "not interactable");
      return false;
    }
    if (what == "text") {
      if (!arity(3, 3, "expect text PATH \"TEXT\"")) return false;
      engine::GameObject* target = object(w[2], error);
      if (!target) return false;
      auto text = textOf(*target);
      if (!text) {
        error = "\"" + w[2] + "\" has no text";
        return false;
      }
      if (*text == w[3]) return true;
      error = "text is \"" + *text + "\"";
      return false;
    }
    if (what == "pref" || what == "no-pref") {
      if (what == "pref" ? !arity(3, 3, "expect pref KEY VALUE")
                         : !arity(2, 2, "expect no-pref KEY"))
        return false;
      auto entry = engine.store().entry(w[2]);
      if (what == "no-pref") {
        if (!entry) return true;
        error = "\"" + w[2] + "\" is present";
        return false;
      }
      if (!entry) {
        error = "\"" + w[2] + "\" is absent";
        return false;
      }
      using Kind = engine::KeyValueStore::Kind;
      std::string actual;
      bool same = false;
      if (entry->kind == Kind::Int) {
        actual = std::to_string(entry->intValue);
        same = actual == w[3];
      } else if (entry->kind == Kind::Float) {
        std::ostringstream s;
        s << entry->floatValue;
        actual = s.str();
        try {
          same = std::fabs(std::stod(w[3]) - entry->floatValue) <=
                 1e-4 * std::max(1.0, std::fabs(std::stod(w[3])));
        } catch (...) {
          same = false;
        }
      } else {
        actual = "\"" + entry->stringValue + "\"";
        same = entry->stringValue == w[3];
      }
      if (same) return true;
      error = "\"" + w[2] + "\" is " + actual;
      return false;
    }
    if (what == "log" || what == "no-log") {
      if (!arity(2, 2, "expect log|no-log \"SUBSTRING\"")) return false;
      const bool found = engine::Log::instance().contains(w[2]);
      if (found == (what == "log")) return true;
      error = found ? "the log has \"" + w[2] + "\"" : "no log line has \"" + w[2] + "\"";
      return false;
    }
    if (what == "event" || what == "no-event") {
      if (w.size() < 3 || (what == "no-event" && w.size() != 3)) {
        error = "usage: expect event NAME [PARAM=VALUE ...] | expect no-event NAME";
        return false;
      }
      const auto& events = engine.system<platform::AnalyticsLog>().events();
      for (const auto& event : events) {
        if (event.name != w[2]) continue;
        bool all = true;
        for (size_t i = 3; i < w.size(); ++i) {
          const size_t eq = w[i].find('=');
          const std::string key = w[i].substr(0, eq);
          const std::string value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
          auto it = event.parameters.find(key);
          if (it == event.parameters.end() || it->second != value) all = false;
        }
        if (all) {
          if (what == "event") return true;
          error = "event \"" + w[2] + "\" was sent";
          return false;
        }
      }
      if (what == "no-event") return true;
      error = "no event \"" + w[2] + "\" with those parameters; sent:";
      for (const auto& event : events) error += " " + event.name;
      return false;
    }
    error = "unknown expectation \"" + what + "\"";
    return false;
  }
  error = "unknown command \"" + command + "\"";
  return false;
}

}  // namespace app
