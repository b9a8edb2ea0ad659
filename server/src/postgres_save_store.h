#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "save_store.h"

namespace quorvale::server {

// A PostgreSQL database that any number of server processes may share: every write is one upsert or one
// transaction that retries when a concurrent writer won a unique key, so writers never lose or mix records.
// Connections are pooled, at most `connections` open at once; a request waits for a free one.
class PostgresSaveStore final : public SaveStore {
 public:
  // Connects once and creates the tables when missing. Throws StoreError (without the connection text).
  PostgresSaveStore(std::string conninfo, int connections);
  ~PostgresSaveStore() override;
  PostgresSaveStore(const PostgresSaveStore&) = delete;
  PostgresSaveStore& operator=(const PostgresSaveStore&) = delete;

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
  class Lease;

  std::unique_ptr<Connection> Connect() const;

  std::string _conninfo;
  int _limit;
  std::mutex _mutex;
  std::condition_variable _released;
  int _open = 0;
  std::vector<std::unique_ptr<Connection>> _idle;
};

}  // namespace quorvale::server
