/*
 * Holds the state behind the shop window, its offer pages and the dialogs beside it, and takes
 * payments in Banks. The constructor needs only the balance, alerts, analytics and sounds; Wire
 * brings in the rest, and most methods return early while _wiring is empty. Pages open through
 * OpenWindow, with player input switched off until Hide turns it on again, so the input flag
 * doubles as the sign that another page may open. Store purchases answer through a callback that
 * sets _hideAtEndOfFrame, and the next Update closes the page. Update also recounts the timers
 * once a second and moves the Banks counter.
 */
#include "monetisation/shop_view.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "base/log.h"
#include "common/epoch.h"
#include "common/stored_keys.h"
#include "common/utils.h"
#include "economy/build_controller.h"
#include "economy/global_resource.h"
#include "economy/storage_build.h"
#include "monetisation/purchase_manager.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/preference_store.h"
#include "progression/profile.h"
#include "roads/input_controller.h"
#include "routes/resource_selection_screen.h"
#include "services/analytics.h"
#include "services/sounds.h"
#include "shell/alert_manager.h"
#include "shell/window_manager.h"

namespace quorvale::monetisation {

namespace {

constexpr float BANKS_COUNT_SECONDS = 1.5F;
constexpr std::string_view TERM_WATCH_AD = "Colonists/WatchAd";

}  // namespace

// The hours come from plain division and so may pass 24, while minutes and seconds are reduced
// modulo 60: 93784 seconds gives 26:03:04. Zero still gives 0:00:00; only negative input gives an
// empty text.
std::string OfferCountdown(int32_t secondsLeft) {
  if (secondsLeft < 0) {
    return {};
  }
  return fmt::format("{}:{:02}:{:02}", secondsLeft / 3600, secondsLeft / 60 % 60, secondsLeft % 60);
}

// Minutes are not wrapped at 60, so 65 seconds gives 1:05 and 3600 gives 60:00. Negative input
// gives an empty text, which the display methods read as no timer.
std::string ButtonCountdown(int32_t secondsLeft) {
  if (secondsLeft < 0) {
    return {};
  }
  return fmt::format("{}:{:02}", secondsLeft / 60, secondsLeft % 60);
}

ShopAdItem::ShopAdItem(platform::PreferenceStore& store, const platform::Localization& localization,
                       economy::BuildController& builds, services::RewardedAds& ads)
    : _store(store), _localization(localization), _builds(builds), _ads(ads) {
  // _time is the moment the wait ends, kept in the preference store so that it outlasts the
  // session. A missing entry reads as 0, meaning no wait is pending.
  _time = _store.GetInt(keys::SHOP_AD_SIMPLE_COMPONENT_TIME, 0);
  Refresh();
}

// Derives the button's state and text from _time alone, so it can be called at any moment. The
// comparison is strict: the advert is available again in the very second the wait ends.
void ShopAdItem::Refresh() {
  if (_time > common::Epoch::Current()) {
    _enabled = false;
    _text = common::Utils::GetStringTime(_time, _localization);
  } else {
    _enabled = true;
    _text = _localization.Get(TERM_WATCH_AD);
  }
}

void ShopAdItem::Press() {
  if (!_enabled) {
    return;
  }
  // Reward and wait both belong to the callback, so an advert that never calls back leaves the
  // item enabled. The new end time is stored and flushed at once, otherwise a restart could forget
  // the wait; Refresh then disables the button without waiting for the next timer tick.
  _ads.ShowAd(PLACEMENT, [this] {
    _builds.AddComponentToStorage("SimpleComponent", REWARD);
    _time = common::Epoch::Current() + WAIT_SECONDS;
    _store.SetInt(keys::SHOP_AD_SIMPLE_COMPONENT_TIME, _time);
    _store.Flush();
    Refresh();
  });
}

ShopView::ShopView(Early early) : _early(early), _banksShown(static_cast<float>(early.banks.Count())) {
  // With the shop closed the counter jumps to the new balance. With it open, counting starts from
  // the number on display rather than the previous balance, so a second change in mid-count
  // continues smoothly. A negative _banksAnimation means that no count is running, and only a rise
  // above the displayed number restarts the burst.
  _banksChanged = _early.banks.OnChanged.Connect([this](int) {
    const auto count = static_cast<float>(_early.banks.Count());
    if (!IsActive()) {
      _banksShown = count;
      _banksAnimation = -1;
      return;
    }
    if (count > _banksShown) {
      _banksBurstAge = 0;
    }
    _banksFrom = _banksShown;
    _banksAnimation = 0;
  });
}

ShopView::~ShopView() = default;

void ShopView::Wire(Wiring wiring) {
  _wiring.emplace(std::move(wiring));
  _adItem = std::make_unique<ShopAdItem>(_wiring->store, _wiring->localization, _wiring->builds, _wiring->ads);
  PurchaseManager& purchases = _wiring->purchases;
  // The offer is stored before the window is opened because Show reads _specialOffer to choose
  // between this offer and the rotating one.
  _connections.push_back(purchases.OnSpecialOfferActivated.Connect([this](SpecialOffer& offer) {
    SetSpecialOffer(&offer);
    _wiring->windows.Open(*this);
  }));
  _connections.push_back(purchases.OnDailyReward.Connect([this] { ShowDailyReward(); }));
  _connections.push_back(purchases.OnBonusBanksDialog.Connect([this] { ShowBonusBanks(); }));
  _connections.push_back(purchases.OnSpecialOffersChecked.Connect([this] { RefreshTimers(); }));
  _connections.push_back(purchases.OnSpecialOfferIcon.Connect([this] { RefreshTimers(); }));
  _updater = _wiring->frameLoop.AddUpdater([this](float deltaTime) { Update(deltaTime); });
}

// The handlers use _wiring without checking it, so they are disconnected before it is emptied.
// _banksChanged stays connected, since it depends only on the early services, and the counter
// keeps following the balance.
void ShopView::Unwire() {
  _connections.clear();
  _updater.Disconnect();
  _adItem.reset();
  _wiring.reset();
  _page = Page::Closed;
}

int32_t ShopView::Banks() const {
  return _early.banks.Count();
}

// Takes the whole amount or nothing. A count of zero or less succeeds without touching the
// balance. With 20 held and 64 asked, the balance stays at 20, the alert appears and the result is
// a refusal with a shortfall of 44.
services::Payment ShopView::RemoveBanks(int32_t count) {
  if (count <= 0) {
    return {true, 0};
  }
  const int32_t held = _early.banks.Count();
  if (held < count) {
    log::Info("Not enough Banks: {} asked, {} held", count, held);
    // The alert may be answered much later, hence the new check of _wiring. ShowShop refuses while
    // input is off or the vehicle choice is active, so both obstacles are cleared first. It
    // receives the full price, not the shortfall.
    _early.alerts.ShowAlert("Confirmation", "NotEnoughBanks", "AlertDialogOkShop", [this, count] {
      if (!_wiring) {
        return;
      }
      SetInput(true);
      if (_wiring->vehicleChoice != nullptr && _wiring->vehicleChoice->IsActive()) {
        _wiring->vehicleChoice->Close();
      }
      if (_wiring->closeColonists) {
        _wiring->closeColonists();
      }
      ShowShop(SOURCE_POPUP, count);
    });
    return {false, count - held};
  }
  _early.banks.SetCount(held - count);
  return {true, 0};
}

void ShopView::SetInput(bool enabled) {
  if (_wiring) {
    _wiring->input.SetEnabled(enabled);
  }
}

// Callers set _rotatingIndex and _specialOfferView first, because RefreshTimers uses the page and
// the triggered offer to fill the countdown at once instead of up to a second later. The counter
// starts at the true balance with no count running.
void ShopView::OpenWindow(Page page) {
  _page = page;
  _elapsed = 0;
  _banksShown = static_cast<float>(_early.banks.Count());
  _banksAnimation = -1;
  RefreshTimers();
}

void ShopView::ShowShop(std::string_view source, int32_t needBanks) {
  if (!_wiring) {
    log::Info("The shop is not ready yet; {} asked for it", source);
    return;
  }
  // Input that is already off means another page or dialog holds the screen, so the request is
  // dropped, not queued.
  if (!_wiring->input.Enabled() || (_wiring->vehicleChoice != nullptr && _wiring->vehicleChoice->IsActive())) {
    return;
  }
  // Other views are closed before input is switched off: a view that turns input on as it hides,
  // as Hide does here, would otherwise undo the lock.
  _wiring->windows.CloseOtherViews();
  SetInput(false);
  _rotatingIndex = -1;
  _specialOfferView = nullptr;
  OpenWindow(Page::Main);
  CheckBonusBanks();
  _early.analytics.OpenShop(source, _wiring->profile.Level(), _early.banks.Count(), needBanks);
}

void ShopView::Show() {
  shell::Window::Show();
  // Both overloads called below return at once while input is off, so it has to be enabled first.
  SetInput(true);
  if (_specialOffer != nullptr) {
    ShowSpecialOffer(*_specialOffer, true);
  } else {
    ShowSpecialOffer(true);
  }
}

void ShopView::Hide() {
  // The shop can also be opened directly by ShowShop or an offer button, without being the window
  // manager's current window. The base Hide runs only when it is the current one, and after the
  // reset, so whatever follows from it finds the page closed.
  const bool wasQueued = _wiring && _wiring->windows.Current() == this;
  _page = Page::Closed;
  _moreShown = false;
  _loading = false;
  _specialOffer = nullptr;
  _specialOfferView = nullptr;
  _rotatingIndex = -1;
  _hideAtEndOfFrame = false;
  SetInput(true);
  if (wasQueued) {
    shell::Window::Hide();
  }
}

// Checks the index before changing anything, so a bad one leaves input and page as they were. It
// neither tests the input flag nor closes other views; the overload without an index does both
// before calling it.
void ShopView::ShowSpecialOffer(int32_t index, bool fromLevelUp) {
  if (!_wiring) {
    return;
  }
  const auto& rotating = _wiring->purchases.Catalogue().rotatingOffers;
  if (index < 0 || index >= static_cast<int32_t>(rotating.size())) {
    return;
  }
  SetInput(false);
  _fromLevelUp = fromLevelUp;
  _rotatingIndex = index;
  _specialOfferView = nullptr;
  OpenWindow(Page::Rotating);
  const std::string& product = rotating[static_cast<std::size_t>(index)].product;
  _early.analytics.Offer(index, product, fromLevelUp ? "LevelUp" : "Store", "show", -1);
}

void ShopView::ShowSpecialOffer(bool fromLevelUp) {
  if (!_wiring || !_wiring->input.Enabled()) {
    return;
  }
  _wiring->windows.CloseOtherViews();
  ShowSpecialOffer(_wiring->purchases.CurrentSpecialOffer(), fromLevelUp);
}

void ShopView::ShowCarsSpecialOffer() {
  if (!_wiring) {
    return;
  }
  const auto count = static_cast<int32_t>(_wiring->purchases.Catalogue().rotatingOffers.size());
  // The last rotating offer is the one shown. An empty catalogue gives index -1, which the range
  // check turns away.
  ShowSpecialOffer(count - 1, false);
}

// Shows a triggered offer, which has no place in the rotating list: _rotatingIndex is cleared and
// the report carries -1 as its index. The offer is kept by pointer, so it must outlive the page.
void ShopView::ShowSpecialOffer(SpecialOffer& offer, bool fromLevelUp) {
  if (!_wiring || !_wiring->input.Enabled()) {
    return;
  }
  _wiring->windows.CloseOtherViews();
  SetInput(false);
  _fromLevelUp = fromLevelUp;
  _rotatingIndex = -1;
  _specialOfferView = &offer;
  OpenWindow(Page::Triggered);
  _early.analytics.Offer(-1, offer.definition.product, fromLevelUp ? "LevelUp" : "Store", "show", -1);
}

void ShopView::ShowMore() {
  _moreShown = true;
  if (_wiring) {
    _early.analytics.OpenShopFull(_wiring->profile.Level(), _early.banks.Count());
  }
}

// The price in Banks of one pack of COMPONENTS_BOUGHT pieces, not of a single piece.
int32_t ShopView::ComponentPrice(std::string_view name) {
  if (name == "SimpleComponent") {
    return 8;
  }
  if (name == "UniqueComponent") {
    return 16;
  }
  if (name == "ComplexComponent") {
    return 32;
  }
  if (name == "SuperComponent") {
    return 64;
  }
  return 0;
}

bool ShopView::BuyComponents(std::string_view name) {
  _early.sounds.Play(services::SoundId::Click);
  const int32_t price = ComponentPrice(name);
  // The wiring is tested before paying, so no Banks are taken when there is no storage controller
  // to deliver to. With 50 held, a ComplexComponent pack costs 32 and the report below gives the
  // remaining 18 as the balance.
  if (!_wiring || !RemoveBanks(price)) {
    return false;
  }
  _wiring->builds.AddComponentToStorage(name, COMPONENTS_BOUGHT);
  _early.analytics.SpendHardComponents("components", name, _wiring->profile.Level(), price, _early.banks.Count());
  return true;
}

bool ShopView::StoreReady() const {
  return _wiring && _wiring->purchases.IsInitialized();
}

void ShopView::Buy(std::string_view productId) {
  if (!_wiring || _loading) {
    return;
  }
  if (!StoreReady()) {
    log::Info("Purchase of {} not offered: the store is unavailable", productId);
    return;
  }
  _loading = true;
  // Page and offer are captured at the press, because Hide clears both members and may run before
  // the store answers. OnBuyComplete runs for a failed purchase too, which removes the loading
  // state; only a successful one ends the offer and closes the page.
  const Page page = _page;
  SpecialOffer* triggered = _specialOfferView;
  _wiring->purchases.Purchase(productId, [this, page, triggered](bool done) {
    OnBuyComplete();
    if (!done) {
      return;
    }
    if (page == Page::Rotating) {
      OnBuySpecialOffer();
    } else if (page == Page::Triggered && triggered != nullptr) {
      _wiring->purchases.EndSpecialOffer(*triggered);
      _hideAtEndOfFrame = true;
    }
  });
}

void ShopView::BuyShownOffer() {
  const std::string product = ShownOfferProduct();
  if (!product.empty()) {
    Buy(product);
  }
}

std::string ShopView::ShownOfferProduct() const {
  if (!_wiring) {
    return {};
  }
  if (_page == Page::Triggered && _specialOfferView != nullptr) {
    return _specialOfferView->definition.product;
  }
  const auto& rotating = _wiring->purchases.Catalogue().rotatingOffers;
  if (_page == Page::Rotating && _rotatingIndex >= 0 && _rotatingIndex < static_cast<int32_t>(rotating.size())) {
    return rotating[static_cast<std::size_t>(_rotatingIndex)].product;
  }
  return {};
}

void ShopView::OnBuyComplete() {
  _loading = false;
  CheckBonusBanks();
}

void ShopView::OnBuySpecialOffer() {
  PurchaseManager& purchases = _wiring->purchases;
  const int32_t now = common::Epoch::Current();
  // Milliseconds between now and the offer's end, or 0 when the stored flag is 1; 90 seconds gives
  // 90000. The 64-bit type matters, since a 32-bit product would overflow beyond about 24 days. It
  // is worked out and reported before the timer is initialised again, so it describes the offer
  // just bought.
  const int64_t timer = _wiring->store.GetInt(keys::SPECIAL_OFFER_ADDED_TIME, 0) == 1
                            ? 0
                            : std::abs(static_cast<int64_t>(now) - purchases.SpecialOfferTimeEnd()) * 1000;
  _early.analytics.Offer(_rotatingIndex, ShownOfferProduct(), _fromLevelUp ? "LevelUp" : "Store", "purch", timer);
  purchases.InitSpecialOfferTimer();
  _hideAtEndOfFrame = true;
}

void ShopView::CheckBonusBanks() {
  _bonusBadges = _wiring && _wiring->purchases.ShowBonusBanks();
}

// The pointers lead into the catalogue's own list, so they are valid only as long as that list is
// unchanged.
std::vector<const Product*> ShopView::Products(ShopPage page) const {
  std::vector<const Product*> products;
  if (!_wiring) {
    return products;
  }
  for (const Product& product : _wiring->purchases.Catalogue().products) {
    if (product.page == page) {
      products.push_back(&product);
    }
  }
  return products;
}

std::string ShopView::PriceText(std::string_view productId) {
  if (!_wiring) {
    return {};
  }
  PurchaseManager& purchases = _wiring->purchases;
  if (const platform::StoreProduct* product = purchases.GetProductById(productId)) {
    // Writes only when the price differs from the cached one, so repeated calls for the same label
    // do not store it again.
    if (purchases.GetProductPrice(productId) != product->localizedPrice) {
      purchases.SaveProductPrice(productId, product->localizedPrice);
    }
    return product->localizedPrice;
  }
  return purchases.GetProductPrice(productId);
}

std::string ShopView::ProductTitle(std::string_view productId) const {
  if (!_wiring) {
    return std::string(productId);
  }
  const Product* product = _wiring->purchases.Catalogue().Find(productId);
  return product != nullptr ? _wiring->localization.Get(product->title) : std::string(productId);
}

int32_t ShopView::ComponentCount(std::string_view name) const {
  if (!_wiring) {
    return 0;
  }
  economy::StorageBuild* storage = _wiring->builds.GetStorage();
  const economy::Resource* resource = storage != nullptr ? storage->GetResource(name) : nullptr;
  return resource != nullptr ? resource->Count() : 0;
}

bool ShopView::OfferButtonShown() const {
  // An index at or past SPECIAL_OFFER_COUNT stands for no current offer, so the button stays
  // hidden even if the manager would show it.
  return _wiring && _wiring->purchases.SpecialOfferButtonShown() &&
         _wiring->purchases.CurrentSpecialOffer() < PurchaseManager::SPECIAL_OFFER_COUNT;
}

std::string ShopView::OfferButtonIcon() const {
  return _wiring ? _wiring->purchases.SpecialOfferIcon() : std::string();
}

void ShopView::TapOfferButton() {
  if (OfferButtonShown()) {
    ShowSpecialOffer(false);
  }
}

bool ShopView::TriggeredButtonShown() const {
  return _wiring && _wiring->purchases.ActiveOffer() != nullptr;
}

std::string ShopView::TriggeredButtonIcon() const {
  const SpecialOffer* offer = _wiring ? _wiring->purchases.ActiveOffer() : nullptr;
  return offer != nullptr ? offer->definition.icon : std::string();
}

void ShopView::TapTriggeredButton() {
  if (SpecialOffer* offer = _wiring ? _wiring->purchases.ActiveOffer() : nullptr) {
    ShowSpecialOffer(*offer, false);
  }
}

void ShopView::ShowBonusBanks() {
  _bonusBanksShown = true;
  SetInput(false);
}

void ShopView::CloseBonusBanks(bool openShop) {
  // Without this guard a stray close would switch input on while another page holds it off. Input
  // is restored before ShowShop, which would otherwise refuse to open.
  if (!_bonusBanksShown) {
    return;
  }
  _bonusBanksShown = false;
  SetInput(true);
  if (openShop) {
    ShowShop(SOURCE_BONUS_BANKS);
  }
}

void ShopView::ShowDailyReward() {
  _dailyRewardShown = true;
  SetInput(false);
}

void ShopView::CloseDailyReward() {
  // As with the bonus dialog, closing a view that is not shown must not release input held by
  // another page.
  if (!_dailyRewardShown) {
    return;
  }
  _dailyRewardShown = false;
  SetInput(true);
}

void ShopView::RefreshTimers() {
  if (!_wiring) {
    return;
  }
  const int32_t now = common::Epoch::Current();
  PurchaseManager& purchases = _wiring->purchases;
  // Each offer page counts down to its own end time, and other pages have no offer timer. Once the
  // end has passed, the last text stays in place rather than being replaced.
  if (_page == Page::Rotating && purchases.CurrentSpecialOffer() < PurchaseManager::SPECIAL_OFFER_COUNT) {
    if (const int32_t left = purchases.SpecialOfferTimeEnd() - now; left >= 0) {
      _offerTimer = OfferCountdown(left);
    }
  } else if (_page == Page::Triggered && _specialOfferView != nullptr) {
    if (const int32_t left = _specialOfferView->TimeEnd - now; left >= 0) {
      _offerTimer = OfferCountdown(left);
    }
  } else {
    _offerTimer.clear();
  }
  const int32_t rotatingLeft = purchases.SpecialOfferTimeEnd() - now;
  // The limit is exclusive: 900 seconds left shows nothing, 899 shows 14:59. These button texts
  // are refreshed whatever page is open, even with the shop closed.
  _offerButtonTimer = OfferButtonShown() && rotatingLeft >= 0 && rotatingLeft < BUTTON_COUNTDOWN_SECONDS
                          ? ButtonCountdown(rotatingLeft)
                          : std::string();
  const SpecialOffer* active = purchases.ActiveOffer();
  const int32_t triggeredLeft = active != nullptr ? active->TimeEnd - now : -1;
  _triggeredButtonTimer =
      triggeredLeft >= 0 && triggeredLeft < BUTTON_COUNTDOWN_SECONDS ? ButtonCountdown(triggeredLeft) : std::string();
  if (_adItem) {
    _adItem->Refresh();
  }
}

void ShopView::Update(float deltaTime) {
  // Closing waits for this point so that the purchase callback can finish with the page's state
  // still intact.
  if (_hideAtEndOfFrame) {
    Hide();
  }
  _elapsed += deltaTime;
  if (_elapsed >= 1.0F) {
    _elapsed = 0;
    RefreshTimers();
  }
  if (_banksAnimation >= 0) {
    _banksAnimation += deltaTime;
    // The balance is read anew each frame, so the count ends on the current value. From 40 to 100,
    // half of the 1.5 seconds gives t = 0.5 and shows 70; capping t at 1 prevents overshooting
    // after a long frame.
    const float target = static_cast<float>(_early.banks.Count());
    const float t = std::min(_banksAnimation / BANKS_COUNT_SECONDS, 1.0F);
    _banksShown = _banksFrom + (target - _banksFrom) * t;
    if (t >= 1.0F) {
      _banksAnimation = -1;
    }
  }
  if (_banksBurstAge >= 0) {
    _banksBurstAge += deltaTime;
  }
}

}  // namespace quorvale::monetisation
