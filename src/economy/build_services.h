#pragma once

namespace quorvale::economy {

class GlobalResource;
class ResourceManager;

// The game-wide quantities that levelled buildings change when they level up. The controller that owns the global
// resources list supplies it; any of them may be missing (null) in a partial setup, and the buildings then skip the
// change rather than guess.
class GlobalResourcesAccess {
 public:
  virtual ~GlobalResourcesAccess() = default;
  virtual GlobalResource* People() = 0;
  virtual GlobalResource* Electricity() = 0;
  virtual GlobalResource* Banks() = 0;
};

// What a building reaches outside itself. One instance (normally the template catalogue's) outlives every template
// and clone that points to it; clones inherit the pointer from their template.
struct BuildServices {
  // Null falls back to ResourceManager::Instance().
  const ResourceManager* resources = nullptr;
  GlobalResourcesAccess* globals = nullptr;
};

}  // namespace quorvale::economy
