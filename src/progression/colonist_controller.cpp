/*
 * Keeps a list of temporary extra people, each entry standing for one more unit of people capacity
 * until its date passes. AddPaidColonist takes the price, extends the list and raises the
 * capacity. Check, run from the frame updater about once a second, drops expired entries, lowers
 * the capacity and tells the listeners. Both save the list as JSON in the preference store, and
 * Load reads it back without touching the capacity. The controller also owns the window for the
 * list: opening it turns input off, and Update destroys it once it is hidden.
 */
#include "progression/colonist_controller.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/json.h"
#include "base/log.h"
#include "common/epoch.h"
#include "economy/resource.h"
#include "platform/frame_loop.h"
#include "platform/preference_store.h"
#include "progression/colonists_view.h"
#include "roads/input_controller.h"
#include "services/analytics.h"
#include "services/hard_currency.h"
#include "shell/window_manager.h"

namespace quorvale::progression {

std::string_view ColonistTypeName(ColonistType type) {
  switch (type) {
    case ColonistType::AD:
      return "AD";
    case ColonistType::DAY:
      return "DAY";
    case ColonistType::WEEK:
      return "WEEK";
  }
  return "";
}

std::optional<ColonistType> ColonistTypeFromName(std::string_view name) {
  // Going through ColonistTypeName keeps both directions in step. The match is exact, so "ad"
  // gives no kind.
  for (ColonistType type : {ColonistType::AD, ColonistType::DAY, ColonistType::WEEK}) {
    if (ColonistTypeName(type) == name) {
      return type;
    }
  }
  return std::nullopt;
}

std::string PaidColonistsText(const std::vector<PaidColonist>& colonists) {
  // Starting from an array makes an empty list come out as a list, like the default text in Load,
  // and not as null.
  json::Json list = json::Json::array();
  for (const PaidColonist& colonist : colonists) {
    json::Json entry;
    entry["Date"] = colonist.Date;
    entry["Type"] = static_cast<int32_t>(colonist.Type);
    list.push_back(std::move(entry));
  }
  return json::Dump(list);
}

std::optional<std::vector<PaidColonist>> ParsePaidColonists(std::string_view text) {
  auto parsed = json::Parse(text, ColonistController::SAVE_COLONISTS_KEY);
  if (!parsed) {
    return std::nullopt;
  }
  if (!parsed->is_array()) {
    log::Warn("Stored colonists are not a list; no colonist is staying");
    return std::nullopt;
  }
  std::vector<PaidColonist> colonists;
  for (std::size_t index = 0; index < parsed->size(); ++index) {
    const json::Json& entry = (*parsed)[index];
    const auto date = entry.is_object() ? json::GetInt(entry, "Date") : std::nullopt;
    const auto type = entry.is_object() ? json::GetInt(entry, "Type") : std::nullopt;
    // Limit, Price and Duration look up their arrays at Type - 1, so a stored 0 or 4 would make
    // at() throw later.
    if (!date || !type || *type < static_cast<int32_t>(ColonistType::AD) ||
        *type > static_cast<int32_t>(ColonistType::WEEK)) {
      log::Warn("Stored colonist {} needs an integer Date and a Type of 1, 2 or 3; no colonist is staying", index);
      return std::nullopt;
    }
    colonists.push_back({*date, static_cast<ColonistType>(*type)});
  }
  return colonists;
}

// _updater is the last member, so it is set up after the state its callback uses and destroyed
// before it.
ColonistController::ColonistController(Platform platform, Collaborators collaborators)
    : _platform(platform),
      _c(std::move(collaborators)),
      _updater(platform.frameLoop.AddUpdater([this](float deltaTime) { Update(deltaTime); })) {}

// Defined here, where ColonistsView is a complete type, because the unique_ptr must be able to
// delete it.
ColonistController::~ColonistController() = default;

std::optional<PaidColonist> ColonistController::AddPaidColonist(ColonistType type) {
  // The limit is tested before the payment, so a full kind costs nothing.
  if (Count(type) >= Limit(type)) {
    return std::nullopt;
  }
  const int32_t price = Price(type);
  // AD has price 0 and skips the payment altogether.
  if (price > 0 && !_c.hardCurrency.RemoveBanks(price)) {
    return std::nullopt;
  }
  // Bought at time 1000, a DAY colonist leaves at 1000 + 86400 = 87400.
  const PaidColonist colonist{common::Epoch::Current() + Duration(type), type};
  _paidColonists.push_back(colonist);
  _c.people.SetCapacity(_c.people.Capacity() + 1);
  Save();
  _c.analytics.SpendHard(PLACEMENT, {}, _c.playerLevel ? _c.playerLevel() : 0, price, _c.hardCurrency.Banks());
  return colonist;
}

bool ColonistController::IsHourColonistAdded() const {
  return Count(ColonistType::AD) > 0;
}

int32_t ColonistController::Count(ColonistType type) const {
  return static_cast<int32_t>(std::ranges::count(_paidColonists, type, &PaidColonist::Type));
}

void ColonistController::Load() {
  const std::string text = _platform.store.GetString(SAVE_COLONISTS_KEY, "[]");
  auto loaded = ParsePaidColonists(text);
  // An unreadable record is left as it is in the store until the next change writes the list over it.
  _paidColonists = loaded ? std::move(*loaded) : std::vector<PaidColonist>{};
  _timer = 0.0F;
}

void ColonistController::Save() {
  if (_c.disableSave && _c.disableSave()) {
    return;
  }
  const std::string text = Text();
  if (_platform.store.GetString(SAVE_COLONISTS_KEY, "") != text) {
    _platform.store.SetString(SAVE_COLONISTS_KEY, text);
  }
  _platform.store.Flush();
}

void ColonistController::NewGame() {
  // Adds to whatever the reset left, so it has to run once, after the capacity is back at its
  // default: 5 with two colonists staying becomes 7.
  _c.people.SetCapacity(_c.people.Capacity() + static_cast<int32_t>(_paidColonists.size()));
}

void ColonistController::Check() {
  const int32_t now = common::Epoch::Current();
  // Walking from the back means an erase shifts only entries already visited.
  for (std::size_t index = _paidColonists.size(); index-- > 0;) {
    if (now < _paidColonists[index].Date) {
      continue;
    }
    // Copied because the erase destroys the entry, while listeners are told after the list and the
    // capacity have changed.
    const PaidColonist gone = _paidColonists[index];
    _paidColonists.erase(_paidColonists.begin() + static_cast<std::ptrdiff_t>(index));
    _c.people.SetCapacity(_c.people.Capacity() - 1);
    OnColonistDelete.Emit(gone);
    Save();
  }
}

void ColonistController::Update(float deltaTime) {
  if (_view && _view->Hidden()) {
    // Destroyed here rather than inside its own hide, which may run from the window's own button.
    _view.reset();
  }
  if (_view) {
    _view->Update(deltaTime);
  }
  if (_paidColonists.empty()) {
    return;
  }
  _timer += deltaTime;
  if (_timer < CHECK_SECONDS) {
    return;
  }
  // Keeps the remainder: 2.3 seconds leave 0.3 and run Check once, which is enough because it
  // compares dates with the clock.
  _timer = std::fmod(_timer, CHECK_SECONDS);
  Check();
}

void ColonistController::OpenColonistView() {
  // A hidden window still blocks a new one until the next Update has destroyed it.
  if (_view || !_c.input.Enabled() || (_c.vehicleChoice != nullptr && _c.vehicleChoice->IsActive())) {
    return;
  }
  _c.input.SetEnabled(false);
  _view = std::make_unique<ColonistsView>(
      ColonistsView::Collaborators{*this, _c.input, _platform.tweens, _platform.localization, _c.ads});
  _view->Initialize();
}

void ColonistController::CloseColonistView() {
  // Hiding turns input back on; the object itself stays until the next Update.
  if (_view && !_view->Hidden()) {
    _view->Hide();
  }
}

bool ColonistController::IsColonistViewOpened() const {
  return _view != nullptr && !_view->Hidden();
}

}  // namespace quorvale::progression
