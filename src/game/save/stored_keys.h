#pragma once

#include <string_view>

namespace quorvale::game {

// Keys of the preference store that the game controller and the saved-game record move as a whole. Each owner keeps
// its own key beside its code; these are the ones that have no other home yet.
namespace keys {
inline constexpr std::string_view LAST_DATE = "last_date";
inline constexpr std::string_view GLOBAL_RESOURCES = "global_resources";
inline constexpr std::string_view PROFILE = "profile";
inline constexpr std::string_view BUILDS = "builds";
inline constexpr std::string_view ROADS = "roads";
inline constexpr std::string_view HARVESTS = "harvests";
inline constexpr std::string_view ROUTE_SPEEDS = "routeSpeeds";
inline constexpr std::string_view ROUTE_SPEEDS_COUNT = "routeSpeedsCount";
inline constexpr std::string_view COLONISTS = "colonists";
inline constexpr std::string_view SPECIAL_OFFERS = "special_offers";
inline constexpr std::string_view SUBSCRIPTION = "Subscription";
inline constexpr std::string_view TUTORIAL = "Tutorial";
inline constexpr std::string_view TUTORIAL_STEPS_ROUTE_SCROLL = "TutorialStepsROUTE_SCROLL";
inline constexpr std::string_view DEVICE_ID = "DeviceId";
inline constexpr std::string_view FIRST_RUN = "FirstRun";
// Game time of the very first start on this device; 0 until the first loading has recorded it.
inline constexpr std::string_view START_DATE = "startDate";
}  // namespace keys

inline constexpr int ROUTE_SPEEDS_COUNT_DEFAULT = 10;

}  // namespace quorvale::game
