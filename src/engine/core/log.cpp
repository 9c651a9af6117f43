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
  for (auto& [id, sink] : sinks_) sink(lines_.back());
}

bool Log::contains(std::string_view substring) const {
  for (const auto& line : lines_)
    if (line.text.find(substring) != std::string::npos) return true;
  return false;
}

int Log::addSink(std::function<void(const LogLine&)> sink) {
  sinks_.emplace_back(nextSink_, std::move(sink));
  return nextSink_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace engine
