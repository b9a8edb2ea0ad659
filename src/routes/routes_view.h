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
#include "common/stored_keys.h"
#include "economy/resource_count.h"
#include "routes/harvest_values.h"
#include "routes/stored_ad_date.h"
#include "services/command_result.h"
#include "services/services.h"

namespace quorvale::platform {
class PreferenceStore;
}
namespace quorvale::economy {
class BuildController;
class Resource;
}  // namespace quorvale::economy
namespace quorvale::roads {
class InputController;
}

namespace quorvale::routes {

class Harvest;
class RouteController;

// What the vehicle list asks of the screens around it.
class VehicleListHost {
 public:
  virtual ~VehicleListHost() = default;
  virtual void CloseOtherWindows() = 0;
  // The heads-up menu steps aside while the list is open.
  virtual void HideMenu() = 0;
  virtual void ShowMenu() = 0;
  // The shop's vehicle offer.
  virtual void OpenSpecialOfferCar() = 0;
};

// One row of the vehicle list: a vehicle with its level, where it is, and what its next level costs.
class RoutesItemView {
 public:
  // One entry of the next level's price, with what the central storage holds of it.
  struct PriceItem {
    const economy::Resource* resource = nullptr;
    int32_t count = 0;
    int32_t held = 0;
    friend bool operator==(const PriceItem&, const PriceItem&) = default;
  };

  // `held` tells how much of a resource the central storage holds.
  // `levelWord` is the term "level" in the player's language.
  void SetInfo(Harvest& harvest, const std::function<int32_t(const economy::Resource&)>& held,
               std::string_view levelWord);

  Harvest* GetHarvest() const { return _harvest; }
  const std::string& Sprite() const { return _sprite; }
  // "LEVEL 3": the term "level" in capitals and the level within the tier.
  const std::string& LevelText() const { return _levelText; }
  const std::string& TierName() const { return _tierName; }
  // Free: parked.
  bool Parking() const { return _parking; }
  // Drives with a colonist.
  bool Person() const { return _person; }
  const HarvestValues& Values() const { return _values; }
  const std::vector<PriceItem>& NextPrice() const { return _nextPrice; }
  // Hidden at the last level there is.
  bool UpgradeVisible() const { return _upgradeVisible; }
  // Every entry of the next price is in the storage.
  bool Affordable() const { return _affordable; }
  bool Visible() const { return _visible; }
  void SetVisible(bool visible) { _visible = visible; }

 private:
  Harvest* _harvest = nullptr;
  std::string _sprite;
  std::string _levelText;
  std::string _tierName;
  bool _parking = false;
  bool _person = false;
  HarvestValues _values;
  std::vector<PriceItem> _nextPrice;
  bool _upgradeVisible = false;
  bool _affordable = false;
  bool _visible = true;
};

// The vehicle list: every owned vehicle, free ones first, with its level and the price of the next, filter tabs by
// kind, and the upgrade paid from the central storage. Open, it holds the map's input off.
class RoutesView {
 public:
  static constexpr std::string_view SAVE_KEY = keys::SAVE_DATE_AD_HARVEST;
  static constexpr std::string_view TERM_LEVEL = "level";

  enum class Filter { All, Liquid, Solid, Loose, Premium };
  static constexpr std::array<std::string_view, 5> FILTER_NAMES{"All", "Liquid", "Solid", "Loose", "Premium"};
  static std::string_view FilterName(Filter filter) { return FILTER_NAMES[static_cast<std::size_t>(filter)]; }
  // None for a name that is not a tab.
  static std::optional<Filter> FilterNamed(std::string_view name);

  struct World {
    RouteController& routeController;
    economy::BuildController& buildController;
    roads::InputController& inputController;
    platform::PreferenceStore& store;
    std::function<std::string(std::string_view)> term;
  };

  RoutesView(World world, services::Services services, VehicleListHost& host);
  ~RoutesView();
  RoutesView(const RoutesView&) = delete;
  RoutesView& operator=(const RoutesView&) = delete;

  // Opening again while open rebuilds the rows with the newer follow-up.
  void Open(const std::vector<Harvest*>& harvests, std::function<void()> onUpgrade);
  // Ignored while the storage upgrade tutorial holds the player here.
  void Close();
  bool IsOpen() const { return _open; }

  // A tab; ignored like Close.
  void SelectFilter(Filter filter);
  Filter SelectedFilter() const { return _filter; }
  // The buy rows and the premium marker follow the tab.
  bool BuyRowsVisible() const { return _filter == Filter::Premium; }
  bool PremiumMarkerVisible() const { return _filter != Filter::Premium; }

  // The upgrade of the row's vehicle through the route controller's command; the row is refreshed after it.
  services::CommandResult OnUpgradeHarvest(RoutesItemView& view);
  // The tutorial's press: the row added last.
  services::CommandResult UpgrageFirstHarvest();
  void ShowSpecialOfferCarWindow() { _host.OpenSpecialOfferCar(); }

  // For the tutorial: every tab shown again, and the list's scrolling.
  void ShowAllFilters() { SelectFilter(Filter::All); }
  void SetVerticalScroll(bool on) { _verticalScroll = on; }
  void DisableScroll() { SetVerticalScroll(false); }
  void EnableScroll() { SetVerticalScroll(true); }
  bool VerticalScroll() const { return _verticalScroll; }
  // Set when opened: the list starts at its top.
  bool ScrollToTop() const { return _scrollToTop; }
  void ScrolledToTop() { _scrollToTop = false; }

  // Rows top to bottom; Visible() says which the tab shows.
  const std::vector<std::unique_ptr<RoutesItemView>>& Rows() const { return _rows; }
  std::vector<RoutesItemView*> VisibleRows() const;
  // What the central storage holds of the components that pay for upgrades.
  std::vector<const economy::Resource*> ComponentResources() const;
  // The row that was upgraded last, for its effect; null for none.
  const RoutesItemView* LastUpgraded() const { return _lastUpgraded; }

  void Save();
  void Load();
  bool IsShowAdHarvest() const { return false; }
  int32_t NextAdDate() const { return _adDate.Date(); }

  // Where a row stands: free vehicles first, by kind from loose down to any, each kind from high level to low.
  static int32_t SortKey(const Harvest& harvest);
  static bool Shows(Filter filter, const Harvest& harvest);

 private:
  void AddRow(Harvest& harvest);
  void Refresh(RoutesItemView& row) const;
  void ApplyFilter();
  int32_t Held(const economy::Resource& resource) const;
  bool TutorialHolds() const;

  World _world;
  services::Services _services;
  VehicleListHost& _host;
  bool _open = false;
  Filter _filter = Filter::All;
  std::vector<std::unique_ptr<RoutesItemView>> _rows;
  std::function<void()> _onUpgrade;
  bool _verticalScroll = true;
  bool _scrollToTop = false;
  const RoutesItemView* _lastUpgraded = nullptr;
  StoredAdDate _adDate{SAVE_KEY};
  Connection _harvestAdded;
  Connection _harvestDeleted;
};

}  // namespace quorvale::routes
