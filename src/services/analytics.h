#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/analytics_sink.h"

namespace quorvale::services {

// The reports and where they go are the platform's; the services name them as their own so callers need not know.
using AnalyticsEvent = platform::AnalyticsEvent;
using AnalyticsSink = platform::AnalyticsSink;

// The optional items of a hard-currency spending report; each is reported only when given.
struct HardItems {
  std::optional<std::string> build;
  std::optional<std::string> resource;
  std::optional<std::string> period;
  std::optional<std::string> ingredient;
  std::optional<std::string> buildTo;
  std::optional<std::string> speed;
};

// A store product's price as the store reports it, for the revenue parameters of a purchase.
struct ProductPrice {
  std::string currencyCode;
  std::string localizedPrice;
};

// The single place through which every subsystem reports what the player does. Each operation assembles its event
// name and parameters exactly as the event catalogue names them and hands the event to Dispatch; the few that keep
// a play statistic do so through the hooks, which the analytics manager implements on the preference store.
class Analytics {
 public:
  virtual ~Analytics() = default;

  void StartGame();
  // `start`: the intro cartoon started (true) or finished.
  void IntroVideo(bool start);
  void Tutorial(int32_t step);
  void TutorialFinish();
  // A building level-up: counts it and reports the building as its name, a space and its new level.
  void Progress(std::string_view buildName, int32_t buildLevel);
  // `timer` is reported only when it is not negative.
  void Offer(int32_t id, std::string_view name, std::string_view placement, std::string_view status, int64_t timer);
  void OpenShop(std::string_view source, int32_t level, int32_t userBanks, int32_t needBanks);
  void OpenShopFull(int32_t level, int32_t userBanks);
  void SpendHard(std::string_view placement, const HardItems& items, int32_t level, int32_t price, int32_t userBanks);
  // As SpendHard, but the building and the resource are always reported (empty when not given).
  void SpendHardPopup(std::string_view placement, const HardItems& items, int32_t level, int32_t price,
                      int32_t userBanks);
  void SpendHardComponents(std::string_view placement, std::string_view component, int32_t level, int32_t price,
                           int32_t userBanks);
  void GetHard(std::string_view placement, std::optional<std::string_view> item, int32_t level, int32_t value,
               int32_t userBanks);
  // A completed purchase; `price` is missing when the product's price data could not be read (logged).
  void ShopBuy(std::string_view productId, std::string_view transactionId, const std::optional<ProductPrice>& price);
  void ShopBuyError(std::string_view productId, std::string_view reason);
  void AdShow(std::string_view placement, bool rewarded);

  void RoadCreationStart();
  void RoadCreationCancel();
  void RoadCreationNotEnoughtResources(int64_t missing);
  void RoadCreated(int32_t roadLength);
  void RoadUpgradeMode();
  void RoadUpgradeCancel();
  void RoadUpgradeComplete();
  void RoadUpgradeNotEnoughtResources();
  void RoadUpgradeImproveResearchCenter();
  void RoadDelete(int32_t roadLength);

  void SettingsOpen();
  void SettingsClose();
  void SettingsMusic(bool enabled);
  void SettingsSound(bool enabled);
  void SettingsNotifications(bool enabled);
  void SettingsLanguage(std::string_view lang);
  void SettingsVk();
  void SettingsFacebook();
  void SettingsDiscord();
  void SettingsSupport();
  void SettingsNewGame();

  void GarageOpen();
  void GarageClose();
  void GarageTabClick(std::string_view tab);
  void GarageHarvestUpgrade(std::string_view name, int32_t level);
  void GarageHarvestUpgradeError();

  void GlobalResourcesElectricityClick();
  void GlobalResourcesPeopleClick();
  void BuildResourceClick(std::string_view resource, std::string_view build);

  void RoutesOpen(std::string_view resource, std::string_view buildFrom, std::string_view buildTo);
  void RoutesScroll(std::string_view resource, std::string_view buildFrom, std::string_view buildTo);
  void RouteNotFound(std::string_view resource, std::string_view buildFrom, std::string_view buildTo);
  void RoutesHarvestClick(std::string_view resource, std::string_view buildFrom, std::string_view buildTo,
                          int32_t harvestLevel);
  void RouteStart(std::string_view resource, std::string_view buildFrom, std::string_view buildTo,
                  int32_t harvestLevel);
  void RouteDelete(std::string_view resource, std::string_view buildFrom, std::string_view buildTo,
                   int32_t harvestLevel);
  void HarvestClick(std::string_view resource, std::string_view buildFrom, std::string_view buildTo,
                    int32_t harvestLevel);
  void RouteNotEnoughtPeople(int32_t people);

  void BuildClick(std::string_view build);
  void BuildInfoOpen(std::string_view build);
  void BorderResourceClick(std::string_view resource, std::string_view build);
  // Also writes "BuildLevelUp <build> <level>" to the log.
  void BuildLevelUp(std::string_view build, int32_t level);
  void BuildLevelUpNotEnoughtElectricity(int32_t electricity);
  void HarvestSelectOpen();
  void HarvestReselectOpen();
  void HarvestChoose(std::string_view harvest, int32_t tier);
  void HarvestAdded(std::string_view harvest, int32_t tier);
  // A profile level-up: keeps the play minutes it came at, then reports.
  void ProfileLevel(int32_t level);

 protected:
  using Params = std::vector<std::pair<std::string, std::string>>;

  virtual void Dispatch(AnalyticsEvent event) = 0;
  // The number of starts of the game, carried by every report that ends with "session_id".
  virtual int32_t SessionId() const = 0;
  // Counts one more building level-up and returns the count.
  virtual int32_t CountProgress() = 0;
  virtual void NoteProfileLevel() = 0;
  virtual void NotePurchase() = 0;

  void Report(std::string_view name, Params params);
  // Appends "session_id" as the last parameter.
  void ReportWithSession(std::string_view name, Params params);
};

}  // namespace quorvale::services
