/*
 * Copies a global resource without losing its own type, and finds one by exact name, skipping
 * empty slots; the pointer found still belongs to the list.
 */
#include "economy/global_resource.h"

namespace quorvale::economy {

std::unique_ptr<GlobalResource> GlobalResource::CopyGlobal() const {
  std::unique_ptr<GlobalResource> copy(new GlobalResource(*this));
  copy->PrepareCopy();
  return copy;
}

GlobalResource* FindGlobalResource(const GlobalResourceList& resources, std::string_view name) {
  for (const auto& resource : resources) {
    if (resource && resource->Name() == name) {
      return resource.get();
    }
  }
  return nullptr;
}

}  // namespace quorvale::economy
