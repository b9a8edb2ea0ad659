#pragma once

#include <optional>
#include <string>

#include "platform/localization.h"

namespace quorvale::common {

// The language that kept texts were made in: texts kept in another language are stale.
class LanguageStamp {
 public:
  enum class Change { Same, First, Switched };

  // Compares the current language with the stamped one and stamps the current one.
  Change Restamp(const platform::Localization& localization) {
    std::string language = localization.CurrentLanguage();
    if (_language && *_language == language) {
      return Change::Same;
    }
    const Change change = _language ? Change::Switched : Change::First;
    _language = std::move(language);
    return change;
  }

 private:
  std::optional<std::string> _language;
};

}  // namespace quorvale::common
