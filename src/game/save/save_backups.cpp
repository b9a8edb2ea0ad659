/*
 * Keeps up to three snapshots of the preference values that a downloaded game overwrites, as one
 * JSON text inside the same store. Keep reads every key of Keys(), puts the new snapshot in front
 * of those List could parse and writes the whole list again, so an entry List left out is gone
 * from the stored text after the next Keep. Restore takes its choice out of the list, lets Keep
 * snapshot the current values, then sets or deletes one key per record and flushes. Unreadable
 * data is dropped by whole backups: one bad record discards its backup, while the other backups
 * stay.
 */
#include "game/save/save_backups.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "common/stored_keys.h"
#include "game/save/preferences.h"

namespace quorvale::game {

namespace {

using json::Json;

bool IsBackedUpKey(std::string_view key) {
  const auto& keys = SaveBackups::Keys();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The member name carries the value's type, so that a restore sets an int as an int and a float as
// a float. A key that did not exist gets no value member at all, as in {"key": "roads"}.
Json RecordToJson(const SaveBackups::Record& record) {
  Json out = Json::object();
  out["key"] = record.key;
  if (!record.value) {
    return out;
  }
  if (const auto* text = std::get_if<std::string>(&*record.value)) {
    out["string"] = *text;
  } else if (const auto* number = std::get_if<int32_t>(&*record.value)) {
    out["int"] = *number;
  } else {
    out["float"] = std::get<float>(*record.value);
  }
  return out;
}

// An empty result means the entry is unreadable. A record with an empty value is something else: a
// valid entry for a key that did not exist, which a restore deletes.
std::optional<SaveBackups::Record> RecordFromJson(const Json& entry) {
  if (!entry.is_object()) {
    return std::nullopt;
  }
  auto key = json::GetString(entry, "key");
  if (!key) {
    return std::nullopt;
  }
  SaveBackups::Record record{*key, std::nullopt};
  const int kinds = static_cast<int>(entry.contains("string")) + static_cast<int>(entry.contains("int")) +
                    static_cast<int>(entry.contains("float"));
  // Two value members would leave the type undecided. None is fine and falls through the branches
  // below with the value still empty.
  if (kinds > 1) {
    return std::nullopt;
  }
  if (entry.contains("string")) {
    auto text = json::GetString(entry, "string");
    if (!text) {
      return std::nullopt;
    }
    record.value = platform::PrefValue(std::move(*text));
  } else if (entry.contains("int")) {
    auto number = json::GetInt(entry, "int");
    if (!number) {
      return std::nullopt;
    }
    record.value = platform::PrefValue(*number);
  } else if (entry.contains("float")) {
    auto number = json::GetNumber(entry, "float");
    // A number beyond float range would come back as infinity, which JSON cannot write.
    if (!number || !std::isfinite(static_cast<float>(*number))) {
      return std::nullopt;
    }
    record.value = platform::PrefValue(static_cast<float>(*number));
  }
  return record;
}

// A backup with one unreadable record is dropped whole: restoring part of a game mixes two games.
std::optional<SaveBackups::Backup> BackupFromJson(const Json& entry) {
  if (!entry.is_object()) {
    return std::nullopt;
  }
  auto date = json::GetInt(entry, "date");
  auto lastDate = json::GetInt(entry, "last_date");
  const auto records = entry.find("records");
  if (!date || !lastDate || records == entry.end() || !records->is_array()) {
    return std::nullopt;
  }
  SaveBackups::Backup backup{*date, *lastDate, {}};
  for (const auto& item : *records) {
    // Parsed before its key is checked, so a malformed record drops the backup even when its key
    // is not one of Keys().
    auto record = RecordFromJson(item);
    if (!record) {
      return std::nullopt;
    }
    // Only what a download overwrites is ever put back, whatever else the stored text names.
    if (IsBackedUpKey(record->key)) {
      backup.records.push_back(std::move(*record));
    }
  }
  return backup;
}

}  // namespace

const std::vector<std::string_view>& SaveBackups::Keys() {
  static const std::vector<std::string_view> keys = [] {
    // The static variable has the same name as the namespace but does not hide it: before "::" the
    // compiler looks up only namespaces and types.
    std::vector<std::string_view> list = {keys::BUILDS,        keys::HARVESTS,
                                          keys::ROUTE_SPEEDS,  keys::GLOBAL_RESOURCES,
                                          keys::SUBSCRIPTION,  keys::ROADS,
                                          keys::TUTORIAL,      keys::TUTORIAL_STEPS_ROUTE_SCROLL,
                                          keys::LAST_DATE,     keys::ROUTE_SPEEDS_COUNT,
                                          keys::PROFILE,       keys::COLONISTS,
                                          keys::SPECIAL_OFFERS};
    list.insert(list.end(), Preferences::SAVE_KEYS.begin(), Preferences::SAVE_KEYS.end());
    return list;
  }();
  return keys;
}

std::vector<SaveBackups::Backup> SaveBackups::FromJsonText(std::string_view text) {
  std::vector<Backup> backups;
  auto parsed = json::Parse(text, KEY);
  if (!parsed) {
    return backups;
  }
  if (!parsed->is_array()) {
    log::Warn("Stored {} is not a list; reading no backups", KEY);
    return backups;
  }
  for (const auto& entry : *parsed) {
    if (auto backup = BackupFromJson(entry)) {
      backups.push_back(std::move(*backup));
    } else {
      log::Warn("Stored {} holds an unreadable backup; leaving it out", KEY);
    }
  }
  return backups;
}

std::string SaveBackups::ToJsonText(const std::vector<Backup>& backups) {
  Json list = Json::array();
  for (const auto& backup : backups) {
    Json records = Json::array();
    for (const auto& record : backup.records) {
      records.push_back(RecordToJson(record));
    }
    list.push_back(Json{{"date", backup.date}, {"last_date", backup.lastDate}, {"records", std::move(records)}});
  }
  return json::Dump(list);
}

std::vector<SaveBackups::Backup> SaveBackups::List(const platform::PreferenceStore& store) {
  const std::string text = store.GetString(KEY, "");
  if (text.empty()) {
    return {};
  }
  return FromJsonText(text);
}

bool SaveBackups::Keep(platform::PreferenceStore& store, int32_t now) {
  Backup backup{now, store.GetInt(keys::LAST_DATE, 0), {}};
  bool anyStored = false;
  for (std::string_view key : Keys()) {
    auto value = store.Get(key);
    anyStored = anyStored || value.has_value();
    backup.records.push_back({std::string(key), std::move(value)});
  }
  // A single stored key is enough to take a backup. The absent keys are in it too, as empty
  // records, so a restore also removes what was added since.
  if (!anyStored) {
    return false;
  }
  std::vector<Backup> backups = List(store);
  backups.insert(backups.begin(), std::move(backup));
  // The newest is at the front, so cutting the tail drops the oldest: with 3 kept, the insert
  // makes 4 and the one at index 3 goes.
  if (backups.size() > MAX_BACKUPS) {
    backups.resize(MAX_BACKUPS);
  }
  store.SetString(KEY, ToJsonText(backups));
  log::Info("Kept a backup of the local game (last_date {})", backups.front().lastDate);
  return true;
}

bool SaveBackups::Restore(platform::PreferenceStore& store, std::size_t index, int32_t now) {
  std::vector<Backup> backups = List(store);
  if (index >= backups.size()) {
    log::Warn("No backup {} to restore ({} kept)", index, backups.size());
    return false;
  }
  // Must be taken out before Keep, which rewrites the stored list and shifts it by one. With 3
  // kept, the backup at index 2 falls off the end there, and this copy is all that is left of it.
  const Backup chosen = std::move(backups[index]);
  // The result is not needed: when none of the keys is stored there is nothing to back up, and the
  // restore goes ahead.
  Keep(store, now);
  // A key the backup has no record for keeps its current value.
  for (const auto& record : chosen.records) {
    if (record.value) {
      store.Set(record.key, *record.value);
    } else {
      store.DeleteKey(record.key);
    }
  }
  if (!store.Flush()) {
    return false;
  }
  log::Info("Restored the backup taken at {} (last_date {})", chosen.date, chosen.lastDate);
  return true;
}

}  // namespace quorvale::game
