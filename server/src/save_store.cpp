#include "save_store.h"

#include "postgres_save_store.h"
#include "sqlite_save_store.h"

namespace quorvale::server {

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

std::unique_ptr<SaveStore> OpenSaveStore(std::string_view spec, int connections) {
  constexpr std::string_view kSqlite = "sqlite:";
  constexpr std::string_view kPostgres = "postgres:";
  if (spec.starts_with(kSqlite) && spec.size() > kSqlite.size()) {
    return std::make_unique<SqliteSaveStore>(std::string(spec.substr(kSqlite.size())), connections);
  }
  if (spec.starts_with(kPostgres)) {
    // An empty connection text is valid: libpq then takes everything from its PG* environment variables.
    return std::make_unique<PostgresSaveStore>(std::string(spec.substr(kPostgres.size())), connections);
  }
  throw StoreError("the store must be sqlite:PATH or postgres:CONNINFO");
}

}  // namespace quorvale::server
