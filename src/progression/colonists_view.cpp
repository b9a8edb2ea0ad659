/*
 * Shows the staying colonists as a list of countdowns, with a counter and a buy button state for
 * each kind. Initialize copies the controller's list in order of leaving, builds one item per
 * colonist and subscribes to departures. Purchases go through Add to the controller, which decides
 * and charges, and the window then updates its own copy. Counters are read from the controller's
 * list and not from the items. Hide ends the window's work and gives input back, but leaves the
 * object for its owner to destroy.
 */
#include "progression/colonists_view.h"

#include <algorithm>
#include <cmath>

#include "common/epoch.h"
#include "common/fill.h"
#include "common/utils.h"
#include "platform/localization.h"
#include "platform/tweens.h"
#include "roads/input_controller.h"
#include "routes/resource_selection_screen.h"

namespace quorvale::progression {

// The tween callback holds this, so the item must keep its address while the tween runs; the
// window therefore stores items through unique_ptr, which lets the vector shift without moving
// them.
ColonistItem::ColonistItem(PaidColonist colonist, platform::Tweens& tweens, const platform::Localization& localization)
    : _colonist(colonist), _localization(localization), _scale(ColonistsView::OPEN_SCALE) {
  _scaleTween = tweens.TweenFloat(ColonistsView::OPEN_SCALE, 1.0F,
                                  {.duration = ColonistsView::OPEN_SECONDS, .ease = platform::Ease::OutBack},
                                  [this](float value) { _scale = value; });
  // Fills the text at once, as Update would leave it empty for the first second.
  Refresh();
}

// Returns true when the colonist's time is up. The clock is read only once per CHECK_SECONDS, so
// on other frames the answer is false even if the date has just passed.
bool ColonistItem::Update(float deltaTime) {
  _timer += deltaTime;
  if (_timer < ColonistController::CHECK_SECONDS) {
    return false;
  }
  _timer = std::fmod(_timer, ColonistController::CHECK_SECONDS);
  Refresh();
  return common::Epoch::Current() >= _colonist.Date;
}

void ColonistItem::Refresh() {
  _timeText = common::Utils::GetStringTime(_colonist.Date, _localization);
}

ColonistsView::ColonistsView(Collaborators collaborators) : _c(collaborators) {}

ColonistsView::~ColonistsView() = default;

void ColonistsView::Initialize() {
  _colonists = _c.controller.PaidColonists();
  // Soonest to leave comes first; the stable sort keeps equal dates in the controller's order.
  std::ranges::stable_sort(_colonists, {}, &PaidColonist::Date);
  for (const PaidColonist& colonist : _colonists) {
    _items.push_back(std::make_unique<ColonistItem>(colonist, _c.tweens, _c.localization));
  }
  SetupViews();
  _onDelete = _c.controller.OnColonistDelete.Connect([this](const PaidColonist& colonist) { Remove(colonist); });
  _scale = OPEN_SCALE;
  _scaleTween = _c.tweens.TweenFloat(OPEN_SCALE, 1.0F, {.duration = OPEN_SECONDS, .ease = platform::Ease::OutBack},
                                     [this](float value) { _scale = value; });
}

// With two DAY colonists out of three the counter reads "2/3" and the button stays enabled; at
// "3/3" it is disabled.
void ColonistsView::SetupViews() {
  for (ColonistType type : TYPES) {
    const int32_t present = _c.controller.Count(type);
    const int32_t limit = ColonistController::Limit(type);
    _counters.at(Index(type)) = std::to_string(present) + "/" + std::to_string(limit);
    _enabled.at(Index(type)) = present < limit;
  }
  // AD also depends on an advert being available, so room under its limit is not enough.
  _enabled.at(Index(ColonistType::AD)) = _enabled.at(Index(ColonistType::AD)) && AdsAvailable();
}

void ColonistsView::Update(float deltaTime) {
  if (_hidden) {
    return;
  }
  bool changed = false;
  // erase returns the next item, so the iterator advances only when nothing was removed.
  for (auto it = _items.begin(); it != _items.end();) {
    if ((*it)->Update(deltaTime)) {
      it = _items.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  if (changed) {
    SetupViews();
  }
  if (_c.input.ClickImportant()) {
    Hide();
  }
}

// The colonist is granted only in the callback, and Add charges nothing for it because the price
// of AD is 0.
void ColonistsView::ShowAd() {
  if (_c.controller.IsHourColonistAdded() || _c.ads == nullptr) {
    return;
  }
  _c.ads->ShowAd(ColonistController::PLACEMENT, [this] { Add(ColonistType::AD); });
}

void ColonistsView::Add(ColonistType type) {
  // Tested before the controller is asked, so a hidden window cannot spend currency.
  if (_hidden) {
    return;
  }
  auto added = _c.controller.AddPaidColonist(type);
  if (!added) {
    return;
  }
  // The first entry leaving at the same time or later: with dates 100, 200 and 300, a new 200 goes
  // to index 1.
  const auto at = std::ranges::find_if(_colonists, [&](const PaidColonist& c) { return c.Date >= added->Date; });
  const auto position = at - _colonists.begin();
  _colonists.insert(at, *added);
  _items.insert(_items.begin() + position, std::make_unique<ColonistItem>(*added, _c.tweens, _c.localization));
  SetupViews();
}

// Runs from the controller's signal, after the colonist has left its list, so SetupViews already
// counts one fewer. The item may be gone by then, since Update drops items on their own timers.
void ColonistsView::Remove(const PaidColonist& colonist) {
  const auto at = std::ranges::find(_colonists, colonist);
  if (at != _colonists.end()) {
    _colonists.erase(at);
  }
  const auto item =
      std::ranges::find_if(_items, [&](const auto& candidate) { return candidate->Colonist() == colonist; });
  if (item != _items.end()) {
    _items.erase(item);
  }
  SetupViews();
}

void ColonistsView::Hide() {
  if (_hidden) {
    return;
  }
  // Set before the signal, so a listener that calls Hide again returns at once.
  _hidden = true;
  // The object outlives its hiding for a while, and departures must no longer reach it.
  _onDelete.Disconnect();
  _scaleTween.Disconnect();
  _c.input.SetEnabled(true);
  OnHide.Emit();
}

std::string ColonistsView::ButtonText(ColonistType type) const {
  switch (type) {
    case ColonistType::AD:
      return AdsAvailable() ? _c.localization.Get(TERM_AD) : _c.localization.Get(TERM_NO_ADS);
    case ColonistType::DAY:
      return common::Fill(_c.localization.Get(TERM_DAY), "{0}",
                          std::to_string(ColonistController::COLONISTS_PRICE_DAY));
    case ColonistType::WEEK:
      return common::Fill(_c.localization.Get(TERM_WEEK), "{0}",
                          std::to_string(ColonistController::COLONISTS_PRICE_WEEK));
  }
  // Reached only by a value outside the three kinds.
  return {};
}

std::string ColonistsView::Title() const {
  return _c.localization.Get(TERM_TITLE);
}

std::string ColonistsView::Description() const {
  return _c.localization.Get(TERM_DESCRIPTION);
}

std::string ColonistsView::EmptyText() const {
  return _c.localization.Get(TERM_EMPTY);
}

std::string ColonistsView::CloseText() const {
  return _c.localization.Get(TERM_CLOSE);
}

}  // namespace quorvale::progression
