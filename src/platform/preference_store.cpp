/*
 * Counts live flush holds so that flushes asked for under them collapse into one commit, made by
 * the destructor that brings the count to zero; the typed getters all read through Get.
 */
#include "platform/preference_store.h"

namespace quorvale::platform {

bool PreferenceStore::Flush() {
  if (_holds > 0) {
    _flushAsked = true;
    return true;
  }
  return Commit();
}

PreferenceStore::FlushHold::FlushHold(PreferenceStore& store) : _store(store) {
  ++_store._holds;
}

PreferenceStore::FlushHold::~FlushHold() {
  // With two nested holds, the inner destructor takes the count from 2 to 1 and returns, leaving
  // the request for the outer one.
  if (--_store._holds > 0 || !_store._flushAsked) {
    return;
  }
  // Cleared first, so a later hold under which nobody flushes commits nothing.
  _store._flushAsked = false;
  // A failure is logged by the store and its writes stay pending for the next flush.
  _store.Commit();
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto value = Get(key);
  if (value && std::holds_alternative<std::string>(*value)) {
    return std::get<std::string>(*value);
  }
  return std::string(fallback);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
  auto value = Get(key);
  if (value && std::holds_alternative<int32_t>(*value)) {
    return std::get<int32_t>(*value);
  }
  return fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  auto value = Get(key);
  if (value && std::holds_alternative<float>(*value)) {
    return std::get<float>(*value);
  }
  return fallback;
}

}  // namespace quorvale::platform
