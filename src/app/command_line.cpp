/*
 * Turns the arguments into a CommandLine and provides the usage and help texts. Leading words
 * choose the command, then one loop reads flags and bare words in any order, with some flags
 * accepted for one command alone. The level tools are the exception: their words are collected
 * unread and parsing ends there. Platform settings are merely split into key and value here;
 * checkPlatformSettings judges them in a separate call, which has to wait until the known keys are
 * registered.
 */
#include "app/command_line.h"

#include <cstdlib>

#include "app/script/script_runner.h"
#include "platform/platform_settings.h"

namespace app {

std::string usage() {
  return "usage:\n"
         "  pawprint [--window WxH] [--fullscreen] [--profile NAME | --data-dir DIR] [--scenes "
         "DIR]\n"
         "           [--first-scene NAME] [--seed N] [--developer]\n"
         "           [--screenshot FILE.png --after SECONDS [--script FILE]]\n"
         "           [--platform KEY=VALUE]...\n"
         "  pawprint --bench-frames N SCENE [--script FILE] [--window WxH] [--scenes DIR]\n"
         "  pawprint play [--scenes DIR] [--seed N] [--utc-offset MINUTES] [--data-dir DIR] "
         "[--first-scene NAME]\n"
         "                [--platform KEY=VALUE]... [--developer] [--verbose] FILE...\n"
         "  pawprint validate [--scenes DIR] [--colliders report | --colliders add|remove FILE]\n"
         "  pawprint story verify [MODE] [LEVEL] [--scenes DIR] [--verbose]\n"
         "  pawprint levels verify|solve N [--scenes DIR]\n"
         "  pawprint levels generate --count N --seed S [--out FILE]\n"
         "  pawprint ads report [--profile NAME | --data-dir DIR] [--json]\n";
}

// For play, the command list comes from the script module itself, so the help follows the commands
// that module reports.
std::string helpText(const CommandLine& options) {
  if (options.command != "play") return usage();
  return usage() +
         "\nA play script has one command a line; '#' starts a comment. Commands and "
         "expectations:\n" +
         script::commandReference(false);
}

// Starts at 1 to skip the program name. Flags write straight into `out`, so those not given leave
// its defaults alone, and after a failure it may be partly filled.
bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  int i = 1;
  if (i < argc && (std::string(argv[i]) == "play" || std::string(argv[i]) == "validate")) {
    out.command = argv[i];
    ++i;
  }
  if (i < argc && std::string(argv[i]) == "story") {
    // The count is tested first, so a lone "story" gives the error instead of reading past the
    // arguments.
    if (i + 1 >= argc || std::string(argv[i + 1]) != "verify") {
      error = "story needs a tool: story verify [MODE] [LEVEL]";
      return false;
    }
    out.command = "story-verify";
    i += 2;
  }
  if (i < argc && std::string(argv[i]) == "levels") {
    // The level tools take their own arguments.
    out.command = "levels";
    // Everything but --scenes with its value is kept in order as plain words: "generate --count 5
    // --seed 9" puts five entries in `files`, and the seed field stays untouched.
    for (++i; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--scenes" && i + 1 < argc)
        out.scenesFolder = argv[++i];
      else
        out.files.push_back(arg);
    }
    // Leaves before the shared loop, which would refuse --count as an unknown flag.
    return true;
  }
  if (i < argc && std::string(argv[i]) == "ads") {
    if (i + 1 >= argc || std::string(argv[i + 1]) != "report") {
      error = "ads takes the word report";
      return false;
    }
    out.command = "ads-report";
    i += 2;
  }
  // Shares `i` with the loop: it moves on to the value, and the loop's own step then moves past
  // it. The next word is taken even if it starts with a dash, which lets "--utc-offset -120" work.
  auto value = [&](const std::string& flag, std::string& into) {
    if (i + 1 >= argc) {
      error = flag + " needs a value";
      return false;
    }
    into = argv[++i];
    return true;
  };
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    std::string v;
    if (arg == "--scenes") {
      if (!value(arg, out.scenesFolder)) return false;
    } else if (arg == "--profile") {
      if (!value(arg, out.profile)) return false;
    } else if (arg == "--data-dir") {
      if (!value(arg, out.dataFolder)) return false;
    } else if (arg == "--first-scene") {
      if (!value(arg, out.firstScene)) return false;
    } else if (arg == "--seed") {
      if (!value(arg, v)) return false;
      char* end = nullptr;
      out.seed = std::strtoull(v.c_str(), &end, 10);
      // An unread rest, as in "12x", leaves `end` short of the terminator. The empty text needs
      // its own test because it parses as 0 with nothing left over, and the minus sign because
      // strtoull accepts it and wraps -1 to the largest value.
      if (v.empty() || *end || v[0] == '-') {
        error = "--seed needs a whole number, got \"" + v + "\"";
        return false;
      }
      // Tells an explicit "--seed 1" from the default seed, which is also 1.
      out.seedGiven = true;
    } else if (arg == "--utc-offset") {
      if (!value(arg, v)) return false;
      char* end = nullptr;
      const long minutes = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end || minutes < -14 * 60 || minutes > 14 * 60) {
        error = "--utc-offset needs minutes from -840 to 840, got \"" + v + "\"";
        return false;
      }
      // Setting the optional makes an offset of 0 a real choice, distinct from no flag at all.
      out.utcOffsetMinutes = static_cast<int>(minutes);
    } else if (arg == "--window") {
      if (!value(arg, v)) return false;
      int w = 0, h = 0;
      char x = 0;
      // All three parts must match: "1280x720" does, while "1280" stops after one. %c takes any
      // character, so the separator is compared afterwards and "1280:720" is refused.
      if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 320 || h < 240 ||
          w > 8192 || h > 8192) {
        error = "--window needs WIDTHxHEIGHT (320x240 to 8192x8192), got \"" + v + "\"";
        return false;
      }
      out.windowWidth = w;
      out.windowHeight = h;
    } else if (arg == "--json" && out.command == "ads-report") {
      // Under another command the flag does not match here and ends as an unknown flag.
      out.json = true;
    } else if (arg == "--fullscreen") {
      out.fullscreen = true;
    } else if (arg == "--screenshot") {
      if (!value(arg, out.screenshot)) return false;
    } else if (arg == "--after") {
      if (!value(arg, v)) return false;
      char* end = nullptr;
      // Fractions such as 2.5 are accepted, and so is 0.
      out.screenshotAfter = std::strtod(v.c_str(), &end);
      if (v.empty() || *end || out.screenshotAfter < 0) {
        error = "--after needs a number of seconds, got \"" + v + "\"";
        return false;
      }
    } else if (arg == "--script") {
      if (!value(arg, out.script)) return false;
    } else if (arg == "--bench-frames") {
      if (!value(arg, v)) return false;
      char* end = nullptr;
      const long frames = std::strtol(v.c_str(), &end, 10);
      // The lower bound is 1 because a count of 0 in `benchFrames` means that no benchmark was
      // asked for.
      if (v.empty() || *end || frames < 1 || frames > 1000000) {
        error = "--bench-frames needs a frame count (1 to 1000000), got \"" + v + "\"";
        return false;
      }
      out.benchFrames = static_cast<int>(frames);
      // This flag takes two values; the second call carries on from the count and reads the scene
      // name after it.
      if (!value(arg, out.benchScene)) return false;
    } else if (arg == "--platform") {
      if (!value(arg, v)) return false;
      // Splits at the first equals sign, so "a=b=c" sets key "a" to "b=c". An empty key is refused
      // here, while an empty value is left for checkPlatformSettings.
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        error = "--platform needs KEY=VALUE, got \"" + v + "\"";
        return false;
      }
      // A repeated key overwrites the earlier value, so the last one wins.
      out.platformSettings[v.substr(0, eq)] = v.substr(eq + 1);
    } else if (arg == "--colliders" && out.command == "validate") {
      if (!value(arg, out.colliders)) return false;
      if (out.colliders == "add" || out.colliders == "remove") {
        // The action is part of the name passed on, so a missing file reads "--colliders add needs
        // a value". A report takes no file.
        if (!value("--colliders " + out.colliders, out.collidersFile)) return false;
      } else if (out.colliders != "report") {
        error = "--colliders needs report, add FILE or remove FILE, got \"" + out.colliders + "\"";
        return false;
      }
    } else if (arg == "--verbose") {
      out.verbose = true;
    } else if (arg == "--developer") {
      out.developer = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--has-window-support") {
      out.hasWindowSupport = true;
    } else if (!arg.empty() && arg[0] == '-') {
      // Must stay below the known flags, since it catches whatever else starts with a dash, and
      // above the bare words, or a mistyped flag would be taken for a script file.
      error = "unknown flag \"" + arg + "\"";
      return false;
    } else if (out.command == "play" || out.command == "story-verify") {
      // Script files for play, mode and level for story verify, kept in the order given.
      out.files.push_back(arg);
    } else {
      error = "unexpected argument \"" + arg + "\"";
      return false;
    }
  }
  // Checked after the loop because files may follow any flag. Asking for help lifts the demand, so
  // "play --help" parses.
  if (out.command == "play" && out.files.empty() && !out.help) {
    error = "play needs at least one script file";
    return false;
  }
  return true;
}

bool checkPlatformSettings(const CommandLine& options, std::string& error) {
  for (const auto& [key, value] : options.platformSettings) {
    // An empty text means the setting is accepted. The first refusal ends the loop, and the
    // message is then prefixed with the setting as it was typed.
    error = platform::PlatformSettings::check(key, value);
    if (!error.empty()) {
      error = "--platform " + key + "=" + value + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace app
