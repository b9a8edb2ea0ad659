#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"

namespace quorvale::platform {

// Term lookup in the current language. A term missing from the language's table reads as the term key itself.
class Localization {
 public:
  virtual ~Localization() = default;
  virtual std::string Get(std::string_view term) const = 0;
  virtual std::string CurrentLanguage() const = 0;
  // Switches language; false (nothing changes) when the language has no table.
  virtual bool SetLanguage(std::string_view language) = 0;
  virtual std::vector<std::string> Languages() const = 0;

  Signal<> OnLanguageChanged;
};

}  // namespace quorvale::platform
