#include "platform/fs/json_lines_analytics_file.h"

#include <cerrno>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "base/log.h"

namespace quorvale::platform {

JsonLinesAnalyticsFile::JsonLinesAnalyticsFile(const std::filesystem::path& path)
    : _path(path), _file(std::fopen(path.c_str(), "w")) {
  if (!_file) {
    log::Error("Cannot open the analytics file {}: {}; its reports are dropped", path.string(),
               std::generic_category().message(errno));
  }
}

void JsonLinesAnalyticsFile::Send(const AnalyticsEvent& event) {
  if (!_file || _writeFailed) {
    return;
  }
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [name, value] : event.params) {
    params[name] = value;
  }
  const nlohmann::ordered_json line{{"event", event.name}, {"params", std::move(params)}};
  // Names and texts come from content files; a stray byte must not throw away the line.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text += '\n';
  if (std::fwrite(text.data(), 1, text.size(), _file.get()) != text.size() || std::fflush(_file.get()) != 0) {
    _writeFailed = true;
    log::Error("Cannot write to the analytics file {}: {}; later reports are dropped", _path.string(),
               std::generic_category().message(errno));
  }
}

}  // namespace quorvale::platform
