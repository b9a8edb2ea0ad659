/*
 * Compares two route records by name, so separate records of one route still match.
 */
#include "routes/route.h"

#include "economy/build.h"
#include "economy/resource.h"

namespace quorvale::routes {

bool Route::Compare(const Route* other) const {
  // A record with a missing part matches nothing, not even itself.
  if (other == nullptr || FromBuild == nullptr || ToBuild == nullptr || Resource == nullptr ||
      other->FromBuild == nullptr || other->ToBuild == nullptr || other->Resource == nullptr) {
    return false;
  }
  return FromBuild->Name() == other->FromBuild->Name() && ToBuild->Name() == other->ToBuild->Name() &&
         Resource->Name() == other->Resource->Name();
}

}  // namespace quorvale::routes
