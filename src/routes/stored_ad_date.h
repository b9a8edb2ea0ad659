#pragma once

#include <cstdint>
#include <string_view>

#include "platform/preference_store.h"

namespace quorvale::routes {

// The date a screen's advert offer waits for, kept under the screen's own stored key and written only when it
// changed.
class StoredAdDate {
 public:
  explicit StoredAdDate(std::string_view key) : _key(key) {}

  int32_t Date() const { return _date; }
  void Load(const platform::PreferenceStore& store) {
    _date = store.GetInt(_key, 0);
    _saved = _date;
  }
  void Save(platform::PreferenceStore& store) {
    if (_date == _saved) {
      return;
    }
    store.SetInt(_key, _date);
    _saved = _date;
  }

 private:
  std::string_view _key;
  int32_t _date = 0;
  int32_t _saved = -1;
};

}  // namespace quorvale::routes
