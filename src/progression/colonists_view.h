#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "progression/colonist_controller.h"
#include "services/rewarded_ads.h"

namespace quorvale::platform {
class Localization;
class Tweens;
}  // namespace quorvale::platform
namespace quorvale::roads {
class InputController;
}

namespace quorvale::progression {

// One colonist in the window: the time left until it goes home, rewritten once a second.
class ColonistItem {
 public:
  ColonistItem(PaidColonist colonist, platform::Tweens& tweens, const platform::Localization& localization);

  // Advances the item's second timer; true once the colonist's time is up, when the item is done.
  bool Update(float deltaTime);

  const PaidColonist& Colonist() const { return _colonist; }
  const std::string& TimeText() const { return _timeText; }
  float Scale() const { return _scale; }

 private:
  void Refresh();

  PaidColonist _colonist;
  const platform::Localization& _localization;
  std::string _timeText;
  float _timer = 0.0F;
  float _scale = 1.0F;
  Connection _scaleTween;
};

// The colonists window: who is staying and until when, and one button per kind to add another.
class ColonistsView {
 public:
  static constexpr float OPEN_SCALE = 0.2F;
  static constexpr float OPEN_SECONDS = 0.5F;
  // A button that cannot be pressed is painted in this grey in every state.
  static constexpr float DISABLED_GREY = 173.0F / 255.0F;
  static constexpr std::string_view TERM_TITLE = "Colonists/Title";
  static constexpr std::string_view TERM_DESCRIPTION = "Colonists/Description";
  static constexpr std::string_view TERM_EMPTY = "Colonists/Empty";
  static constexpr std::string_view TERM_AD = "Colonists/ButtonAd";
  static constexpr std::string_view TERM_DAY = "Colonists/ButtonDay";
  static constexpr std::string_view TERM_WEEK = "Colonists/ButtonWeek";
  static constexpr std::string_view TERM_NO_ADS = "Colonists/NoAds";
  static constexpr std::string_view TERM_CLOSE = "Colonists/Close";
  static constexpr std::array<ColonistType, 3> TYPES{ColonistType::AD, ColonistType::DAY, ColonistType::WEEK};

  struct Collaborators {
    ColonistController& controller;
    roads::InputController& input;
    platform::Tweens& tweens;
    const platform::Localization& localization;
    // The advert entry point; null in a scene without one.
    services::RewardedAds* ads = nullptr;
  };

  explicit ColonistsView(Collaborators collaborators);
  ~ColonistsView();
  ColonistsView(const ColonistsView&) = delete;
  ColonistsView& operator=(const ColonistsView&) = delete;

  void Initialize();
  // The per-frame work while open: the items' clocks and a tap beside the window closing it.
  void Update(float deltaTime);

  // The advertisement button: an hour's colonist once an advertisement was watched to its end.
  void ShowAd();
  // The day and week buttons.
  void Add(ColonistType type);
  void Hide();

  bool Hidden() const { return _hidden; }
  float Scale() const { return _scale; }
  // The colonists by the time they leave, soonest first, and one item for each.
  const std::vector<PaidColonist>& Colonists() const { return _colonists; }
  const std::vector<std::unique_ptr<ColonistItem>>& Items() const { return _items; }
  bool ListShown() const { return !_colonists.empty(); }
  // "present/limit" of a kind.
  const std::string& Counter(ColonistType type) const { return _counters.at(Index(type)); }
  bool ButtonEnabled(ColonistType type) const { return _enabled.at(Index(type)); }
  // The button's label with its price, or why the advert kind cannot be had.
  std::string ButtonText(ColonistType type) const;
  std::string Title() const;
  std::string Description() const;
  std::string EmptyText() const;
  std::string CloseText() const;

  Signal<> OnHide;

 private:
  static std::size_t Index(ColonistType type) { return static_cast<std::size_t>(type) - 1; }
  void SetupViews();
  void Remove(const PaidColonist& colonist);
  // Without an advertisement to show, the advert button is greyed and says so rather than doing nothing.
  bool AdsAvailable() const { return _c.ads != nullptr && _c.ads->Available(); }

  Collaborators _c;
  std::vector<PaidColonist> _colonists;
  std::vector<std::unique_ptr<ColonistItem>> _items;
  std::array<std::string, 3> _counters;
  std::array<bool, 3> _enabled{};
  float _scale = 1.0F;
  bool _hidden = false;
  Connection _scaleTween;
  Connection _onDelete;
};

}  // namespace quorvale::progression
