/*
 * Keeps two maps: writes and deletes change _values, and a successful Commit copies it whole over
 * _flushed, which GetFlushed reads. Set, DeleteKey and Commit each advance _operations, the
 * counter a planned kill is measured against.
 */
#include "platform/testing/memory_preference_store.h"

#include <utility>

#include "base/log.h"

namespace quorvale::platform::testing {

namespace {

std::optional<PrefValue> Find(const std::map<std::string, PrefValue, std::less<>>& values, std::string_view key) {
  auto found = values.find(key);
  if (found == values.end()) {
    return std::nullopt;
  }
  return found->second;
}

}  // namespace

std::optional<PrefValue> MemoryPreferenceStore::Get(std::string_view key) const {
  return Find(_values, key);
}

std::optional<PrefValue> MemoryPreferenceStore::GetFlushed(std::string_view key) const {
  return Find(_flushed, key);
}

void MemoryPreferenceStore::Set(std::string_view key, PrefValue value) {
  ++_operations;
  _values.insert_or_assign(std::string(key), std::move(value));
  _pending = true;
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  // Counted even when the key is absent, though only a real removal leaves a write pending.
  ++_operations;
  auto found = _values.find(key);
  if (found != _values.end()) {
    _values.erase(found);
    _pending = true;
  }
}

std::vector<std::string> MemoryPreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(_values.size());
  for (const auto& [key, value] : _values) {
    keys.push_back(key);
  }
  return keys;
}

bool MemoryPreferenceStore::Commit() {
  // A flush after the kill never happened; the dead process would not have seen its answer.
  const bool killed = _killAt >= 0 && _operations >= _killAt;
  // Advanced after the kill check: KillAfter(2) at 3 operations sets _killAt to 5, so after one
  // Set (4) a Commit still lands, and after two (5) it does not.
  ++_operations;
  if (killed) {
    return true;
  }
  ++_flushCount;
  // A failed flush has already counted as an operation and a flush.
  if (_flushFails) {
    log::Error("Preference store (memory): flush failed, the writes stay pending");
    return false;
  }
  _flushed = _values;
  _pending = false;
  return true;
}

}  // namespace quorvale::platform::testing
