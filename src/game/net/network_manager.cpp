/*
 * Compares a downloaded save's date with the stored one, and drops uploads with a log line when
 * there is no server.
 */
#include "game/net/network_manager.h"

#include "base/log.h"
#include "common/stored_keys.h"

namespace quorvale::game {

bool CheckSaveDate(const platform::PreferenceStore& store, const NetworkLoad* load) {
  if (load == nullptr) {
    return false;
  }
  // Held in 64 bits so that adding the margin cannot overflow; with 100 stored, a load dated 110
  // fails and 111 passes.
  const int64_t lastDate = store.GetInt(keys::LAST_DATE, 0);
  return lastDate + 10 < load->date;
}

void OfflineNetworkManager::UploadSave(NetworkSave record) {
  log::Debug("No save server: the saved game of {} stays local", record.deviceId);
}

}  // namespace quorvale::game
