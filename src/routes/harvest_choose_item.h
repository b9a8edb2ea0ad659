#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource_type.h"
#include "routes/harvest_values.h"

namespace quorvale::platform {
class Localization;
}
namespace quorvale::economy {
class ResourceManager;
}
namespace quorvale::services {
class Toasts;
}

namespace quorvale::routes {

class Harvest;
struct HarvestTier;

// A resource picture with an optional count, as the garage's choice lists them.
struct HarvestChoiceResource {
  std::string name;
  std::string sprite;
  int32_t count = 0;

  friend bool operator==(const HarvestChoiceResource&, const HarvestChoiceResource&) = default;
};

// One vehicle kind in the garage's vehicle choice: its title, picture, the resources it carries and how many the
// player owns.
class HarvestChooseItem {
 public:
  HarvestChooseItem(const economy::ResourceManager& resources, const platform::Localization& localization)
      : _resources(resources), _localization(localization) {}

  void Init(const Harvest& harvest, std::function<void()> action);
  void SetCount(int n) { _countText = std::to_string(n); }
  // An inactive item shows its inactive background and ignores taps.
  void SetInactive() { _inactive = true; }
  void Click();

  const std::string& TitleText() const { return _titleText; }
  const std::string& Sprite() const { return _sprite; }
  // Every catalogue resource of the vehicle's type; counts are not shown.
  const std::vector<HarvestChoiceResource>& Resources() const { return _resourceIcons; }
  const std::string& CountText() const { return _countText; }
  bool Inactive() const { return _inactive; }
  // The kind of goods the vehicle carries.
  economy::ResourceType Type() const { return _type; }

 private:
  const economy::ResourceManager& _resources;
  const platform::Localization& _localization;
  std::function<void()> _action;
  std::string _titleText;
  std::string _sprite;
  std::vector<HarvestChoiceResource> _resourceIcons;
  std::string _countText;
  bool _inactive = false;
  economy::ResourceType _type = economy::ResourceType::LIQUID;
};

// One tier of a vehicle kind in the garage's choice: what the tier is called, costs and needs, shown on a copy of
// the vehicle at that tier.
class HarvestChooseTierItem {
 public:
  static constexpr std::string_view TERM_SHORT_LEVEL = "ShortLevel";
  static constexpr std::string_view TERM_NEED_LEVEL = "HarvestNeedLevel";
  static constexpr std::string_view TERM_UPGRADE_PROFILE_LEVEL = "UpgradeProfileLevel";
  static constexpr float LOCKED_SECONDS = 2.0F;

  HarvestChooseTierItem(const platform::Localization& localization, services::Toasts& toasts,
                        int barCount = HarvestValues::DEFAULT_BAR_COUNT);
  ~HarvestChooseTierItem();
  HarvestChooseTierItem(const HarvestChooseTierItem&) = delete;
  HarvestChooseTierItem& operator=(const HarvestChooseTierItem&) = delete;

  // `tierIndex` is the tier number, 1 for the first.
  void Init(const Harvest& harvest, int32_t tierIndex, std::function<void(int32_t)> action);
  void SetCount(int n) { _countText = std::to_string(n); }
  // An enabled tier runs the action with its number; a locked one says which player level unlocks it.
  void Click();

  // The copy at the chosen tier; null before Init.
  const Harvest* Copy() const { return _copy.get(); }
  const std::string& TierName() const { return _tierName; }
  const std::string& LevelText() const { return _levelText; }
  const std::string& NeedLevelText() const { return _needLevelText; }
  const std::string& Sprite() const { return _sprite; }
  // Follows the tier's unlocking while shown.
  bool Inactive() const;
  const std::vector<HarvestChoiceResource>& Price() const { return _price; }
  const HarvestValues& Values() const { return _values; }
  const std::string& CountText() const { return _countText; }

 private:
  const HarvestTier* Tier() const;

  const platform::Localization& _localization;
  services::Toasts& _toasts;
  std::unique_ptr<Harvest> _copy;
  int32_t _tierIndex = 0;
  std::function<void(int32_t)> _action;
  std::string _tierName;
  std::string _levelText;
  std::string _needLevelText;
  std::string _sprite;
  std::vector<HarvestChoiceResource> _price;
  HarvestValues _values;
  std::string _countText;
};

}  // namespace quorvale::routes
