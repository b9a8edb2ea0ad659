#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/preference_store.h"
#include "platform/task_runner.h"

namespace quorvale::tool {

// Holds the one record a road command hands to the game's road controller; nothing is ever made durable.
class RecordStore final : public platform::PreferenceStore {
 public:
  std::optional<platform::PrefValue> Get(std::string_view key) const override;
  void Set(std::string_view key, platform::PrefValue value) override;
  void DeleteKey(std::string_view key) override;
  std::vector<std::string> Keys() const override;
  bool Flush() override { return true; }

 private:
  std::map<std::string, platform::PrefValue, std::less<>> _values;
};

// The road commands only load and price a record, so no search is ever posted.
class NoTasks final : public platform::TaskRunner {
 public:
  void Post(std::function<void()> /*work*/, std::function<void()> /*then*/) override {}
  void RunContinuations() override {}
  std::size_t Pending() const override { return 0; }
};

// --data, then $QUORVALE_DATA, then a data folder beside the tool or one level up (the build tree), then ./data.
std::filesystem::path FindData(const std::optional<std::string>& option);

}  // namespace quorvale::tool
