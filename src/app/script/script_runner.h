#pragma once
// The script core shared by `pawprint play` and the window's `--script`: one tokenizer, one
// table of commands (name, arguments, help line, handler), one set of checks. A script is read
// and checked whole before anything runs, so a typo fails at once and not minutes in; then
// each line runs against a host, and a failing line prints what was found and the run goes on.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/script/script_host.h"
#include "engine/core/math.h"

namespace app::script {

struct Line {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
};

class ScriptRunner {
 public:
  ScriptRunner(ScriptHost& host, std::ostream& out);

  // Reads and checks every line; false after printing "NAME:LINE: message" for each bad one.
  bool load(const std::string& text, const std::string& name);
  // Runs the loaded lines; true when every one passed.
  bool run();

  // Lines run so far, and the line running now ("NAME:LINE: text"), for progress output.
  std::string where() const;

  // Print each line as it runs.
  bool verbose = false;

 private:
  friend struct Commands;
  bool needEngine(std::string& error);
  void frames(long long count);
  // One frame after an input or a call; one more when that frame changed the scene, so the new
  // scene has had its first frame when the next line looks at it.
  void settle();
  bool advance(double seconds, bool real, std::string& error);

  ScriptHost& host_;
  std::ostream& out_;
  std::string name_;
  std::vector<Line> lines_;
  size_t current_ = 0;
  std::map<std::string, engine::Vec3> marks_;
};

// Every command with its usage and help line, for the README and `pawprint play --help`.
std::string commandReference(bool windowScript);

}  // namespace app::script
