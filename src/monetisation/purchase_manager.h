#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "monetisation/product_catalogue.h"
#include "monetisation/special_offer.h"
#include "platform/store.h"

namespace quorvale::platform {
class FrameLoop;
class PreferenceStore;
}  // namespace quorvale::platform
namespace quorvale::economy {
class Build;
class BuildController;
class GlobalResource;
class ResourceManager;
}  // namespace quorvale::economy
namespace quorvale::routes {
class RouteController;
}
namespace quorvale::progression {
class Profile;
}
namespace quorvale::services {
class AnalyticsManager;
class Toasts;
}  // namespace quorvale::services

namespace quorvale::monetisation {

// Connects the game to the platform store: grants what each completed purchase buys, applies the subscription's
// benefits and daily reward, runs the rotating and the triggered special offers on their stored timers, pays the
// 30 % bonus on currency packs to players who played three days without buying, and caches the store's prices.
class PurchaseManager final : public platform::StoreListener {
 public:
  static constexpr std::string_view kProductIDPackage4 = "package_4";
  static constexpr std::string_view kProductIDPackage5 = "package_5";
  static constexpr std::string_view kProductIDPackage6 = "package_6";
  static constexpr std::string_view kProductIDSpecialOffer2 = "special_offer_2";
  static constexpr std::string_view kProductIDSpecialOffer3 = "special_offer_3";
  static constexpr std::string_view kProductIDSpecialOffer4 = "special_offer_4";
  static constexpr std::string_view kProductIDSubscription = "subscription_month";
  static constexpr std::string_view kProductIDHarvestAllTier1 = "harvest_premium_all_tier1";
  static constexpr std::string_view kProductIDHarvestAllTier2 = "harvest_premium_all_tier2";
  static constexpr std::string_view kProductIDHarvestAllTier3 = "harvest_premium_all_tier3";
  static constexpr std::string_view kProductIDLiquidAutoTier1 = "harvest_liquid_autopilot";

  static constexpr int32_t SPECIAL_OFFER_COUNT = 3;
  static constexpr int32_t OFFER_EXTENSION_SECONDS = 600;
  static constexpr int32_t TIME_SHOW_DELAY_SECONDS = 86400;
  static constexpr int32_t BONUS_DAYS = 3;
  static constexpr std::string_view UNIVERSAL_STORAGE = "UniversalStorage";
  static constexpr std::string_view TERM_RESTORED = "Purchases restored";
  static constexpr std::string_view REWARD_DATE_NEVER = "1970-01-01";
  static constexpr std::string_view REWARD_DATE_NEW_GAME = "1970 - 01 - 01";

  struct Platform {
    platform::PreferenceStore& store;
    platform::Store& purchaseStore;
    platform::FrameLoop& frameLoop;
  };
  struct World {
    economy::BuildController& buildController;
    routes::RouteController& routeController;
    const economy::ResourceManager& resources;
    progression::Profile& profile;
    economy::GlobalResource& peolpe;
    economy::GlobalResource& electricity;
    economy::GlobalResource& banks;
    std::function<float()> gameSpeed;
    std::function<void(float)> setGameSpeed;
    std::function<bool()> disableSave;
  };
  struct Collaborators {
    services::AnalyticsManager& analytics;
    services::Toasts& toasts;
  };

  PurchaseManager(Platform platform, World world, Collaborators collaborators, ProductCatalogue catalogue);
  ~PurchaseManager() override;
  PurchaseManager(const PurchaseManager&) = delete;
  PurchaseManager& operator=(const PurchaseManager&) = delete;

  // The authored defaults, which the scene may override.
  float subscriptionGameSpeed = 1.5F;
  int32_t subscriptionPeopleIncrease = 5;
  int32_t subscriptionElecticityIncrease = 5;
  int32_t subscriptionBuildsCapacity = 100;
  int32_t baseBuildsCapacity = 50;
  int32_t specialOfferDurationSec = 172800;

  const ProductCatalogue& Catalogue() const { return _catalogue; }

  // The start-up: the stored offer and subscription settings, the bonus-banks dialog, then the store.
  void Init();
  void LoadSettings();
  void ShowBonusBanksDialog();
  void InitializePurchasing();
  bool IsInitialized() const;

  void CheckDailyReward();
  void ActivateSubscription();
  void DeactivateSubscription();
  void NewGame();

  // Rotating offers.
  void InitSpecialOfferTimer();
  void SetSpecialOfferIcon();
  int32_t CurrentSpecialOffer() const { return _currentSpecialOffer; }
  int32_t SpecialOfferTimeEnd() const { return _specialOfferTimeEnd; }
  // Shown exactly while a rotating offer runs and the garage has grown past its first level.
  bool SpecialOfferButtonShown() const { return _specialOfferButtonShown; }
  // The picture of the rotating offer now shown; empty when none.
  std::string SpecialOfferIcon() const;

  // Triggered offers.
  void CheckSpecialOffers();
  void InitSpecialOffers();
  void ActiveSpecialOffer(SpecialOffer& offer);
  void ResetSpecialOffers();
  void LoadSpecialOffers();
  void SaveSpecialOffers();
  // The array stored under "special_offers".
  std::string SpecialOffersText() const;
  std::vector<SpecialOffer>& SpecialOffers() { return _specialOffers; }
  const std::vector<SpecialOffer>& SpecialOffers() const { return _specialOffers; }
  SpecialOffer* ActiveOffer() const { return _activeSpecialOffer; }
  // A triggered offer was bought: it ends.
  void EndSpecialOffer(SpecialOffer& offer);

  void Update(float deltaTime);

  // The purchase buttons' handlers.
  void OnPurchaseComplete(const platform::StoreProduct& product);
  void OnPurchaseSubscriptionComplete(const platform::StoreProduct& product);
  void OnPurchaseError(const platform::StoreProduct& product, std::string_view reason);
  void OnPurchaseSubscriptionError(const platform::StoreProduct& product, std::string_view reason);
  void OnPurchaseTestComplete(const platform::StoreProduct& product);
  void OnPurchaseSimple50Complete(const platform::StoreProduct& product);
  // Asks the store for a product and routes its answer to the handler its kind needs.
  void Purchase(std::string_view productId, const std::function<void(bool done)>& onEnd = {});

  void PurchaseCompleted(const platform::StoreProduct& product);
  void AddPayouts(std::string_view productId, bool addBonus);
  void AddPayout(const Payout& payout, std::string_view productId, bool addBonus);
  void AddSimpleComponentToStorage(int32_t count);

  void Restore();
  std::string GetProductNameById(std::string_view id) const;
  const platform::StoreProduct* GetProductById(std::string_view id) const;
  void SaveProductPrice(std::string_view id, std::string_view price);
  std::string GetProductPrice(std::string_view id) const;

  // The 30 % bonus applies: three whole days since the first start and no purchase recorded yet.
  bool ShowBonusBanks() const;
  bool Subscription() const { return _subscription; }
  // The term the store shows with each completed purchase; empty for a store that charges.
  std::string_view PurchaseNoticeTerm() const { return _platform.purchaseStore.PurchaseNoticeTerm(); }

  // platform::StoreListener
  void OnInitialized() override;
  void OnInitializeFailed(std::string_view reason, std::string_view message) override;
  void OnPurchaseFailed(std::string_view productId, std::string_view reason) override;
  void OnRestored(bool done) override;

  Signal<> OnInit;
  // A triggered offer became active: the shop shows it.
  Signal<SpecialOffer&> OnSpecialOfferActivated;
  // The triggered offer on the offer button changed (a new one, one ended, none).
  Signal<> OnSpecialOffersChecked;
  // The rotating offer moved on or its button changed.
  Signal<> OnSpecialOfferIcon;
  Signal<> OnDailyReward;
  Signal<> OnBonusBanksDialog;
  // A purchase finished, granted or not.
  Signal<std::string_view, bool> OnPurchaseEnded;

 private:
  void ApplyCapacities(int32_t capacity);
  void OnProfileLevelUp(int32_t level);
  void OnBuildLevelUp(economy::Build& build);

  Platform _platform;
  World _world;
  Collaborators _collaborators;
  ProductCatalogue _catalogue;
  std::vector<SpecialOffer> _specialOffers;
  SpecialOffer* _activeSpecialOffer = nullptr;
  bool _subscription = false;
  int32_t _currentSpecialOffer = -1;
  int32_t _specialOfferTimeEnd = -1;
  bool _specialOfferButtonShown = false;
  bool _specialOffersStarted = false;
  Connection _updater;
  Connection _profileLevelUps;
  Connection _buildLevelUps;
};

}  // namespace quorvale::monetisation
