/*
 * Picks the store implementation from the prefix of a text and passes it the rest as its path or
 * connection text; it also names each network's member in the "auth" record.
 */
#include "save_store.h"

#include "postgres_save_store.h"
#include "sqlite_save_store.h"

namespace quorvale::server {

// These names are part of the JSON the client receives, so changing one changes the protocol.
const char* AuthMember(Network network) {
  switch (network) {
    case Network::Facebook:
      return "Facebook";
    case Network::Google:
      return "Google";
    case Network::Apple:
      return "Apple";
  }
  return "";
}

std::unique_ptr<SaveStore> OpenSaveStore(std::string_view store, int connections) {
  constexpr std::string_view kSqlite = "sqlite:";
  constexpr std::string_view kPostgres = "postgres:";
  // A bare "sqlite:" has no path and falls through to the error below.
  if (store.starts_with(kSqlite) && store.size() > kSqlite.size()) {
    return std::make_unique<SqliteSaveStore>(std::string(store.substr(kSqlite.size())), connections);
  }
  if (store.starts_with(kPostgres)) {
    // An empty connection text is valid: libpq then takes everything from its PG* environment variables.
    return std::make_unique<PostgresSaveStore>(std::string(store.substr(kPostgres.size())), connections);
  }
  throw StoreError("the store must be sqlite:PATH or postgres:CONNINFO");
}

}  // namespace quorvale::server
