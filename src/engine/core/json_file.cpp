#include "engine/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Line and column (both from 1) of a byte offset.
std::string lineAndColumn(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// Where the first bracket deeper than the cap opens.
size_t tooDeepAt(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

// The parser's own message without its code and position ("[json.exception.parse_error.101]
// parse error at line 1, column 9: syntax error ..."): the fault gives the place itself.
std::string plainMessage(const std::string& what) {
  std::string text = what;
  if (!text.empty() && text[0] == '[')
    if (const size_t end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
  if (text.rfind("parse error", 0) == 0)
    if (const size_t colon = text.find(": "); colon != std::string::npos) text.erase(0, colon + 2);
  return text;
}

// Builds the document from parser events; stops at the depth cap, so the parser (which does not
// recurse) never makes a tree that recursive code could not walk.
class DocumentBuilder : public nlohmann::json_sax<json> {
 public:
  explicit DocumentBuilder(json& root) : root_(root) {}

  bool null() override { return add(nullptr); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  bool number_unsigned(number_unsigned_t value) override { return add(value); }
  bool number_float(number_float_t value, const string_t&) override { return add(value); }
  bool string(string_t& value) override { return add(std::move(value)); }
  bool binary(binary_t&) override { return false; }  // text never holds binary values
  bool start_object(std::size_t) override { return open(json::object()); }
  bool key(string_t& name) override {
    key_ = std::move(name);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string& token,
                   const json::exception& e) override {
    // The position is just past the character at fault; a number out of range is pointed at
    // from its first digit (the token is only reliable for numbers).
    const bool number = e.id == 406;
    errorAt = number && token.size() <= position ? position - token.size()
              : position > 0                     ? position - 1
                                                 : 0;
    error = plainMessage(e.what());
    return false;
  }

  bool tooDeep = false;
  size_t errorAt = 0;
  std::string error;

 private:
  json* place(json&& value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }
  bool add(json&& value) {
    place(std::move(value));
    return true;
  }
  bool open(json&& container) {
    if (stack_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      tooDeep = true;
      return false;
    }
    stack_.push_back(place(std::move(container)));
    return true;
  }
  bool close() {
    stack_.pop_back();
    return true;
  }

  json& root_;
  std::vector<json*> stack_;
  std::string key_;
};

}  // namespace

bool parseJson(std::string_view text, const std::string& file, json& out, std::string& fault) {
  json document;
  DocumentBuilder builder(document);
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder);
  if (ok) {
    out = std::move(document);
    return true;
  }
  if (builder.tooDeep) {
    fault = file + ":" + lineAndColumn(text, tooDeepAt(text)) +
            ": not valid JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  } else {
    fault =
        file + ":" + lineAndColumn(text, builder.errorAt) + ": not valid JSON: " + builder.error;
  }
  return false;
}

namespace {

FileStamp stampOf(const struct stat& info) {
  FileStamp stamp;
  stamp.device = static_cast<uint64_t>(info.st_dev);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.changedNs = static_cast<int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return stamp;
}

// The whole file in one buffer, read with as few calls as its size allows.
bool readWhole(int fd, size_t sizeHint, std::string& text) {
  text.resize(sizeHint + 1);  // one byte more shows a file that grew meanwhile
  size_t used = 0;
  for (;;) {
    if (used == text.size()) text.resize(text.size() * 2);
    const ssize_t got = ::read(fd, text.data() + used, text.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    used += static_cast<size_t>(got);
  }
  text.resize(used);
  return true;
}

}  // namespace

bool readFileStamp(const std::string& path, FileStamp& out) {
  if (path.find('\0') != std::string::npos) return false;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  out = stampOf(info);
  return true;
}

JsonFileStatus readFileText(const std::string& path, std::string& text, std::string& fault,
                            FileStamp* stamp) {
  if (path.find('\0') != std::string::npos) {
    fault = "a file path with a NUL character";
    return JsonFileStatus::Faulty;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    const bool missing = error == ENOENT || error == ENOTDIR;
    fault = path +
            (missing ? ": no such file" : ": cannot be read: " + std::string(std::strerror(error)));
    return missing ? JsonFileStatus::Missing : JsonFileStatus::Faulty;
  }
  // Checked on the open file, so that what is checked is what is read.
  struct stat info {};
  text.clear();
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const bool read = regular && readWhole(fd, static_cast<size_t>(info.st_size), text);
  ::close(fd);
  if (!regular) {
    fault = path + ": not a regular file";
    return JsonFileStatus::Faulty;
  }
  if (!read) {
    fault = path + ": cannot be read";
    return JsonFileStatus::Faulty;
  }
  if (stamp) *stamp = stampOf(info);
  return JsonFileStatus::Read;
}

JsonFileStatus readJsonFile(const std::string& path, json& out, std::string& fault,
                            FileStamp* stamp) {
  std::string text;
  const JsonFileStatus status = readFileText(path, text, fault, stamp);
  if (status != JsonFileStatus::Read) return status;
  return parseJson(text, path, out, fault) ? JsonFileStatus::Read : JsonFileStatus::Faulty;
}

std::string describeJson(const json& value, size_t limit) {
  std::string out;
  // Strings go in cut short, with broken characters replaced, so that no text can make the
  // description long or throw.
  auto quoted = [&](const std::string& text) {
    out += json(text.substr(0, limit + 1)).dump(-1, ' ', false, json::error_handler_t::replace);
  };
  struct Frame {
    const json* container;
    json::const_iterator next;
  };
  std::vector<Frame> stack;
  auto enter = [&](const json& v) {
    if (v.is_object() || v.is_array()) {
      out += v.is_object() ? '{' : '[';
      stack.push_back({&v, v.cbegin()});
    } else if (v.is_string()) {
      quoted(v.get_ref<const std::string&>());
    } else {
      out += v.dump();
    }
  };
  enter(value);
  while (!stack.empty() && out.size() <= limit) {
    Frame& frame = stack.back();
    if (frame.next == frame.container->cend()) {
      out += frame.container->is_object() ? '}' : ']';
      stack.pop_back();
      continue;
    }
    if (frame.next != frame.container->cbegin()) out += ',';
    const auto at = frame.next++;
    if (frame.container->is_object()) {
      quoted(at.key());
      out += ':';
    }
    enter(*at);  // may grow the stack: `frame` is not used after this
  }
  if (out.size() > limit) {
    size_t cut = limit > 3 ? limit - 3 : 0;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out = out.substr(0, cut) + "...";
  }
  return out;
}

}  // namespace engine
