/*
 * Runs purchases, the subscription and two kinds of special offer over one shared preference
 * store, in which counters, end times and flags outlive the session. Init reads the stored
 * settings, may raise the bonus dialog and then starts the platform store, whose OnInitialized
 * answer connects the level-up signals that trigger offers. From then on Purchase sends a request
 * out, and the store's callback leads through a completion handler to vehicles, payouts or the
 * subscription. Update, called by the frame loop, compares end times with the current epoch second
 * and moves offers on. LoadSpecialOffers has to run before the store answers, because
 * InitSpecialOffers acts on the times it restores.
 */
#include "monetisation/purchase_manager.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <exception>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "common/epoch.h"
#include "economy/build.h"
#include "economy/build_controller.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/resource_manager.h"
#include "economy/storage_build.h"
#include "economy/universal_storage_build.h"
#include "platform/frame_loop.h"
#include "platform/preference_store.h"
#include "progression/profile.h"
#include "routes/harvest.h"
#include "routes/route_controller.h"
#include "services/analytics_manager.h"
#include "services/toasts.h"

namespace quorvale::monetisation {

namespace {

constexpr float RESTORED_SECONDS = 2.0F;
constexpr float NOTICE_SECONDS = 3.0F;
constexpr double BONUS_FACTOR = 1.3;

// The default value doubles as the answer for an unreadable date, so such a date counts as long
// past and the daily reward falls due.
struct CalendarDay {
  int year = 1970;
  // 0 for 1 January.
  int dayOfYear = 0;
};

CalendarDay UtcDay(int32_t unixSeconds) {
  const auto time = static_cast<std::time_t>(unixSeconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  // tm_year counts from 1900 and tm_yday from 0, so 1 January 2024 becomes {2024, 0}, the same
  // numbering ReadRewardDay produces.
  return {parts.tm_year + 1900, parts.tm_yday};
}

// Reads the date part of a stored reward date leniently: spaces around the separators are allowed, the time of day
// is ignored, and a text that is no date counts as 1 January 1970.
CalendarDay ReadRewardDay(std::string_view text) {
  std::vector<int> numbers;
  std::size_t i = 0;
  while (i < text.size() && numbers.size() < 3) {
    while (i < text.size() && text[i] == ' ') {
      ++i;
    }
    int value = 0;
    std::size_t digits = 0;
    // The limit of five digits keeps the value far from int overflow. A sixth digit in the year or
    // month is then found where a separator must stand, and the text is refused.
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0 && digits < 5) {
      value = value * 10 + (text[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0) {
      return {};
    }
    numbers.push_back(value);
    while (i < text.size() && text[i] == ' ') {
      ++i;
    }
    // A separator is demanded just after the first two numbers. The loop ends with the third, so
    // whatever follows the day is never looked at, which is how a time of day is skipped.
    if (numbers.size() < 3) {
      if (i >= text.size() || (text[i] != '-' && text[i] != '/' && text[i] != '.')) {
        return {};
      }
      ++i;
    }
  }
  // Reached with fewer than three numbers when the text is empty or ends right after a separator,
  // as in "2024-".
  if (numbers.size() != 3) {
    return {};
  }
  using namespace std::chrono;
  const year_month_day date{year{numbers[0]}, month{static_cast<unsigned>(numbers[1])},
                            day{static_cast<unsigned>(numbers[2])}};
  // Without this check 30 February would convert to a day in March instead of being refused.
  if (!date.ok()) {
    return {};
  }
  const auto first = sys_days{year{numbers[0]} / January / 1};
  // The difference to 1 January is zero-based: 1 March 2024 gives 31 + 29 = 60.
  return {numbers[0], static_cast<int>((sys_days{date} - first).count())};
}

}  // namespace

// The offers are built from the member catalogue because the parameter has already been moved
// from. _activeSpecialOffer points into _specialOffers, so that vector must not grow or be
// reordered afterwards. The updater may run before Init without effect: the rotating index is
// still -1 and no triggered offer is active.
PurchaseManager::PurchaseManager(Platform platform, World world, Collaborators collaborators,
                                 ProductCatalogue catalogue)
    : _platform(platform), _world(std::move(world)), _collaborators(collaborators), _catalogue(std::move(catalogue)) {
  for (const SpecialOfferDefinition& definition : _catalogue.specialOffers) {
    _specialOffers.push_back(SpecialOffer{definition});
  }
  _updater = _platform.frameLoop.AddUpdater([this](float deltaTime) { Update(deltaTime); });
}

PurchaseManager::~PurchaseManager() = default;

// An exception from any step is logged and ends the start-up there, so a failure in LoadSettings
// also leaves the store uninitialised. The game itself carries on.
void PurchaseManager::Init() {
  try {
    LoadSettings();
    ShowBonusBanksDialog();
    if (!IsInitialized()) {
      InitializePurchasing();
    }
  } catch (const std::exception& e) {
    log::Error("PurchaseManager.Init: {}", e.what());
  }
}

// Restores the rotating series and the subscription flag. Call it once per start: with a
// subscription it multiplies the current game speed, so a second call would turn 1.5 into 2.25.
void PurchaseManager::LoadSettings() {
  auto& store = _platform.store;
  const int32_t now = common::Epoch::Current();
  _specialOfferTimeEnd = store.GetInt(keys::SPECIAL_OFFER_TIMER, -1);
  const int32_t addedTime = store.GetInt(keys::SPECIAL_OFFER_ADDED_TIME, 0);
  _currentSpecialOffer = store.GetInt(keys::CURRENT_SPECIAL_OFFER, -1);
  // -1 means the series has never begun; the call moves it to offer 0 with a full period.
  if (_currentSpecialOffer == -1) {
    InitSpecialOfferTimer();
  }
  SetSpecialOfferIcon();
  CheckSpecialOffers();
  // An offer that ran out while the game was closed gets one short extension; the stored end stays, so a second
  // start after it has also passed moves the series on.
  if (addedTime != 1 && _specialOfferTimeEnd < now && _currentSpecialOffer >= 0) {
    // The longer end lives in memory alone. Once it passes, Update moves to the next offer; if the
    // game is closed earlier, the next start finds the old end and the flag at 1, and Update moves
    // on at its first run.
    _specialOfferTimeEnd = now + OFFER_EXTENSION_SECONDS;
    store.SetInt(keys::SPECIAL_OFFER_ADDED_TIME, 1);
    store.Flush();
  }
  const int32_t last = store.GetInt(keys::LAST_SPECIAL_OFFER, -1);
  // With no marker stored, the current offer gets a full period from now, replacing even the
  // extension granted above. The marker then becomes 3, so later starts skip this branch. A marker
  // from 0 to 2 has the same effect when it equals the current index.
  if (last == -1 || (last != SPECIAL_OFFER_COUNT && last == _currentSpecialOffer)) {
    _specialOfferTimeEnd = now + specialOfferDurationSec;
    store.SetInt(keys::SPECIAL_OFFER_TIMER, _specialOfferTimeEnd);
    store.SetInt(keys::SPECIAL_OFFER_ADDED_TIME, 0);
    store.SetInt(keys::LAST_SPECIAL_OFFER, SPECIAL_OFFER_COUNT);
    store.Flush();
  }
  _subscription = store.GetInt(keys::SUBSCRIPTION, 0) == 1;
  if (_subscription) {
    // Just the speed is applied again here; the capacities that ActivateSubscription raises are
    // not touched.
    _world.setGameSpeed(_world.gameSpeed() * subscriptionGameSpeed);
  }
}

// The flag is stored whether or not anything reacted to the signal, so a listener has to be
// connected before Init runs. After that the dialog is not raised again while the flag stays
// stored.
void PurchaseManager::ShowBonusBanksDialog() {
  if (ShowBonusBanks() && _platform.store.GetInt(keys::BONUS_BANKS_SHOWN, 0) != 1) {
    OnBonusBanksDialog.Emit();
    _platform.store.SetInt(keys::BONUS_BANKS_SHOWN, 1);
    _platform.store.Flush();
  }
}

void PurchaseManager::InitializePurchasing() {
  // This object is passed as the listener, so the result arrives through OnInitialized or
  // OnInitializeFailed rather than as a return value.
  _platform.purchaseStore.Initialize(_catalogue.StoreDefinitions(), *this);
}

bool PurchaseManager::IsInitialized() const {
  return _platform.purchaseStore.IsInitialized();
}

// Triggered offers start before OnInit is emitted, so its listeners find them already in place. As
// long as the store has not initialised, level-ups trigger no offer.
void PurchaseManager::OnInitialized() {
  log::Info("Store initialised");
  InitSpecialOffers();
  OnInit.Emit();
}

void PurchaseManager::OnInitializeFailed(std::string_view reason, std::string_view message) {
  if (message.empty()) {
    log::Info("OnInitializeFailed InitializationFailureReason:{}", reason);
  } else {
    log::Error("OnInitializeFailed InitializationFailureReason:{} {}", reason, message);
  }
}

void PurchaseManager::OnPurchaseFailed(std::string_view productId, std::string_view reason) {
  log::Info("OnPurchaseFailed PurchaseFailureReason:{} ({})", reason, productId);
}

void PurchaseManager::OnRestored(bool done) {
  log::Info("Restore answered: {}", done ? "done" : "not done");
  _collaborators.toasts.ShowMessage(std::string(TERM_RESTORED), services::ToastPosition::Bottom, RESTORED_SECONDS);
}

// Pays at most once per UTC day and does nothing without a subscription. With no date stored, the
// default reads as 1970, so the first check pays at once.
void PurchaseManager::CheckDailyReward() {
  if (!_subscription) {
    return;
  }
  auto& store = _platform.store;
  const CalendarDay stored =
      ReadRewardDay(store.GetString(keys::SUBSCRIPTION_DAY_REWARD_TIME, std::string(REWARD_DATE_NEVER)));
  const int32_t now = common::Epoch::Current();
  const CalendarDay today = UtcDay(now);
  // The year comparison covers the turn of the year: from 31 December 2024 (day 365) to 1 January
  // 2025 (day 0) the day number falls, yet the reward is due. Within one year the day numbers
  // decide, and equal ones mean it was already paid.
  if (!(stored.year < today.year || stored.dayOfYear < today.dayOfYear)) {
    return;
  }
  auto& builds = _world.buildController;
  builds.AddComponentToStorage(economy::ResourceManager::NAME_SIMPLE_COMPONENT, 10);
  builds.AddComponentToStorage(economy::ResourceManager::NAME_UNIQUE_COMPONENT, 5);
  builds.AddComponentToStorage(economy::ResourceManager::NAME_COMPLEX_COMPONENT, 3);
  builds.AddComponentToStorage(economy::ResourceManager::NAME_SUPER_COMPONENT, 1);
  OnDailyReward.Emit();
  // This text is read back by ReadRewardDay, so it must begin with year, month and day in that
  // order.
  store.SetString(keys::SUBSCRIPTION_DAY_REWARD_TIME, common::UtcDateTimeText(now));
  store.Flush();
}

// Builds that can still level up keep their own capacity; the others get the given one on their
// incoming resources.
void PurchaseManager::ApplyCapacities(int32_t capacity) {
  for (const auto& build : _world.buildController.Builds()) {
    if (build->CanLevelUp()) {
      continue;
    }
    for (const auto& resource : build->InResources()) {
      if (resource) {
        resource->SetCapacity(capacity);
      }
    }
  }
  // The catalogue's records are the pattern of every copy made later, so those copies follow the subscription too.
  for (const auto& resource : _world.resources.AllResources()) {
    resource->SetCapacity(capacity);
  }
}

// The early return keeps the relative changes from being applied twice. DeactivateSubscription
// undoes them with the same public settings, so those must not change while a subscription is
// active.
void PurchaseManager::ActivateSubscription() {
  if (_subscription) {
    return;
  }
  _world.setGameSpeed(_world.gameSpeed() * subscriptionGameSpeed);
  _world.peolpe.SetCapacity(_world.peolpe.Capacity() + subscriptionPeopleIncrease);
  _world.electricity.SetCapacity(_world.electricity.Capacity() + subscriptionElecticityIncrease);
  ApplyCapacities(subscriptionBuildsCapacity);
  // The flag has to be set before CheckDailyReward, which returns at once without it.
  _subscription = true;
  _platform.store.SetInt(keys::SUBSCRIPTION, 1);
  CheckDailyReward();
}

void PurchaseManager::DeactivateSubscription() {
  if (!_subscription) {
    return;
  }
  // Division and subtraction mirror the activation: a speed of 1 went to 1.5 and returns to 1, and
  // a capacity of 10 went to 15 and returns to 10.
  _world.setGameSpeed(_world.gameSpeed() / subscriptionGameSpeed);
  _world.peolpe.SetCapacity(_world.peolpe.Capacity() - subscriptionPeopleIncrease);
  _world.electricity.SetCapacity(_world.electricity.Capacity() - subscriptionElecticityIncrease);
  ApplyCapacities(baseBuildsCapacity);
  _subscription = false;
  _platform.store.SetInt(keys::SUBSCRIPTION, 0);
  _platform.store.Flush();
}

// Ends the subscription and resets the triggered offers, while the rotating series keeps its
// place. The reward date goes back to 1970, so a subscription activated in the new game pays its
// first reward immediately.
void PurchaseManager::NewGame() {
  DeactivateSubscription();
  ResetSpecialOffers();
  _platform.store.SetString(keys::SUBSCRIPTION_DAY_REWARD_TIME, REWARD_DATE_NEW_GAME);
  _platform.store.Flush();
}

// Steps to the next rotating offer and gives it a full period counted from now. The index may
// reach SPECIAL_OFFER_COUNT, the resting state in which Update no longer advances it. Clearing the
// added-time key lets the new offer have an extension of its own.
void PurchaseManager::InitSpecialOfferTimer() {
  _currentSpecialOffer += 1;
  _specialOfferTimeEnd = common::Epoch::Current() + specialOfferDurationSec;
  auto& store = _platform.store;
  store.SetInt(keys::SPECIAL_OFFER_TIMER, _specialOfferTimeEnd);
  store.SetInt(keys::CURRENT_SPECIAL_OFFER, _currentSpecialOffer);
  store.SetInt(keys::SPECIAL_OFFER_ADDED_TIME, 0);
  store.Flush();
  SetSpecialOfferIcon();
}

void PurchaseManager::SetSpecialOfferIcon() {
  const economy::GarageBuild* garage = _world.buildController.GetGarage();
  // This is a snapshot taken at the call. A garage that passes level 1 later does not change it
  // until this method runs again.
  _specialOfferButtonShown = _currentSpecialOffer != -1 && garage != nullptr && garage->Level() > 1;
  OnSpecialOfferIcon.Emit();
}

std::string PurchaseManager::SpecialOfferIcon() const {
  // The index can lie past the last page, either because the series has finished or because the
  // catalogue lists fewer pages than SPECIAL_OFFER_COUNT.
  if (_currentSpecialOffer < 0 || _currentSpecialOffer >= static_cast<int32_t>(_catalogue.rotatingOffers.size())) {
    return {};
  }
  return _catalogue.rotatingOffers[static_cast<std::size_t>(_currentSpecialOffer)].icon;
}

// Picks the offer for the button afresh from the Active flags. There is no break, so the last
// active one in catalogue order wins: with offers 0 and 2 active it is 2, and once 2 ends, 0 takes
// its place. The signal goes out even if nothing changed.
void PurchaseManager::CheckSpecialOffers() {
  _activeSpecialOffer = nullptr;
  for (SpecialOffer& offer : _specialOffers) {
    if (offer.Active) {
      _activeSpecialOffer = &offer;
    }
  }
  OnSpecialOffersChecked.Emit();
}

void PurchaseManager::InitSpecialOffers() {
  // The store may report success more than once; connecting again would make every level-up count
  // twice.
  if (_specialOffersStarted) {
    return;
  }
  _specialOffersStarted = true;
  _profileLevelUps = _world.profile.onLevelUpped.Connect([this](int32_t level) { OnProfileLevelUp(level); });
  _buildLevelUps =
      _world.buildController.BuildLevelUp.Connect([this](economy::Build& build) { OnBuildLevelUp(build); });
  const int32_t now = common::Epoch::Current();
  for (SpecialOffer& offer : _specialOffers) {
    // Zero means nothing is scheduled. This is the one place where a due time is acted on, so an
    // offer whose time comes during play waits for the next start. Clearing TimeShow first keeps a
    // later save from scheduling it again.
    if (offer.TimeShow != 0 && offer.TimeShow < now) {
      offer.TimeShow = 0;
      ActiveSpecialOffer(offer);
    }
  }
}

void PurchaseManager::OnProfileLevelUp(int32_t level) {
  for (SpecialOffer& offer : _specialOffers) {
    // The level must match exactly; an offer for level 5 does not react to a report of level 6.
    if (offer.definition.condition == SpecialOfferCondition::ProfileLevel && offer.definition.conditionLevel == level) {
      ActiveSpecialOffer(offer);
    }
  }
}

// Schedules offers and shows none. Both the type and the name must match, and the due time lies 24
// hours ahead, to be picked up by InitSpecialOffers at a later start.
void PurchaseManager::OnBuildLevelUp(economy::Build& build) {
  const auto* storage = dynamic_cast<const economy::UniversalStorageBuild*>(&build);
  if (storage == nullptr || build.Name() != UNIVERSAL_STORAGE) {
    return;
  }
  const int32_t due = common::Epoch::Current() + TIME_SHOW_DELAY_SECONDS;
  for (SpecialOffer& offer : _specialOffers) {
    if (offer.definition.condition == SpecialOfferCondition::BuildLevelRestart &&
        offer.definition.conditionLevel == storage->Level()) {
      offer.TimeShow = due;
    }
  }
}

void PurchaseManager::ActiveSpecialOffer(SpecialOffer& offer) {
  offer.Active = true;
  offer.TimeEnd = common::Epoch::Current() + offer.definition.lifeTime;
  // The signal comes before CheckSpecialOffers, so during it ActiveOffer() may still give the
  // previous offer. Listeners should use the one passed to them.
  OnSpecialOfferActivated.Emit(offer);
  CheckSpecialOffers();
}

// Purchase does not call this, so the code that sells a triggered offer has to. Another offer that
// is still active then moves onto the button.
void PurchaseManager::EndSpecialOffer(SpecialOffer& offer) {
  offer.Active = false;
  CheckSpecialOffers();
}

void PurchaseManager::ResetSpecialOffers() {
  for (SpecialOffer& offer : _specialOffers) {
    offer.Reset();
  }
  CheckSpecialOffers();
}

// Everything is reset first, so an offer without a stored record starts clean. Records are matched
// by name, which lets the catalogue's order change between sessions; a record whose name is
// unknown is ignored.
void PurchaseManager::LoadSpecialOffers() {
  for (SpecialOffer& offer : _specialOffers) {
    offer.Reset();
  }
  const std::string text = _platform.store.GetString(keys::SPECIAL_OFFERS, "");
  if (!text.empty()) {
    auto parsed = json::Parse(text, keys::SPECIAL_OFFERS);
    if (!parsed || !parsed->is_array()) {
      log::Warn("Stored special_offers is not a list; the offers start afresh");
    } else {
      for (const auto& record : *parsed) {
        if (!record.is_object()) {
          continue;
        }
        auto name = json::GetString(record, "name");
        if (!name) {
          continue;
        }
        for (SpecialOffer& offer : _specialOffers) {
          if (offer.definition.name != *name) {
            continue;
          }
          // A missing or mistyped member falls back to its idle value instead of discarding the
          // whole record.
          offer.Active = json::GetBool(record, "Active").value_or(false);
          offer.AddedTime = json::GetBool(record, "AddedTime").value_or(false);
          offer.TimeEnd = json::GetInt(record, "TimeEnd").value_or(0);
          offer.TimeShow = json::GetInt(record, "TimeShow").value_or(0);
        }
      }
    }
  }
  CheckSpecialOffers();
}

// The member names must stay the same as those LoadSpecialOffers reads, or stored progress is
// lost.
std::string PurchaseManager::SpecialOffersText() const {
  json::Json list = json::Json::array();
  for (const SpecialOffer& offer : _specialOffers) {
    json::Json record = json::Json::object();
    record["Active"] = offer.Active;
    record["TimeEnd"] = offer.TimeEnd;
    record["TimeShow"] = offer.TimeShow;
    record["AddedTime"] = offer.AddedTime;
    record["name"] = offer.definition.name;
    list.push_back(std::move(record));
  }
  return json::Dump(list);
}

// The methods that change the triggered offers do not save them, so the caller decides when this
// runs. An unset disableSave counts as permission to save.
void PurchaseManager::SaveSpecialOffers() {
  if (_world.disableSave && _world.disableSave()) {
    return;
  }
  _platform.store.SetString(keys::SPECIAL_OFFERS, SpecialOffersText());
  _platform.store.Flush();
}

void PurchaseManager::Update(float /*deltaTime*/) {
  const int32_t now = common::Epoch::Current();
  // The new period starts from now, not from the old end, so with a positive duration one step
  // ends the loop: ten days away still advance the series by a single offer. The upper bound stops
  // it at 3 even if the duration were negative.
  while (_currentSpecialOffer >= 0 && _currentSpecialOffer < SPECIAL_OFFER_COUNT && _specialOfferTimeEnd < now) {
    InitSpecialOfferTimer();
  }
  // Just the offer on the button is timed. Its first expiry grants 600 more seconds and sets
  // AddedTime; the second switches it off. Another active offer that is overdue gets its turn once
  // it has become the current one.
  if (_activeSpecialOffer != nullptr && _activeSpecialOffer->TimeEnd < now) {
    if (_activeSpecialOffer->AddedTime) {
      _activeSpecialOffer->Active = false;
    } else {
      _activeSpecialOffer->AddedTime = true;
      _activeSpecialOffer->TimeEnd = now + OFFER_EXTENSION_SECONDS;
    }
    CheckSpecialOffers();
  }
}

// The kind is looked up before the request and captured, so the answer reaches the right handler.
// A product the catalogue lacks is treated as an ordinary one. The manager must still exist when
// the store answers, since the callbacks capture it.
void PurchaseManager::Purchase(std::string_view productId, const std::function<void(bool done)>& onEnd) {
  const Product* product = _catalogue.Find(productId);
  const bool subscription = product != nullptr && product->kind == platform::ProductKind::Subscription;
  // The id is copied into a string because the caller's view may be gone by the time the store
  // answers. The handler runs first, then onEnd, then the signal, so both find the goods already
  // granted.
  auto ended = [this, onEnd, id = std::string(productId)](bool done) {
    if (onEnd) {
      onEnd(done);
    }
    OnPurchaseEnded.Emit(id, done);
  };
  _platform.purchaseStore.Purchase(
      productId,
      [this, subscription, ended](const platform::StoreProduct& bought) {
        if (subscription) {
          OnPurchaseSubscriptionComplete(bought);
        } else {
          OnPurchaseComplete(bought);
        }
        ended(true);
      },
      [this, subscription, ended](const platform::StoreProduct& failed, std::string_view reason) {
        if (subscription) {
          OnPurchaseSubscriptionError(failed, reason);
        } else {
          OnPurchaseError(failed, reason);
        }
        ended(false);
      });
}

namespace {

std::optional<services::ProductPrice> PriceOf(const platform::StoreProduct& product) {
  // One filled field is enough for a price to be reported; it is left out when both are empty.
  if (product.currencyCode.empty() && product.localizedPrice.empty()) {
    return std::nullopt;
  }
  return services::ProductPrice{product.currencyCode, product.localizedPrice};
}

}  // namespace

void PurchaseManager::OnPurchaseComplete(const platform::StoreProduct& product) {
  // The grant comes before the analytics report because the bonus depends on HasPurchase().
  // Reporting first could cost the buyer the bonus on this very purchase.
  PurchaseCompleted(product);
  _collaborators.analytics.ShopBuy(product.id, product.transactionId, PriceOf(product));
  if (const std::string_view notice = PurchaseNoticeTerm(); !notice.empty()) {
    _collaborators.toasts.ShowTerm(notice, services::ToastPosition::Center, NOTICE_SECONDS);
  }
}

void PurchaseManager::OnPurchaseSubscriptionComplete(const platform::StoreProduct& product) {
  ActivateSubscription();
  _collaborators.analytics.ShopBuy(product.id, "", PriceOf(product));
  if (const std::string_view notice = PurchaseNoticeTerm(); !notice.empty()) {
    _collaborators.toasts.ShowTerm(notice, services::ToastPosition::Center, NOTICE_SECONDS);
  }
}

void PurchaseManager::OnPurchaseError(const platform::StoreProduct& product, std::string_view reason) {
  log::Info("Purchase Error{}", reason);
  _collaborators.analytics.ShopBuyError(product.id, reason);
}

void PurchaseManager::OnPurchaseSubscriptionError(const platform::StoreProduct& product, std::string_view reason) {
  json::Json record = json::Json::object();
  record["id"] = product.id;
  record["title"] = product.title;
  record["localizedPrice"] = product.localizedPrice;
  log::Info("Purchase Error {} {}", reason, json::Dump(record));
  _collaborators.analytics.ShopBuyError(product.id, reason);
}

// This handler and the next give a fixed amount, whatever product they are passed.
void PurchaseManager::OnPurchaseTestComplete(const platform::StoreProduct& /*product*/) {
  AddSimpleComponentToStorage(10);
}

void PurchaseManager::OnPurchaseSimple50Complete(const platform::StoreProduct& /*product*/) {
  AddSimpleComponentToStorage(50);
}

// Changes the storage's own record directly. Without a storage, or without that resource in it,
// nothing is added and nothing is logged.
void PurchaseManager::AddSimpleComponentToStorage(int32_t count) {
  economy::StorageBuild* storage = _world.buildController.GetStorage();
  if (storage == nullptr) {
    return;
  }
  if (economy::Resource* simple = storage->GetResource(economy::ResourceManager::NAME_SIMPLE_COMPONENT)) {
    simple->SetCount(simple->Count() + count);
  }
}

void PurchaseManager::PurchaseCompleted(const platform::StoreProduct& product) {
  using economy::ResourceType;
  auto& routes = _world.routeController;
  const std::string_view id = product.id;
  // A vehicle of a cargo type is the catalogue's one-colonist vehicle of that type. The shipped all-cargo vehicle
  // needs two colonists, and a paid purchase must not grant nothing: then the type's first vehicle is given.
  auto vehicle = [&routes](ResourceType type, int32_t tier) {
    // Success is judged by the growth of the owned list: 4 before and 5 after means the vehicle
    // arrived, while 4 and 4 leads to the fallback. If the catalogue has no vehicle of the type at
    // all, nothing is granted.
    const std::size_t before = routes.GetHarvests().size();
    routes.AddHarvest(type, tier);
    if (routes.GetHarvests().size() > before) {
      return;
    }
    for (const auto& record : routes.AllHarvests()) {
      if (record->Type() == type) {
        log::Warn("No one-colonist vehicle of type {}; {} is granted instead", static_cast<int>(type), record->Name());
        routes.AddHarvest(record->Name(), tier);
        return;
      }
    }
  };
  // Each of the three types falls back on its own, so one missing one-colonist vehicle does not
  // affect the other two.
  auto trio = [&vehicle](int32_t tier) {
    vehicle(ResourceType::LIQUID, tier);
    vehicle(ResourceType::LOOSE, tier);
    vehicle(ResourceType::SOLID, tier);
  };
  // Vehicles are fixed here by product id, while amounts come from the catalogue. Packages may
  // carry the bonus, the special offers do not, and the single vehicles pay no catalogue payouts
  // at all. A new product that grants a vehicle needs its own branch, otherwise it ends in the
  // last one and pays its payouts alone.
  if (id == kProductIDLiquidAutoTier1) {
    routes.AddHarvest("LiquidAuto", 1);
  } else if (id == kProductIDPackage4) {
    trio(1);
    AddPayouts(id, true);
  } else if (id == kProductIDPackage5) {
    vehicle(ResourceType::ALL, 1);
    AddPayouts(id, true);
  } else if (id == kProductIDPackage6) {
    trio(2);
    AddPayouts(id, true);
  } else if (id == kProductIDHarvestAllTier1) {
    vehicle(ResourceType::ALL, 1);
  } else if (id == kProductIDHarvestAllTier2) {
    vehicle(ResourceType::ALL, 2);
  } else if (id == kProductIDHarvestAllTier3) {
    vehicle(ResourceType::ALL, 3);
  } else if (id == kProductIDSpecialOffer2) {
    trio(1);
    AddPayouts(id, false);
  } else if (id == kProductIDSpecialOffer3) {
    vehicle(ResourceType::ALL, 1);
    AddPayouts(id, false);
  } else if (id == kProductIDSpecialOffer4) {
    routes.AddHarvest("LiquidAuto", 1);
    AddPayouts(id, false);
  } else {
    AddPayouts(id, true);
  }
}

void PurchaseManager::AddPayouts(std::string_view productId, bool addBonus) {
  const Product* product = _catalogue.Find(productId);
  if (product == nullptr) {
    log::Warn("Purchase of {}, which the product catalogue lacks: nothing to pay", productId);
    return;
  }
  // The bonus is decided once for the whole product: paying its first payout must not change it for the rest.
  const bool bonus = addBonus && ShowBonusBanks();
  for (const Payout& payout : product->payouts) {
    AddPayout(payout, productId, bonus);
  }
}

void PurchaseManager::AddPayout(const Payout& payout, std::string_view productId, bool addBonus) {
  // The fraction is dropped, so 2.9 pays 2.
  const auto quantity = static_cast<int32_t>(payout.quantity);
  const std::string& subtype = payout.subtype;
  auto& builds = _world.buildController;
  if (subtype == "Simple") {
    builds.AddComponentToStorage(economy::ResourceManager::NAME_SIMPLE_COMPONENT, quantity);
  } else if (subtype == "Complex") {
    builds.AddComponentToStorage(economy::ResourceManager::NAME_COMPLEX_COMPONENT, quantity);
  } else if (subtype == "Unique") {
    builds.AddComponentToStorage(economy::ResourceManager::NAME_UNIQUE_COMPONENT, quantity);
  } else if (subtype == "Super") {
    builds.AddComponentToStorage(economy::ResourceManager::NAME_SUPER_COMPONENT, quantity);
  } else if (subtype == "Banks") {
    // Banks are the one subtype that can carry the bonus. It is worked out on the authored
    // quantity and then cut to a whole number: 25 × 1.3 = 32.5 pays 32. A subtype outside these
    // five pays nothing without a message, so a new one needs a branch here.
    const int32_t before = _world.banks.Count();
    _collaborators.analytics.GetHard("store", productId, _world.profile.Level(), quantity, before);
    const int32_t paid =
        addBonus && ShowBonusBanks() ? static_cast<int32_t>(std::trunc(payout.quantity * BONUS_FACTOR)) : quantity;
    _world.banks.SetCount(before + paid);
  }
}

void PurchaseManager::Restore() {
  _platform.purchaseStore.Restore();
}

// Empty both before the store is ready and when it does not know the product.
std::string PurchaseManager::GetProductNameById(std::string_view id) const {
  const platform::StoreProduct* product = GetProductById(id);
  return product != nullptr ? product->title : std::string();
}

const platform::StoreProduct* PurchaseManager::GetProductById(std::string_view id) const {
  if (!IsInitialized()) {
    return nullptr;
  }
  return _platform.purchaseStore.GetProduct(id);
}

// Prices are kept under a prefix plus the product id, so the last known one can be read without
// the store. This class does not fill them in itself; the caller has to save them.
void PurchaseManager::SaveProductPrice(std::string_view id, std::string_view price) {
  const std::string key = std::string(keys::PRICE_PREFIX) + std::string(id);
  _platform.store.SetString(key, price);
  _platform.store.Flush();
}

std::string PurchaseManager::GetProductPrice(std::string_view id) const {
  return _platform.store.GetString(std::string(keys::PRICE_PREFIX) + std::string(id), "");
}

bool PurchaseManager::ShowBonusBanks() const {
  // Both the dialog and the payouts ask this question. On day 2 it is false, from day 3 it is
  // true, and a recorded purchase makes it false again.
  return _collaborators.analytics.CurElapsedDays() >= BONUS_DAYS && !_collaborators.analytics.HasPurchase();
}

}  // namespace quorvale::monetisation
