/*
 * Fills the entries of the garage's vehicle choice and passes taps on to the action given at Init.
 * Texts, pictures and prices are copied out of the vehicle at Init and keep their values until the
 * next Init. A tier's lock state is instead looked up again at every query and tap, so it can
 * change while the entry is shown.
 */
#include "routes/harvest_choose_item.h"

#include <string_view>
#include <utility>

#include "base/log.h"
#include "common/fill.h"
#include "economy/resource.h"
#include "economy/resource_manager.h"
#include "platform/localization.h"
#include "routes/harvest.h"
#include "services/toasts.h"

namespace quorvale::routes {

void HarvestChooseItem::Init(const Harvest& harvest, std::function<void()> action) {
  _action = std::move(action);
  _type = harvest.Type();
  _titleText = _localization.Get(harvest.Title());
  _sprite = harvest.Sprite();
  _resourceIcons.clear();
  for (const auto& resource : _resources.AllResources()) {
    if (resource->Type() == harvest.Type()) {
      _resourceIcons.push_back({resource->Name(), resource->Sprite(), 0});
    }
  }
}

void HarvestChooseItem::Click() {
  if (_inactive) {
    return;
  }
  // Runs a copy, because the action may call Init on this item and so replace _action while it is
  // still running. An empty action is skipped.
  if (auto action = _action) {
    action();
  }
}

HarvestChooseTierItem::HarvestChooseTierItem(const platform::Localization& localization, services::Toasts& toasts,
                                             int barCount)
    : _localization(localization), _toasts(toasts), _values(barCount) {}

HarvestChooseTierItem::~HarvestChooseTierItem() = default;

const HarvestTier* HarvestChooseTierItem::Tier() const {
  return _copy ? _copy->CurrentTier() : nullptr;
}

bool HarvestChooseTierItem::Inactive() const {
  const HarvestTier* tier = Tier();
  return tier == nullptr || !tier->Enabled;
}

void HarvestChooseTierItem::Init(const Harvest& harvest, int32_t tierIndex, std::function<void(int32_t)> action) {
  // The clone takes the tier change, so the vehicle passed in stays as it is. The level is left as
  // cloned: level 1 at tier 3 shows 1 + 5 × 2 = 11.
  _copy = harvest.Clone(harvest.HarvestLevels());
  _copy->SetTier(tierIndex);
  _tierIndex = tierIndex;
  _action = std::move(action);
  _price.clear();
  const HarvestTier* tier = Tier();
  // An unknown tier still gives a filled entry, with an empty name and a needed level of 0.
  // Inactive() is then true and a tap does nothing.
  if (tier == nullptr) {
    log::Warn("Garage choice: {} has no tier {}", harvest.Name(), tierIndex);
  }
  _tierName = tier ? tier->Name : std::string();
  _levelText = common::Fill(_localization.Get(TERM_SHORT_LEVEL), "{level}", std::to_string(_copy->FullLevel()));
  _needLevelText =
      common::Fill(_localization.Get(TERM_NEED_LEVEL), "{level}", std::to_string(tier ? tier->ProfileLevel : 0));
  _sprite = _copy->Sprite();
  for (const auto& entry : _copy->Price()) {
    if (entry.resource != nullptr) {
      _price.push_back({entry.resource->Name(), entry.resource->Sprite(), entry.count});
    }
  }
  _values.Init(*_copy, false);
}

void HarvestChooseTierItem::Click() {
  const HarvestTier* tier = Tier();
  if (tier == nullptr) {
    return;
  }
  if (!tier->Enabled) {
    _toasts.ShowMessage(
        common::Fill(_localization.Get(TERM_UPGRADE_PROFILE_LEVEL), "{level}", std::to_string(tier->ProfileLevel)),
        services::ToastPosition::Bottom, LOCKED_SECONDS);
    return;
  }
  if (auto action = _action) {
    action(_tierIndex);
  }
}

}  // namespace quorvale::routes
