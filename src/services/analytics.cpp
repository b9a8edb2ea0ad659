/*
 * Turns each player action into a named event with text parameters and passes it to Dispatch,
 * which a derived class supplies. The methods build their parameter list and end in Report, or in
 * ReportWithSession when the event also carries the number of game starts. Nothing is stored here:
 * the counts and marks kept between runs are reached through the virtual hooks. Event and
 * parameter names are data for whoever receives them, so their spelling, letter case and order are
 * part of the output.
 */
#include "services/analytics.h"

#include "base/log.h"

namespace quorvale::services {

namespace {

// Copies the characters, so the event owns its text and the caller's view need not outlive the
// call.
std::string Text(std::string_view text) {
  return std::string(text);
}
// Takes the int32_t arguments too, widened without loss.
std::string Text(int64_t value) {
  return std::to_string(value);
}
// Booleans go out as the digits 1 and 0, not as words.
std::string Flag(bool value) {
  return value ? "1" : "0";
}

}  // namespace

// The one way to Dispatch: every event of this class passes here, with or without a session
// number.
void Analytics::Report(std::string_view name, Params params) {
  Dispatch({std::string(name), std::move(params)});
}

// The parameters are taken by value, so the session number is added to this call's own list, after
// everything the caller put in.
void Analytics::ReportWithSession(std::string_view name, Params params) {
  params.emplace_back("session_id", Text(SessionId()));
  Report(name, std::move(params));
}

void Analytics::StartGame() {
  Report("StartGame", {});
}

// One event name covers both ends of the video; the status parameter tells them apart.
void Analytics::IntroVideo(bool start) {
  Report("IntroVideo", {{"status", start ? "start" : "finish"}});
}

void Analytics::Tutorial(int32_t step) {
  ReportWithSession("Tutorial", {{"Step", Text(step)}});
}

void Analytics::TutorialFinish() {
  ReportWithSession("TutorialFinish", {});
}

// "Level" carries the running count of level-ups, not the building's level, which goes into
// "Building". A third level-up that brings a building named Farm to level 2 reports Level 3 and
// Building "Farm 2".
void Analytics::Progress(std::string_view buildName, int32_t buildLevel) {
  // Counted before the report, so the first level-up ever is reported as 1. Each call raises the
  // stored count, so call it once for each level-up.
  const int32_t progress = CountProgress();
  ReportWithSession("Progress", {{"Level", Text(progress)}, {"Building", Text(buildName) + " " + Text(buildLevel)}});
}

// The same id goes out under two names, "OfferId" and "Product_id", while the name travels as
// "SKU".
void Analytics::Offer(int32_t id, std::string_view name, std::string_view placement, std::string_view status,
                      int64_t timer) {
  Params params{{"OfferId", Text(id)},
                {"Product_id", Text(id)},
                {"SKU", Text(name)},
                {"Placement", Text(placement)},
                {"Status", Text(status)}};
  // Zero is a real timer value and is reported; a caller without a timer passes a negative number.
  if (timer >= 0) {
    params.emplace_back("PurchTimer", Text(timer));
  }
  ReportWithSession("Offer", std::move(params));
}

// The two "Value" parameters appear only when the shop was opened for a known need. With 20 banks
// and 50 needed it reports Value 30, Value_total 50 and Amount 20; with needBanks 0 only the
// amount is sent.
void Analytics::OpenShop(std::string_view source, int32_t level, int32_t userBanks, int32_t needBanks) {
  Params params{{"Source", Text(source)}, {"Level", Text(level)}};
  if (needBanks > 0) {
    // Widened before subtracting so that the difference cannot overflow. It is not clamped: a
    // player who holds more than is needed gives a negative value.
    params.emplace_back("Value", Text(int64_t{needBanks} - userBanks));
    params.emplace_back("Value_total", Text(needBanks));
  }
  params.emplace_back("Amount", Text(userBanks));
  ReportWithSession("OpenShop", std::move(params));
}

// Unlike OpenShop it has no source and no needed amount, just the level and the banks held.
void Analytics::OpenShopFull(int32_t level, int32_t userBanks) {
  ReportWithSession("OpenShopFull", {{"Level", Text(level)}, {"Amount", Text(userBanks)}});
}

namespace {

// Appends the items in a fixed order and skips those not given. The flag concerns the first two
// alone: they are then sent even when missing, as empty text. The vector type is written out
// because Params is a protected name of Analytics, out of reach for a free function.
void AddItems(std::vector<std::pair<std::string, std::string>>& params, const HardItems& items, bool alwaysBuild) {
  const auto add = [&params](const char* name, const std::optional<std::string>& value, bool always) {
    // A given but empty string still counts as given and is reported.
    if (value || always) {
      params.emplace_back(name, value.value_or(""));
    }
  };
  add("Item_build", items.build, alwaysBuild);
  add("Item_resource", items.resource, alwaysBuild);
  add("Item_period", items.period, false);
  add("Item_ingredient", items.ingredient, false);
  add("Item_build_to", items.buildTo, false);
  add("Item_speed", items.speed, false);
}

}  // namespace

// The items stand between the placement and the level, so the number of parameters varies with
// what was given.
void Analytics::SpendHard(std::string_view placement, const HardItems& items, int32_t level, int32_t price,
                          int32_t userBanks) {
  Params params{{"Placement", Text(placement)}};
  AddItems(params, items, false);
  params.emplace_back("Level", Text(level));
  params.emplace_back("Value", Text(price));
  params.emplace_back("Amount", Text(userBanks));
  ReportWithSession("SpendHard", std::move(params));
}

// Differs from SpendHard in the event name and in the flag passed to AddItems. With no items given
// it still sends "Item_build" and "Item_resource", both empty.
void Analytics::SpendHardPopup(std::string_view placement, const HardItems& items, int32_t level, int32_t price,
                               int32_t userBanks) {
  Params params{{"Placement", Text(placement)}};
  AddItems(params, items, true);
  params.emplace_back("Level", Text(level));
  params.emplace_back("Value", Text(price));
  params.emplace_back("Amount", Text(userBanks));
  ReportWithSession("SpendHardPopup", std::move(params));
}

// The component is a plain argument and so is always sent, unlike the optional items of SpendHard.
void Analytics::SpendHardComponents(std::string_view placement, std::string_view component, int32_t level,
                                    int32_t price, int32_t userBanks) {
  ReportWithSession("SpendHardComponents", {{"Placement", Text(placement)},
                                            {"Item_component", Text(component)},
                                            {"Level", Text(level)},
                                            {"Value", Text(price)},
                                            {"Amount", Text(userBanks)}});
}

// "Store_item" is left out altogether when no item is given, rather than sent empty.
void Analytics::GetHard(std::string_view placement, std::optional<std::string_view> item, int32_t level, int32_t value,
                        int32_t userBanks) {
  Params params{{"Placement", Text(placement)}};
  if (item) {
    params.emplace_back("Store_item", Text(*item));
  }
  params.emplace_back("Level", Text(level));
  params.emplace_back("Value", Text(value));
  params.emplace_back("Amount", Text(userBanks));
  ReportWithSession("GetHard", std::move(params));
}

// The price decides only how much is reported. Without it the event carries the product id alone,
// an error is logged, and the purchase is still reported and noted.
void Analytics::ShopBuy(std::string_view productId, std::string_view transactionId,
                        const std::optional<ProductPrice>& price) {
  Params params{{"ProductId", Text(productId)}};
  if (price) {
    params.emplace_back("af_currency", price->currencyCode);
    // The store's price text is passed on unchanged, with no parsing or conversion, and the
    // quantity is fixed at one.
    params.emplace_back("af_revenue", price->localizedPrice);
    params.emplace_back("af_quantity", "1");
    params.emplace_back("TRANSACTION_ID", Text(transactionId));
    params.emplace_back("SKU", Text(productId));
  } else {
    log::Error("ShopBuy: no price data for {}", productId);
  }
  Report("ShopBuy", std::move(params));
  // Outside the price check on purpose of the count: a purchase with unreadable price data must
  // still mark the player as a buyer.
  NotePurchase();
}

// Does not call NotePurchase, so a failed purchase leaves the buyer mark alone.
void Analytics::ShopBuyError(std::string_view productId, std::string_view reason) {
  Report("ShopBuyError", {{"ProductId", Text(productId)}, {"Reason", Text(reason)}});
}

void Analytics::AdShow(std::string_view placement, bool rewarded) {
  ReportWithSession("AdShow", {{"Placement", Text(placement)}, {"Rewarded", Flag(rewarded)}});
}

// From here to the end of the class the events go through Report and carry no session number.
void Analytics::RoadCreationStart() {
  Report("RoadCreationStart", {});
}
void Analytics::RoadCreationCancel() {
  Report("RoadCreationCancel", {});
}
// The event and its parameter share one spelling apart from the leading "RoadCreation"; the
// parameter holds the missing amount.
void Analytics::RoadCreationNotEnoughtResources(int64_t missing) {
  Report("RoadCreationNotEnoughtResources", {{"NotEnoughtResources", Text(missing)}});
}
void Analytics::RoadCreated(int32_t roadLength) {
  Report("RoadCreated", {{"RoadLength", Text(roadLength)}});
}
void Analytics::RoadUpgradeMode() {
  Report("RoadUpgradeMode", {});
}
void Analytics::RoadUpgradeCancel() {
  Report("RoadUpgradeCancel", {});
}
void Analytics::RoadUpgradeComplete() {
  Report("RoadUpgradeComplete", {});
}
void Analytics::RoadUpgradeNotEnoughtResources() {
  Report("RoadUpgradeNotEnoughtResources", {});
}
void Analytics::RoadUpgradeImproveResearchCenter() {
  Report("RoadUpgradeImproveResearchCenter", {});
}
// Uses the same length parameter as RoadCreated, so the two events can be set against each other.
void Analytics::RoadDelete(int32_t roadLength) {
  Report("RoadDelete", {{"RoadLength", Text(roadLength)}});
}

void Analytics::SettingsOpen() {
  Report("SettingsOpen", {});
}
void Analytics::SettingsClose() {
  Report("SettingsClose", {});
}
// The three switches below report the value they are passed; nothing is read from the settings
// here.
void Analytics::SettingsMusic(bool enabled) {
  Report("SettingsMusic", {{"Enabled", Flag(enabled)}});
}
void Analytics::SettingsSound(bool enabled) {
  Report("SettingsSound", {{"Enabled", Flag(enabled)}});
}
void Analytics::SettingsNotifications(bool enabled) {
  Report("SettingsNotifications", {{"Enabled", Flag(enabled)}});
}
void Analytics::SettingsLanguage(std::string_view lang) {
  Report("SettingsLanguage", {{"Lang", Text(lang)}});
}
void Analytics::SettingsVk() {
  Report("SettingsVk", {});
}
void Analytics::SettingsFacebook() {
  Report("SettingsFacebook", {});
}
void Analytics::SettingsDiscord() {
  Report("SettingsDiscord", {});
}
void Analytics::SettingsSupport() {
  Report("SettingsSupport", {});
}
void Analytics::SettingsNewGame() {
  Report("SettingsNewGame", {});
}

// The garage events are independent of each other: no open state is kept, so a close without an
// open is reported as well.
void Analytics::GarageOpen() {
  Report("GarageOpen", {});
}
void Analytics::GarageClose() {
  Report("GarageClose", {});
}
void Analytics::GarageTabClick(std::string_view tab) {
  Report("GarageTabClick", {{"Tab", Text(tab)}});
}
void Analytics::GarageHarvestUpgrade(std::string_view name, int32_t level) {
  Report("GarageHarvestUpgrade", {{"Name", Text(name)}, {"Level", Text(level)}});
}
void Analytics::GarageHarvestUpgradeError() {
  Report("GarageHarvestUpgradeError", {});
}

void Analytics::GlobalResourcesElectricityClick() {
  Report("GlobalResourcesElectricityClick", {});
}
void Analytics::GlobalResourcesPeopleClick() {
  Report("GlobalResourcesPeopleClick", {});
}
void Analytics::BuildResourceClick(std::string_view resource, std::string_view build) {
  Report("BuildResourceClick", {{"Resource", Text(resource)}, {"Build", Text(build)}});
}

namespace {

// Gives every route event the same three leading parameters; a change here changes all of them.
std::vector<std::pair<std::string, std::string>> RouteParams(std::string_view resource, std::string_view buildFrom,
                                                             std::string_view buildTo) {
  return {{"Resource", Text(resource)}, {"BuildFrom", Text(buildFrom)}, {"BuildTo", Text(buildTo)}};
}

// Extends RouteParams, so the vehicle's level always comes fourth, after the resource and the two
// buildings.
std::vector<std::pair<std::string, std::string>> VehicleRouteParams(std::string_view resource,
                                                                    std::string_view buildFrom,
                                                                    std::string_view buildTo, int32_t harvestLevel) {
  auto params = RouteParams(resource, buildFrom, buildTo);
  params.emplace_back("HarvestLevel", Text(harvestLevel));
  return params;
}

}  // namespace

void Analytics::RoutesOpen(std::string_view resource, std::string_view buildFrom, std::string_view buildTo) {
  Report("RoutesOpen", RouteParams(resource, buildFrom, buildTo));
}
void Analytics::RoutesScroll(std::string_view resource, std::string_view buildFrom, std::string_view buildTo) {
  Report("RoutesScroll", RouteParams(resource, buildFrom, buildTo));
}
void Analytics::RouteNotFound(std::string_view resource, std::string_view buildFrom, std::string_view buildTo) {
  Report("RouteNotFound", RouteParams(resource, buildFrom, buildTo));
}
void Analytics::RoutesHarvestClick(std::string_view resource, std::string_view buildFrom, std::string_view buildTo,
                                   int32_t harvestLevel) {
  Report("RoutesHarvestClick", VehicleRouteParams(resource, buildFrom, buildTo, harvestLevel));
}
void Analytics::RouteStart(std::string_view resource, std::string_view buildFrom, std::string_view buildTo,
                           int32_t harvestLevel) {
  Report("RouteStart", VehicleRouteParams(resource, buildFrom, buildTo, harvestLevel));
}
void Analytics::RouteDelete(std::string_view resource, std::string_view buildFrom, std::string_view buildTo,
                            int32_t harvestLevel) {
  Report("RouteDelete", VehicleRouteParams(resource, buildFrom, buildTo, harvestLevel));
}
void Analytics::HarvestClick(std::string_view resource, std::string_view buildFrom, std::string_view buildTo,
                             int32_t harvestLevel) {
  Report("HarvestClick", VehicleRouteParams(resource, buildFrom, buildTo, harvestLevel));
}
void Analytics::RouteNotEnoughtPeople(int32_t people) {
  Report("RouteNotEnoughtPeople", {{"People", Text(people)}});
}

void Analytics::BuildClick(std::string_view build) {
  Report("BuildClick", {{"Build", Text(build)}});
}
void Analytics::BuildInfoOpen(std::string_view build) {
  Report("BuildInfoOpen", {{"Build", Text(build)}});
}
void Analytics::BorderResourceClick(std::string_view resource, std::string_view build) {
  Report("BorderResourceClick", {{"Resource", Text(resource)}, {"Build", Text(build)}});
}
// The log line is written before the event is dispatched. This does not raise the progress count;
// that is done by Progress alone.
void Analytics::BuildLevelUp(std::string_view build, int32_t level) {
  log::Info("BuildLevelUp {} {}", build, level);
  Report("BuildLevelUp", {{"Build", Text(build)}, {"Level", Text(level)}});
}
void Analytics::BuildLevelUpNotEnoughtElectricity(int32_t electricity) {
  Report("BuildLevelUpNotEnoughtElectricity", {{"Electricity", Text(electricity)}});
}
void Analytics::HarvestSelectOpen() {
  Report("HarvestSelectOpen", {});
}
void Analytics::HarvestReselectOpen() {
  Report("HarvestReselectOpen", {});
}
// Choosing and adding are separate events with the same parameters, so a choice that is not
// followed through shows as one without the other.
void Analytics::HarvestChoose(std::string_view harvest, int32_t tier) {
  Report("HarvestChoose", {{"Harvest", Text(harvest)}, {"Tier", Text(tier)}});
}
void Analytics::HarvestAdded(std::string_view harvest, int32_t tier) {
  Report("HarvestAdded", {{"Harvest", Text(harvest)}, {"Tier", Text(tier)}});
}
void Analytics::ProfileLevel(int32_t level) {
  // Noted before the report, so the play time is already recorded when the event goes out. The
  // parameter below is "level" in lower case, unlike "Level" elsewhere.
  NoteProfileLevel();
  Report("ProfileLevel", {{"level", Text(level)}});
}

}  // namespace quorvale::services
