#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

namespace quorvale::log {

enum class Level { Debug, Info, Warn, Error };

// Writes one plain line. Every line also reaches the active captures (tests read them).
void Write(Level level, std::string_view line);

template <typename... A>
void Debug(fmt::format_string<A...> format, A&&... args) {
  Write(Level::Debug, fmt::format(format, std::forward<A>(args)...));
}
template <typename... A>
void Info(fmt::format_string<A...> format, A&&... args) {
  Write(Level::Info, fmt::format(format, std::forward<A>(args)...));
}
template <typename... A>
void Warn(fmt::format_string<A...> format, A&&... args) {
  Write(Level::Warn, fmt::format(format, std::forward<A>(args)...));
}
template <typename... A>
void Error(fmt::format_string<A...> format, A&&... args) {
  Write(Level::Error, fmt::format(format, std::forward<A>(args)...));
}

// Lines below this level are not printed (captures still see every line).
void SetLevel(Level level);
// Also append every line to a file (the desktop game keeps one in the profile folder). Empty path stops it.
void SetFile(const std::string& path);

// Records every line written on any thread while it lives.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(std::string_view fragment) const;
  void Clear();

  struct Impl;

 private:
  std::shared_ptr<Impl> _impl;
};

}  // namespace quorvale::log
