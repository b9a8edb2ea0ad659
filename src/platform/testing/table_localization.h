#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/localization.h"

namespace quorvale::platform::testing {

// One language from a table; a missing term reads as its key, as the real lookup does.
class TableLocalization final : public Localization {
 public:
  explicit TableLocalization(std::map<std::string, std::string, std::less<>> terms = {}) : _terms(std::move(terms)) {}

  std::string Get(std::string_view term) const override {
    const auto it = _terms.find(term);
    return it == _terms.end() ? std::string(term) : it->second;
  }
  std::string CurrentLanguage() const override { return language; }
  bool SetLanguage(std::string_view other) override { return other == language; }
  std::vector<std::string> Languages() const override { return {language}; }

  // The table's language; its terms are whatever the test gave.
  std::string language = "English";

 private:
  std::map<std::string, std::string, std::less<>> _terms;
};

}  // namespace quorvale::platform::testing
