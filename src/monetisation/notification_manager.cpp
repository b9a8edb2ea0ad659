/*
 * Estimates, when the player leaves, how long each delivery route takes to fill its target's
 * input, and schedules a local notification for that moment. Start subscribes to application
 * events: leaving runs the scheduling pass, coming back cancels everything. The pass recounts how
 * often inputs are used, groups vehicles by resource and target, computes a delivery time per
 * group and lets a recursive walk up the supply chain raise it. That walk hands its result back
 * through the shared _estimate, so the field must be set before each walk and read after it. A
 * separate alert restarts the game from its loading scene.
 */
#include "monetisation/notification_manager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "common/epoch.h"
#include "economy/build.h"
#include "economy/resource.h"
#include "economy/storage_build.h"
#include "platform/local_notifications.h"
#include "platform/localization.h"
#include "platform/preference_store.h"
#include "roads/input_controller.h"
#include "routes/route_controller.h"
#include "shell/alert_manager.h"

namespace quorvale::monetisation {

namespace {

bool IsCentralStorage(const economy::Build& build) {
  return dynamic_cast<const economy::StorageBuild*>(&build) != nullptr;
}

// The search goes on behind the inserted text, so a replacement that itself contains the
// placeholder is not expanded again and cannot loop forever.
std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

}  // namespace

// The platform services, the vehicle list and the game state are held by reference and must
// outlive the manager; each pass therefore sees the vehicles as they are at that moment.
NotificationManager::NotificationManager(Platform platform, World world, Collaborators collaborators)
    : _platform(platform), _world(std::move(world)), _c(std::move(collaborators)) {}

void NotificationManager::Start() {
  CancelNotifications();
  _appEvents = _platform.frameLoop.AppEvents().Connect([this](platform::AppEvent event) { OnAppEvent(event); });
}

// Leaving can raise several of these events in a row; _scheduled lets the first completed pass
// stand until a return cancels it.
void NotificationManager::OnAppEvent(platform::AppEvent event) {
  switch (event) {
    case platform::AppEvent::FocusLost:
    case platform::AppEvent::Paused:
    case platform::AppEvent::Quitting:
      CalcRoutesTime();
      break;
    case platform::AppEvent::FocusGained:
    case platform::AppEvent::Resumed:
      CancelNotifications();
      break;
  }
}

// Clearing the flag together with the notifications is what lets the next departure schedule
// afresh.
void NotificationManager::CancelNotifications() {
  _platform.notifications.CancelAll();
  _scheduled = false;
}

void NotificationManager::CalcRoutesTime() {
  // A player who never stored a choice counts as wanting notifications, since the default is 1.
  if (_platform.store.GetInt(KEY_NOTIFY, 1) != 1 || _scheduled) {
    return;
  }
  _platform.notifications.RegisterChannel({std::string(CHANNEL_ID), std::string(CHANNEL_NAME),
                                           std::string(CHANNEL_DESCRIPTION), platform::NotificationImportance::High});
  // Must run before the groups are walked, because CalcRouteTime multiplies by the use counts set
  // here.
  CalcCountUsesResources();

  // One group per resource and target, in the order their first vehicles come.
  struct Group {
    std::string_view resource;
    const economy::Build* target;
    std::vector<const routes::Harvest*> harvests;
  };
  std::vector<Group> groups;
  for (const auto& owned : _world.harvests) {
    const routes::Harvest& harvest = *owned;
    // Only targets that can still level up, or central storages whatever their level, are worth a
    // message.
    if (!harvest.IsOnRoute() || !(harvest.ToBuild()->CanLevelUp() || IsCentralStorage(*harvest.ToBuild()))) {
      continue;
    }
    const std::string_view resource = harvest.Resource()->Name();
    // Targets are compared by address, so two builds with the same name still form two groups.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&](const Group& g) { return g.resource == resource && g.target == harvest.ToBuild(); });
    if (group == groups.end()) {
      groups.push_back({resource, harvest.ToBuild(), {}});
      group = std::prev(groups.end());
    }
    group->harvests.push_back(&harvest);
  }

  const float gameSpeed = _world.game.GameSpeed();
  for (const Group& group : groups) {
    const routes::Harvest& first = *group.harvests.front();
    const economy::Resource* in = first.ToBuild()->FindInResource(*first.Resource());
    if (in == nullptr) {
      continue;
    }
    // A full input needs 0, which leaves the estimate at 0 and below MIN_SECONDS, so nothing is
    // scheduled. With 60 units missing, a road time of 30, two vehicles and both speeds at 1, the
    // estimate is 30 * 2 * 60 / 2 = 1800 seconds.
    const float need = static_cast<float>(in->Capacity()) - static_cast<float>(in->Count());
    // Each trip counts as one unit: what a vehicle carries does not enter the estimate.
    _estimate = first.RoadTime() * 2.0F * need / static_cast<float>(group.harvests.size()) / gameSpeed /
                _world.routeSpeed(first);
    // The walk has to come first in this condition: it may raise _estimate, which the comparison
    // then reads.
    if (CalcRouteTime(*first.Resource(), first, need, 0) && _estimate > MIN_SECONDS) {
      ScheduleNotification(first, _estimate);
    }
  }
  log::Info("ScheduleNotifications");
  // Set even when no group earned a notification, so later leaving events do not repeat the pass.
  _scheduled = true;
}

void NotificationManager::CalcCountUsesResources() {
  // Finds the inputs at a vehicle's source that its cargo is made from. Ingredients without a
  // matching input are left out, and a source that does not put out the cargo gives an empty list.
  auto ingredientInputs = [](const routes::Harvest& harvest) {
    std::vector<economy::Resource*> inputs;
    const economy::Build& source = *harvest.FromBuild();
    const economy::Resource* out = economy::Build::FindResource(source.OutResources(), harvest.Resource()->Name());
    if (out == nullptr) {
      return inputs;
    }
    for (const economy::Resource* ingredient : out->IngredientResources()) {
      if (economy::Resource* input = economy::Build::FindResource(source.InResources(), ingredient->Name())) {
        inputs.push_back(input);
      }
    }
    return inputs;
  };
  // All counts are cleared in a pass of their own, because two products may share an input and
  // clearing during the count would lose the first one's use. If one source ships both bread and
  // cake made from flour, its flour input ends at 2; a second bread vehicle adds nothing.
  for (const auto& harvest : _world.harvests) {
    if (harvest->IsOnRoute()) {
      for (economy::Resource* input : ingredientInputs(*harvest)) {
        input->SetCountUses(0);
      }
    }
  }
  // A product counts once per ingredient, at the source of the first vehicle that carries it.
  std::vector<std::string_view> counted;
  for (const auto& harvest : _world.harvests) {
    if (!harvest->IsOnRoute() ||
        std::find(counted.begin(), counted.end(), harvest->Resource()->Name()) != counted.end()) {
      continue;
    }
    counted.push_back(harvest->Resource()->Name());
    for (economy::Resource* input : ingredientInputs(*harvest)) {
      input->SetCountUses(input->CountUses() + 1);
    }
  }
}

bool NotificationManager::CalcRouteTime(const economy::Resource& resource, const routes::Harvest& harvest,
                                        double needResources, std::size_t depth) {
  try {
    // Each step follows a feeding vehicle; a chain longer than the vehicles there are goes round in a circle.
    if (depth > _world.harvests.size()) {
      throw std::runtime_error("the routes feed each other in a circle at " + harvest.FromBuild()->Name());
    }
    const economy::Build& source = *harvest.FromBuild();
    const economy::Resource* out = economy::Build::FindResource(source.OutResources(), resource.Name());
    if (out == nullptr) {
      throw std::runtime_error(source.Name() + " has no output of " + resource.Name());
    }
    // Nothing further up the chain can hold back an endless output or a resource without a recipe,
    // so the walk ends here.
    if (out->IsInfinity() || !resource.HasRecipe()) {
      return true;
    }
    const float gameSpeed = _world.game.GameSpeed();
    bool result = true;
    const auto& ingredients = resource.IngredientResources();
    const auto& counts = resource.IngredientCounts();
    for (std::size_t i = 0; i < ingredients.size() && i < counts.size(); ++i) {
      const std::string& ingredient = ingredients[i]->Name();
      const economy::Resource* inIng = economy::Build::FindResource(source.InResources(), ingredient);
      if (inIng == nullptr) {
        throw std::runtime_error(source.Name() + " has no input of " + ingredient);
      }
      if (inIng->IsInfinity()) {
        continue;
      }
      // Feeders bring this ingredient to a build with the source's name; targets are the distinct
      // builds that receive the product, however many vehicles serve each.
      std::vector<const routes::Harvest*> feeders;
      std::vector<const economy::Build*> targets;
      for (const auto& other : _world.harvests) {
        if (!other->IsOnRoute()) {
          continue;
        }
        if (other->Resource()->Name() == ingredient && other->ToBuild()->Name() == source.Name()) {
          feeders.push_back(other.get());
        }
        if (other->Resource()->Name() == resource.Name() &&
            std::find(targets.begin(), targets.end(), other->ToBuild()) == targets.end()) {
          targets.push_back(other->ToBuild());
        }
      }
      // Without a vehicle bringing the ingredient this step reports false; for a group's own
      // source that means no notification.
      if (feeders.empty()) {
        return false;
      }
      if (!targets.empty()) {
        needResources *= static_cast<double>(targets.size()) * inIng->CountUses();
      }
      // Stock already at the source is taken off first. With needResources at 10, 2 units per
      // product and 5 in stock, 15 have to be brought; at 0 or less the ingredient costs no time.
      const double need2 = counts[i] * needResources - inIng->Count();
      if (need2 <= 0.0) {
        continue;
      }
      const routes::Harvest& feeder = *feeders.front();
      // The first feeder's road and speed stand for all of them, and the load is split evenly: a
      // road time of 20, 15 units and 3 feeders give 200 seconds at speed 1.
      const auto feederTime = static_cast<float>(feeder.RoadTime() * 2.0 * need2 / static_cast<double>(feeders.size()) /
                                                 gameSpeed / _world.routeSpeed(feeder));
      // The slowest leg decides; times along the chain are not added up.
      _estimate = std::max(_estimate, feederTime);
      // The missing amount becomes the demand one step up the chain, and the raised depth is what
      // the circle check above counts.
      result = CalcRouteTime(*inIng, feeder, need2, depth + 1);
    }
    return result;
  } catch (const std::exception& error) {
    // Each level catches its own failure, a circle included, and answers true, so a broken link is
    // logged and the estimate reached so far still counts.
    log::Error("CalcRouteTime: {}", error.what());
    return true;
  }
}

void NotificationManager::ScheduleNotification(const routes::Harvest& harvest, float time) {
  // Exactly MAX_SECONDS still passes. The check also keeps an infinite time away from the rounding
  // below.
  if (time > MAX_SECONDS) {
    return;
  }
  try {
    const economy::Build& target = *harvest.ToBuild();
    const economy::Resource& resource = *harvest.Resource();
    platform::LocalNotification notification;
    notification.title = _platform.localization.Get(target.Title());
    // The localised sentence carries the placeholder, so each language can put the resource name
    // where its grammar wants it.
    notification.text = ReplaceAll(_platform.localization.Get(TERM_DELIVERED), RESOURCE_PLACEHOLDER,
                                   _platform.localization.Get(resource.Title()));
    notification.smallIcon = std::string(SMALL_ICON);
    // The device's own clock: the notification service knows nothing of the server's correction of game time.
    const auto now = static_cast<int64_t>(std::floor(common::Epoch::CurrentMs() / 1000.0));
    // Both parts are whole seconds: the clock is rounded down and the wait to the nearest second,
    // so 90.4 becomes 90.
    notification.fireTime = now + static_cast<int64_t>(std::lround(time));
    _platform.notifications.Schedule(notification, std::string(CHANNEL_ID));
    log::Info("ScheduleNotification {} {} {}", target.Name(), resource.Name(), time);
  } catch (const std::exception& error) {
    // A failure costs only this one notification; the pass goes on with the remaining groups.
    log::Error("ScheduleNotification: {}", error.what());
  }
}

// The button's action captures this manager, so the manager must still exist when the player
// presses it.
void NotificationManager::OpenAnotherDeviceDialog() {
  const platform::Localization& terms = _platform.localization;
  _c.alerts.Show(terms.Get(TERM_CONFIRMATION), terms.Get(TERM_ANOTHER_DEVICE_TEXT),
                 {{terms.Get(TERM_ANOTHER_DEVICE_BUTTON),
                   [this] {
                     _c.input.SetEnabled(true);
                     // The callback may be left unset; calling an empty std::function would throw.
                     if (_c.loadStartScene) {
                       _c.loadStartScene();
                     }
                   }}},
                 false);
}

}  // namespace quorvale::monetisation
