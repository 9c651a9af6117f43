#pragma once
// The one engine log. Every line is kept in memory so tests and play scripts can read what
// happened; lines are echoed to stderr only when asked.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/listener_list.h"

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static Log& instance();

  void write(LogLevel level, std::string_view text);
  const std::vector<LogLine>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  bool contains(std::string_view substring) const;

  // Echo lines at or above `level` to stderr (the desktop game and the runner's --verbose).
  void setEcho(bool on, LogLevel minimum = LogLevel::Debug) {
    echo_ = on;
    echoMinimum_ = minimum;
  }
  int addSink(std::function<void(const LogLine&)> sink) { return sinks_.add(std::move(sink)); }
  void removeSink(int id) { sinks_.remove(id); }

 private:
  std::vector<LogLine> lines_;
  ListenerList<void(const LogLine&)> sinks_;
  bool echo_ = false;
  LogLevel echoMinimum_ = LogLevel::Debug;
};

// The game's debug lines (the texts a developer greps for).
inline void debugLog(std::string_view text) { Log::instance().write(LogLevel::Debug, text); }
inline void logInfo(std::string_view text) { Log::instance().write(LogLevel::Info, text); }
inline void logWarning(std::string_view text) { Log::instance().write(LogLevel::Warning, text); }
inline void logError(std::string_view text) { Log::instance().write(LogLevel::Error, text); }

}  // namespace engine
