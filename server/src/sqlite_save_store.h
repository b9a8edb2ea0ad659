#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "save_store.h"

struct sqlite3;

namespace quorvale::server {

// One SQLite file served by one process: a single writer connection behind a mutex (SQLite lets one writer in at a
// time anyway, and our own lock queues writers without the busy handler's sleeps) and a pool of read-only
// connections, which the write-ahead log lets read while the writer writes.
class SqliteSaveStore final : public SaveStore {
 public:
  // Creates the file and its tables when missing. Throws StoreError.
  SqliteSaveStore(const std::string& path, int readers);
  ~SqliteSaveStore() override;
  SqliteSaveStore(const SqliteSaveStore&) = delete;
  SqliteSaveStore& operator=(const SqliteSaveStore&) = delete;

  std::optional<StoredPlayer> Get(std::string_view deviceId) override;
  std::string Put(std::string_view deviceId, std::string_view newId, std::string_view save, int64_t date) override;
  std::optional<StoredPlayer> FindByAccount(Network network, std::string_view account) override;
  StoredPlayer LinkAccount(Network network, std::string_view account, std::string_view deviceId, std::string_view newId,
                           std::string_view emptySave) override;
  bool ResetGame(std::string_view id, std::string_view emptySave) override;
  ReferralResult RecordReferral(std::string_view user, std::string_view referrer, int64_t date) override;
  void RecordPushToken(std::string_view deviceId, std::string_view token, int64_t date) override;
  bool AttachBonus(std::string_view deviceId, std::string_view bonus) override;
  bool TakeBonus(std::string_view deviceId, std::string_view bonus) override;

  struct Connection;

 private:
  class Reader;

  std::unique_ptr<Connection> OpenConnection(bool readOnly) const;
  std::unique_ptr<Connection> AcquireReader();
  void ReleaseReader(std::unique_ptr<Connection> connection);

  std::string _path;
  int _readerLimit;
  std::mutex _writeMutex;
  std::unique_ptr<Connection> _writer;
  std::mutex _readersMutex;
  std::vector<std::unique_ptr<Connection>> _idleReaders;
};

}  // namespace quorvale::server
