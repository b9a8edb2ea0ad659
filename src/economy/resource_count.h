#pragma once

#include <cstdint>

namespace quorvale::economy {

class Resource;

// An amount of one resource: a level-up requirement, a reward, or one line of a recipe. The record is not owned.
struct ResourceCount {
  const Resource* resource = nullptr;
  int32_t count = 0;
};

}  // namespace quorvale::economy
