#include "engine/core/log.h"

#include <cstdio>

namespace engine {

Log& Log::instance() {
  static Log log;
  return log;
}

void Log::write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  if (echo_ && level >= echoMinimum_) {
    static const char* names[] = {"debug", "info", "warning", "error"};
    std::fprintf(stderr, "[%s] %.*s\n", names[static_cast<int>(level)],
                 static_cast<int>(text.size()), text.data());
  }
  if (sinks_.empty()) return;
  // A copy: a sink that writes a line of its own would move lines_ under the one it was given.
  const LogLine line = lines_.back();
  sinks_.call(line);
}

bool Log::contains(std::string_view substring) const {
  for (const auto& line : lines_)
    if (line.text.find(substring) != std::string::npos) return true;
  return false;
}

}  // namespace engine
