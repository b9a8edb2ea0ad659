/*
 * Spells a tutorial type exactly as its enumerator is written, using a switch with no state behind
 * it. Stored markers use these spellings, so a changed string would no longer match a marker saved
 * earlier.
 */
#include "services/tutorial_triggers.h"

namespace quorvale::services {

std::string_view TutorialName(TutorialType type) {
  switch (type) {
    case TutorialType::NONE:
      return "NONE";
    case TutorialType::ROUTE_CREATE:
      return "ROUTE_CREATE";
    case TutorialType::ROAD_CREATE:
      return "ROAD_CREATE";
    case TutorialType::ROUTE_SCROLL:
      return "ROUTE_SCROLL";
    case TutorialType::ROUTE_CREATE_REPEAT:
      return "ROUTE_CREATE_REPEAT";
    case TutorialType::STORAGE_UPGRADE:
      return "STORAGE_UPGRADE";
    case TutorialType::CREATE_DIESEL:
      return "CREATE_DIESEL";
    case TutorialType::EXPLORATION_UPGRADE:
      return "EXPLORATION_UPGRADE";
    case TutorialType::QUEST_TARGET:
      return "QUEST_TARGET";
    case TutorialType::CANCEL_ROUTE:
      return "CANCEL_ROUTE";
    case TutorialType::ROUTE_SPEEDUP:
      return "ROUTE_SPEEDUP";
    case TutorialType::COLONISTS_FULL:
      return "COLONISTS_FULL";
    case TutorialType::PLATFORM_OIL_UPGRADE:
      return "PLATFORM_OIL_UPGRADE";
  }
  // A number without an enumerator, such as 12 cast to the type, ends here and can't be told apart
  // from NONE.
  return "NONE";
}

}  // namespace quorvale::services
