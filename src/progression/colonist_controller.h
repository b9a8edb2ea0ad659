#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "shell/global_resource_view.h"

namespace quorvale::economy {
class Resource;
}
namespace quorvale::platform {
class FrameLoop;
class Localization;
class PreferenceStore;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::roads {
class InputController;
}
namespace quorvale::services {
class Analytics;
class HardCurrency;
class RewardedAds;
}  // namespace quorvale::services
namespace quorvale::shell {
class VehicleChoicePanel;
}

namespace quorvale::progression {

class ColonistsView;

// One temporary extra person: the people capacity is one higher until `Date` (Unix seconds, game time).
struct PaidColonist {
  enum class ColonistType : int32_t { AD = 1, DAY = 2, WEEK = 3 };

  int32_t Date = 0;
  ColonistType Type = ColonistType::AD;

  bool operator==(const PaidColonist&) const = default;
};
using ColonistType = PaidColonist::ColonistType;

// The name a kind goes by in tap targets and summaries ("AD", "DAY", "WEEK").
std::string_view ColonistTypeName(ColonistType type);
std::optional<ColonistType> ColonistTypeFromName(std::string_view name);

// The stored form: [{"Date": int, "Type": int}, ...] in list order.
std::string PaidColonistsText(const std::vector<PaidColonist>& colonists);
// None (logged with the reason) when the text is not such a list or names a kind that does not exist: a list the
// game cannot read whole is not trusted in part.
std::optional<std::vector<PaidColonist>> ParsePaidColonists(std::string_view text);

// Owns the colonists: adds them for their price, sends each home when its time is up, keeps them in the record
// "colonists", and opens the window that lists them.
class ColonistController final : public shell::ColonistPresence {
 public:
  static constexpr int32_t COLONISTS_LIMIT_AD = 1;
  static constexpr int32_t COLONISTS_LIMIT_DAY = 3;
  static constexpr int32_t COLONISTS_LIMIT_WEEK = 5;
  static constexpr int32_t COLONISTS_PRICE_AD = 0;
  static constexpr int32_t COLONISTS_PRICE_DAY = 39;
  static constexpr int32_t COLONISTS_PRICE_WEEK = 199;
  // Indexed by Type - 1.
  static constexpr std::array<int32_t, 3> LIMITS{COLONISTS_LIMIT_AD, COLONISTS_LIMIT_DAY, COLONISTS_LIMIT_WEEK};
  static constexpr std::array<int32_t, 3> PRICES{COLONISTS_PRICE_AD, COLONISTS_PRICE_DAY, COLONISTS_PRICE_WEEK};
  static constexpr std::array<int32_t, 3> DURATIONS{3600, 86400, 604800};
  static constexpr std::string_view SAVE_COLONISTS_KEY = "colonists";
  static constexpr std::string_view PLACEMENT = "colonist";
  static constexpr float CHECK_SECONDS = 1.0F;

  static int32_t Limit(ColonistType type) { return LIMITS.at(Index(type)); }
  static int32_t Price(ColonistType type) { return PRICES.at(Index(type)); }
  static int32_t Duration(ColonistType type) { return DURATIONS.at(Index(type)); }

  struct Platform {
    platform::PreferenceStore& store;
    platform::FrameLoop& frameLoop;
    platform::Tweens& tweens;
    const platform::Localization& localization;
  };
  struct Collaborators {
    economy::Resource& people;
    services::HardCurrency& hardCurrency;
    services::Analytics& analytics;
    roads::InputController& input;
    std::function<int32_t()> playerLevel;
    // While true the record is not written.
    std::function<bool()> disableSave;
    // Null while the scene has no vehicle choice panel.
    shell::VehicleChoicePanel* vehicleChoice = nullptr;
    // The advert entry point; null in a scene without one, where the advert kind cannot be had.
    services::RewardedAds* ads = nullptr;
  };

  ColonistController(Platform platform, Collaborators collaborators);
  ~ColonistController() override;
  ColonistController(const ColonistController&) = delete;
  ColonistController& operator=(const ColonistController&) = delete;

  // The new colonist, or none when its kind is at its limit or its price could not be paid.
  std::optional<PaidColonist> AddPaidColonist(ColonistType type);
  bool IsHourColonistAdded() const;
  int32_t Count(ColonistType type) const;
  bool AdsAttached() const { return _c.ads != nullptr; }
  const std::vector<PaidColonist>& PaidColonists() const { return _paidColonists; }
  bool HasColonists() const override { return !_paidColonists.empty(); }

  // Reads "colonists"; the capacity stored with the global resources already counts them.
  void Load();
  void Save();
  std::string Text() const { return PaidColonistsText(_paidColonists); }
  // A new game starts the global resources from their defaults; the colonists who stay raise the capacity again.
  void NewGame();
  // Sends home every colonist whose time is up (the per-frame timer calls it once a second).
  void Check();

  void OpenColonistView();
  void CloseColonistView();
  bool IsColonistViewOpened() const;
  const ColonistsView* View() const { return _view.get(); }
  ColonistsView* View() { return _view.get(); }

  Signal<const PaidColonist&> OnColonistDelete;

 private:
  static std::size_t Index(ColonistType type) { return static_cast<std::size_t>(type) - 1; }
  void Update(float deltaTime);

  Platform _platform;
  Collaborators _c;
  std::vector<PaidColonist> _paidColonists;
  float _timer = 0.0F;
  std::unique_ptr<ColonistsView> _view;
  Connection _updater;
};

}  // namespace quorvale::progression
