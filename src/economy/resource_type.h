#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quorvale::economy {

// Decides which vehicles may carry a resource. ALL is never a resource's own type: it marks vehicles that carry any.
enum class ResourceType : int32_t {
  LIQUID = 0,
  SOLID = 1,
  LOOSE = 2,
  ALL = -1,
};

// The names used in content files ("LIQUID", "SOLID", "LOOSE", "ALL").
constexpr std::string_view ResourceTypeName(ResourceType type) {
  switch (type) {
    case ResourceType::LIQUID:
      return "LIQUID";
    case ResourceType::SOLID:
      return "SOLID";
    case ResourceType::LOOSE:
      return "LOOSE";
    case ResourceType::ALL:
      return "ALL";
  }
  return "";
}

constexpr std::optional<ResourceType> ParseResourceType(std::string_view name) {
  for (ResourceType type : {ResourceType::LIQUID, ResourceType::SOLID, ResourceType::LOOSE, ResourceType::ALL}) {
    if (ResourceTypeName(type) == name) {
      return type;
    }
  }
  return std::nullopt;
}

}  // namespace quorvale::economy
