#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_files.h"
#include "platform/localization.h"

namespace quorvale::platform {

// Term tables read from the data files at "lang/<Language>", each a JSON object of term -> text. A term missing in
// the current language reads from the English table, then as the term key itself. A table that does not parse is
// logged and treated as missing.
class JsonLocalization : public Localization {
 public:
  static constexpr std::string_view kFallbackLanguage = "English";

  // `languages` are the ones offered to the player. When `initialLanguage` has no table, English is current.
  JsonLocalization(const DataFiles& files, std::vector<std::string> languages,
                   std::string initialLanguage = std::string(kFallbackLanguage));

  std::string Get(std::string_view term) const override;
  std::string CurrentLanguage() const override { return _current; }
  // Choosing the current language again succeeds without raising OnLanguageChanged.
  bool SetLanguage(std::string_view language) override;
  std::vector<std::string> Languages() const override { return _languages; }

 private:
  using Table = std::map<std::string, std::string, std::less<>>;

  // Reads a table once and keeps it (or its absence).
  const Table* Load(std::string_view language);
  bool Offered(std::string_view language) const;

  const DataFiles& _files;
  std::vector<std::string> _languages;
  std::map<std::string, std::optional<Table>, std::less<>> _tables;
  std::string _current;
  const Table* _currentTable = nullptr;
  const Table* _fallbackTable = nullptr;
};

}  // namespace quorvale::platform
