#pragma once

#include <cstdint>

#include "game/save/network_records.h"

namespace quorvale::game {

// The parts of the saved game that the map's controllers own (buildings, roads, colonists, vehicles, special offers).
// The game controller drives them at fixed points of start-up and of the save cycle; the composition root hands it
// one object that forwards each call to those controllers in their fixed order.
class SavedWorld {
 public:
  virtual ~SavedWorld() = default;
  // The vehicle and building level tables from the shipped data files.
  virtual void LoadLevels() = 0;
  // Buildings, roads, colonists, vehicles (with the offline catch-up) and special offers, in that order, after the
  // global resources and the profile.
  virtual void Load() = 0;
  // A world without vehicles is a new game.
  virtual bool HasVehicles() const = 0;
  // Periodic save: buildings and vehicles.
  virtual void SavePeriodic() = 0;
  // Full save: buildings, vehicles and special offers.
  virtual void SaveFull() = 0;
  // Purchases reset first, then (after the global resources and the profile) buildings, roads, vehicles, tutorials.
  virtual void NewGamePurchases() = 0;
  virtual void NewGame() = 0;
  // Fills the members of an upload that the world owns (builds, roads, vehicles, speed-ups, colonists, offers).
  virtual void FillUpload(NetworkSave& record) const = 0;
  // Takes over the vehicles of a downloaded game (they are stored by their controller).
  virtual void ApplyNetworkHarvests(const NetworkLoad& save) = 0;
  // The game came back to the foreground: credit the progress made since "last_date".
  virtual void OnFocusGained() = 0;
  // A grant the server attached to the downloaded game: resources to the currency or the storage, vehicles to the
  // garage. A world with nowhere to put them leaves them.
  virtual void ApplyBonus(const NetworkBonus& /*bonus*/) {}
  // The purchases start once the world is loaded: the offers' and subscription's settings, the store, and the
  // subscription's daily reward.
  virtual void StartPurchases() {}
  // The vehicle tiers and road levels a profile level allows become available, the others not.
  virtual void ProfileLevelUp(int32_t /*level*/) {}
};

}  // namespace quorvale::game
