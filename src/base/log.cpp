/*
 * Sends each line two ways: into the memory of the live captures, and to one spdlog logger that
 * prints to stderr and, once a path is set, to a file. A single registry, made on first use, holds
 * the logger and weak references to the captures' shared state. The level threshold sits in the
 * logger alone, so it does not affect what captures record.
 */
#include "base/log.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace quorvale::log {

struct Capture::Impl {
  mutable std::mutex mutex;
  std::vector<std::string> lines;
};

namespace {

struct Registry {
  std::mutex mutex;
  std::vector<std::weak_ptr<Capture::Impl>> captures;
  std::shared_ptr<spdlog::logger> logger;
};

constexpr const char* PATTERN = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

// The registry is never deleted, so a destructor that logs during program exit still finds it.
Registry& GetRegistry() {
  static Registry* registry = [] {
    auto* r = new Registry();
    r->logger = spdlog::stderr_color_mt("quorvale");
    r->logger->set_pattern(PATTERN);
    r->logger->set_level(spdlog::level::info);
    return r;
  }();
  return *registry;
}

spdlog::level::level_enum ToSpd(Level level) {
  switch (level) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warn:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
  }
  return spdlog::level::info;
}

}  // namespace

void Write(Level level, std::string_view line) {
  auto& registry = GetRegistry();
  // Strong references are gathered under the registry lock and used after its release. A capture
  // destroyed in between keeps its Impl until the line is stored, and the two kinds of lock are
  // not nested here.
  std::vector<std::shared_ptr<Capture::Impl>> captures;
  {
    std::lock_guard lock(registry.mutex);
    for (auto& weak : registry.captures) {
      if (auto capture = weak.lock()) {
        captures.push_back(std::move(capture));
      }
    }
  }
  for (auto& capture : captures) {
    std::lock_guard lock(capture->mutex);
    capture->lines.emplace_back(line);
  }
  // The line goes in as an argument, so braces inside it are not read as format fields.
  registry.logger->log(ToSpd(level), "{}", line);
}

void SetLevel(Level level) {
  GetRegistry().logger->set_level(ToSpd(level));
}

void SetFile(const std::string& path) {
  auto& registry = GetRegistry();
  auto& sinks = registry.logger->sinks();
  std::lock_guard lock(registry.mutex);
  // Sink 0 is stderr and what follows is the earlier file, so a new path replaces the old one.
  if (sinks.size() > 1) {
    sinks.resize(1);
  }
  if (!path.empty()) {
    try {
      auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path);
      file->set_pattern(PATTERN);
      sinks.push_back(std::move(file));
    } catch (const spdlog::spdlog_ex& e) {
      // Calls the logger directly because Write would lock registry.mutex, which this thread
      // already holds. Output continues on stderr.
      registry.logger->warn("Cannot open log file {}: {}", path, e.what());
    }
  }
}

Capture::Capture() : _impl(std::make_shared<Impl>()) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.captures.push_back(_impl);
}

Capture::~Capture() {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  // This object still holds _impl, so its own entry locks and matches; expired entries are swept
  // out along the way.
  std::erase_if(registry.captures, [&](const auto& weak) {
    auto locked = weak.lock();
    return !locked || locked == _impl;
  });
}

std::vector<std::string> Capture::Lines() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->lines;
}

bool Capture::Contains(std::string_view fragment) const {
  std::lock_guard lock(_impl->mutex);
  return std::any_of(_impl->lines.begin(), _impl->lines.end(),
                     [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
}

void Capture::Clear() {
  std::lock_guard lock(_impl->mutex);
  _impl->lines.clear();
}

}  // namespace quorvale::log
