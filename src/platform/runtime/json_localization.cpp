/*
 * Loads term tables on demand and answers lookups through two pointers, the current table and the
 * fallback one, both into the `_tables` cache. SetLanguage moves the current pointer only once the
 * new table is loaded, then raises the change signal. Cached tables are never erased or replaced,
 * and map nodes do not move, so the pointers stay valid as more languages load.
 */
#include "platform/runtime/json_localization.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"

namespace quorvale::platform {

JsonLocalization::JsonLocalization(const DataFiles& files, std::vector<std::string> languages,
                                   std::string initialLanguage)
    : _files(files), _languages(std::move(languages)), _current(kFallbackLanguage) {
  _fallbackTable = Load(kFallbackLanguage);
  if (_fallbackTable == nullptr) {
    log::Warn("No {} term table; terms read as their keys", kFallbackLanguage);
  }
  // Set before SetLanguage is tried, so a refused initial language leaves this table in use.
  _currentTable = _fallbackTable;
  // A missing fallback table was already logged above, so it is not reported a second time here.
  if (!SetLanguage(initialLanguage) && initialLanguage != kFallbackLanguage) {
    log::Warn("Language {} has no term table; using {}", initialLanguage, kFallbackLanguage);
  }
}

std::string JsonLocalization::Get(std::string_view term) const {
  for (const Table* table : {_currentTable, _fallbackTable}) {
    if (table == nullptr) {
      continue;
    }
    if (auto it = table->find(term); it != table->end()) {
      return it->second;
    }
  }
  return std::string(term);
}

bool JsonLocalization::SetLanguage(std::string_view language) {
  if (!Offered(language)) {
    return false;
  }
  const Table* table = Load(language);
  if (table == nullptr) {
    return false;
  }
  if (language == _current && table == _currentTable) {
    return true;
  }
  _current = std::string(language);
  _currentTable = table;
  OnLanguageChanged.Emit();
  return true;
}

bool JsonLocalization::Offered(std::string_view language) const {
  // The fallback language can be chosen even when it is not among `_languages`.
  return language == kFallbackLanguage || std::ranges::find(_languages, language) != _languages.end();
}

const JsonLocalization::Table* JsonLocalization::Load(std::string_view language) {
  if (auto it = _tables.find(language); it != _tables.end()) {
    // An empty optional records an earlier failed load, so that file is not read again during this
    // object's life.
    return it->second ? &*it->second : nullptr;
  }
  const std::string path = "lang/" + std::string(language);
  std::optional<Table> table;
  if (auto text = _files.ReadText(path)) {
    auto parsed = json::Parse(*text, path);
    if (parsed && parsed->is_object()) {
      table.emplace();
      std::size_t skipped = 0;
      for (const auto& [term, value] : parsed->items()) {
        if (value.is_string()) {
          table->emplace(term, value.get<std::string>());
        } else {
          ++skipped;
        }
      }
      if (skipped > 0) {
        log::Warn("{}: {} terms are not texts and were skipped", path, skipped);
      }
    } else if (parsed) {
      log::Warn("{}: a term table must be a JSON object; ignoring it", path);
    }
  }
  const auto& stored = _tables.emplace(std::string(language), std::move(table)).first->second;
  return stored ? &*stored : nullptr;
}

}  // namespace quorvale::platform
