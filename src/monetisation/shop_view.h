#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "monetisation/product_catalogue.h"
#include "services/hard_currency.h"
#include "services/shop_window.h"
#include "shell/window.h"

namespace quorvale::platform {
class FrameLoop;
class Localization;
class PreferenceStore;
}  // namespace quorvale::platform
namespace quorvale::economy {
class BuildController;
class GlobalResource;
}  // namespace quorvale::economy
namespace quorvale::roads {
class InputController;
}
namespace quorvale::progression {
class Profile;
}
namespace quorvale::services {
class Analytics;
class RewardedAds;
class Sounds;
}  // namespace quorvale::services
namespace quorvale::shell {
class AlertManager;
class VehicleChoicePanel;
class WindowManager;
}  // namespace quorvale::shell

namespace quorvale::monetisation {

class PurchaseManager;
struct SpecialOffer;

// "{0}:{1}:{2}": whole hours (not limited to a day), two-digit minutes and seconds; empty once the time has passed.
std::string OfferCountdown(int32_t secondsLeft);
// "{0}:{1}": minutes and two-digit seconds.
std::string ButtonCountdown(int32_t secondsLeft);

// The shop's free component for watching an advert, available again an hour after each reward.
class ShopAdItem {
 public:
  static constexpr std::string_view PLACEMENT = "shopSimple";
  static constexpr int32_t REWARD = 8;
  static constexpr int32_t WAIT_SECONDS = 3600;

  ShopAdItem(platform::PreferenceStore& store, const platform::Localization& localization,
             economy::BuildController& builds, services::RewardedAds& ads);
  void Refresh();
  // Asks for the advert while it is available.
  void Press();
  bool IsShown() const { return !_enabled; }
  bool Enabled() const { return _enabled; }
  const std::string& Text() const { return _text; }

 private:
  platform::PreferenceStore& _store;
  const platform::Localization& _localization;
  economy::BuildController& _builds;
  services::RewardedAds& _ads;
  int32_t _time = 0;
  bool _enabled = false;
  std::string _text;
};

// The shop window and the one gate for spending "Banks": its pages (the main page with the purchase buttons and the
// component stocks, the further items, the rotating offers' pages and a triggered offer's content) and its small
// companions (the offer buttons, the bonus-banks dialog and the daily-reward view).
class ShopView final : public shell::Window, public services::HardCurrency, public services::ShopWindow {
 public:
  enum class Page { Closed, Main, Rotating, Triggered };

  static constexpr std::string_view SOURCE_POPUP = "popup";
  static constexpr std::string_view SOURCE_BONUS_BANKS = "bonusBanks";
  static constexpr std::array<std::string_view, 4> COMPONENTS = {"SimpleComponent", "UniqueComponent",
                                                                 "ComplexComponent", "SuperComponent"};
  static constexpr int32_t COMPONENTS_BOUGHT = 10;
  // The offer buttons show their countdown only in the last quarter hour.
  static constexpr int32_t BUTTON_COUNTDOWN_SECONDS = 900;
  static constexpr std::string_view TERM_UNAVAILABLE = "Shop/Unavailable";

  struct Early {
    economy::GlobalResource& banks;
    shell::AlertManager& alerts;
    services::Analytics& analytics;
    services::Sounds& sounds;
  };
  struct Wiring {
    PurchaseManager& purchases;
    economy::BuildController& builds;
    roads::InputController& input;
    shell::WindowManager& windows;
    progression::Profile& profile;
    services::RewardedAds& ads;
    platform::PreferenceStore& store;
    platform::FrameLoop& frameLoop;
    const platform::Localization& localization;
    // Null while the vehicle choice does not exist.
    shell::VehicleChoicePanel* vehicleChoice = nullptr;
    // Closes the colonists window, which the not-enough alert may stand over; none when it does not exist.
    std::function<void()> closeColonists;
  };

  explicit ShopView(Early early);
  ~ShopView() override;
  ShopView(const ShopView&) = delete;
  ShopView& operator=(const ShopView&) = delete;

  // Until wired the gate still pays and refuses, and the shop does not open.
  void Wire(Wiring wiring);
  // Before the controllers it was wired to go away.
  void Unwire();

  // services::HardCurrency
  int32_t Banks() const override;
  services::Payment RemoveBanks(int32_t count) override;
  // services::ShopWindow
  void ShowShop(std::string_view source, int32_t needBanks) override;
  void ShowShop(std::string_view source) { ShowShop(source, -1); }

  void Show() override;
  void Hide() override;
  void ShowSpecialOffer(SpecialOffer& offer, bool fromLevelUp);
  void ShowSpecialOffer(bool fromLevelUp);
  void ShowSpecialOffer(int32_t index, bool fromLevelUp);
  void ShowCarsSpecialOffer();
  void SetSpecialOffer(SpecialOffer* offer) { _specialOffer = offer; }
  void ShowMore();
  bool BuyComponents(std::string_view name);
  // A purchase button: the store is asked, the loading overlay shows until it answers.
  void Buy(std::string_view productId);
  void OnBuyComplete();
  // The buy button of the offer page shown now.
  void BuyShownOffer();
  void OnBuySpecialOffer();
  void CheckBonusBanks();
  void Update(float deltaTime);

  // What the face draws.
  Page ShownPage() const { return _page; }
  bool IsActive() const { return _page != Page::Closed; }
  bool MoreShown() const { return _moreShown; }
  bool Loading() const { return _loading; }
  bool BonusBadges() const { return _bonusBadges; }
  int32_t RotatingIndex() const { return _rotatingIndex; }
  const SpecialOffer* TriggeredOffer() const { return _specialOfferView; }
  // The product the offer page shown now sells; empty when none.
  std::string ShownOfferProduct() const;
  const std::string& OfferTimerText() const { return _offerTimer; }
  // The products of a page of the shop, in the catalogue's order.
  std::vector<const Product*> Products(ShopPage page) const;
  bool StoreReady() const;
  // The price label of a purchase button: the store's price (and cached), else the cached one, else empty.
  std::string PriceText(std::string_view productId);
  std::string ProductTitle(std::string_view productId) const;
  int32_t ComponentCount(std::string_view name) const;
  static int32_t ComponentPrice(std::string_view name);
  ShopAdItem* AdItem() const { return _adItem.get(); }

  // The rotating offer's button and the triggered offer's button on the heads-up display.
  bool OfferButtonShown() const;
  std::string OfferButtonIcon() const;
  const std::string& OfferButtonTimer() const { return _offerButtonTimer; }
  bool OfferButtonHasTimer() const { return !_offerButtonTimer.empty(); }
  void TapOfferButton();
  bool TriggeredButtonShown() const;
  std::string TriggeredButtonIcon() const;
  const std::string& TriggeredButtonTimer() const { return _triggeredButtonTimer; }
  void TapTriggeredButton();

  // The bonus-banks dialog: shown once an installation; its button opens the shop.
  void ShowBonusBanks();
  bool BonusBanksShown() const { return _bonusBanksShown; }
  void CloseBonusBanks(bool openShop);
  // The daily-reward view: any tap closes it.
  void ShowDailyReward();
  bool DailyRewardShown() const { return _dailyRewardShown; }
  void CloseDailyReward();

  // The Banks counter in the shop, counting towards the balance over 1.5 seconds.
  int32_t BanksShown() const { return static_cast<int32_t>(_banksShown); }
  // Seconds since the counter last rose, for its burst; negative before any rise.
  float BanksBurstAge() const { return _banksBurstAge; }

 private:
  void SetInput(bool enabled);
  void RefreshTimers();
  void OpenWindow(Page page);

  Early _early;
  std::optional<Wiring> _wiring;
  std::unique_ptr<ShopAdItem> _adItem;
  Page _page = Page::Closed;
  bool _moreShown = false;
  bool _loading = false;
  bool _bonusBadges = false;
  bool _fromLevelUp = false;
  bool _bonusBanksShown = false;
  bool _dailyRewardShown = false;
  bool _hideAtEndOfFrame = false;
  int32_t _rotatingIndex = -1;
  SpecialOffer* _specialOffer = nullptr;
  SpecialOffer* _specialOfferView = nullptr;
  float _elapsed = 0;
  std::string _offerTimer;
  std::string _offerButtonTimer;
  std::string _triggeredButtonTimer;
  float _banksShown = 0;
  float _banksFrom = 0;
  float _banksAnimation = -1;
  float _banksBurstAge = -1;
  Connection _banksChanged;
  Connection _updater;
  std::vector<Connection> _connections;
};

}  // namespace quorvale::monetisation
