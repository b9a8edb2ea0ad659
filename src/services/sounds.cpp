/*
 * Picks the clip name for a sound effect with one switch that keeps no state. The returned views
 * point at string literals, so they stay valid for the whole run.
 */
#include "services/sounds.h"

namespace quorvale::services {

std::string_view SoundClip(SoundId sound) {
  switch (sound) {
    case SoundId::Click:
      return "click";
    case SoundId::OpenWindow:
      return "openWindow";
    case SoundId::Cancel:
      return "cancel";
    case SoundId::Purchase:
      return "purchase";
    case SoundId::Notification:
      return "notification";
    case SoundId::RoadCreation:
      return "roadCreation";
    case SoundId::RoadCreate:
      return "roadCreate";
    case SoundId::RoadDelete:
      return "roadDelete";
    case SoundId::RouteCreate:
      return "routeCreate";
    case SoundId::BuildUpgrade:
      return "buildUpgrade";
    case SoundId::OpenTerritory:
      return "openTerritory";
    case SoundId::HarvestAdded:
      return "harvestAdded";
    case SoundId::HarvestUpgrade:
      return "harvestUpgrade";
    case SoundId::BuildResourceClick:
      return "buildResourceClick";
  }
  // Catches a value that matches no case, such as 99 cast to SoundId, so the caller still gets a
  // usable clip name.
  return "click";
}

}  // namespace quorvale::services
