#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/analytics_sink.h"

namespace quorvale::platform {

// The reports of one run written to a file, one JSON object a line: {"event": NAME, "params": {NAME: TEXT, ...}}, the
// parameters in the order the report gives them. Each line is flushed as it is written, so a game that is killed
// keeps every report it made; the balance tools and the headless player read the file while or after it runs.
class JsonLinesAnalyticsFile final : public AnalyticsSink {
 public:
  // Starts the file afresh. A file that cannot be opened is logged; the sink then drops every report.
  explicit JsonLinesAnalyticsFile(const std::filesystem::path& path);

  bool IsOpen() const { return _file != nullptr; }
  void Send(const AnalyticsEvent& event) override;

 private:
  struct Close {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };

  std::filesystem::path _path;
  std::unique_ptr<std::FILE, Close> _file;
  // A full disk would otherwise log once a frame.
  bool _writeFailed = false;
};

}  // namespace quorvale::platform
