/*
 * Moves goods in and out of a slot, limited by free room on the way in and by stock on the way
 * out, and derives copies, prices and recipes from its fields. Add and Remove store through
 * SetCount, so revision, count and signal move together. The amount they return can be smaller
 * than the one requested.
 */
#include "economy/resource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/epoch.h"
#include "platform/localization.h"

namespace quorvale::economy {

namespace {

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::unique_ptr<Resource> Resource::Copy() const {
  std::unique_ptr<Resource> copy(new Resource(*this));
  copy->PrepareCopy();
  return copy;
}

void Resource::PrepareCopy() {
  _inResource = false;
  _countUses = 0;
  _objectName += "(Clone)";
}

// Revision and count are both new before listeners run, so one that reads the record back sees the
// value it was handed.
void Resource::SetCount(int32_t count) {
  _revision.Touch();
  _count = count;
  OnChanged.Emit(_count);
}

void Resource::SetCapacity(int32_t capacity) {
  _revision.Touch();
  _capacity = capacity;
  OnCapacityChanged.Emit();
}

void Resource::SetInfinityDate(int32_t date) {
  _revision.Touch();
  _infinityDate = date;
  OnChanged.Emit(_count);
}

int32_t Resource::Add(int32_t count) {
  // Wide arithmetic: a huge delivery must not wrap around into a smaller one.
  int64_t amount = count;
  if (int64_t{_count} + amount > _capacity) {
    // With 45 of 50 in stock, adding 10 stores and returns 5. SetCount can leave 60 of 50; the
    // room is then -10, and returning 0 keeps the surplus.
    amount = int64_t{_capacity} - _count;
    if (amount <= 0) {
      return 0;
    }
  }
  SetCount(Saturate(int64_t{_count} + amount));
  return static_cast<int32_t>(amount);
}

int32_t Resource::Remove(int32_t count) {
  // The stock stays untouched and no signal is raised. An input slot ignores the flag and runs
  // down.
  if (_infinity && !_inResource) {
    return count;
  }
  // Computed before SetCount overwrites the stock: taking 10 from 8 leaves 0 and returns 8.
  int32_t taken = std::min(_count, count);
  SetCount(count > _count ? 0 : Saturate(int64_t{_count} - count));
  return taken;
}

bool Resource::IsInfinity() const {
  return IsInfinity(common::Epoch::Current());
}

int32_t Resource::GetBuyPrice() const {
  auto missing = static_cast<float>(int64_t{_capacity} - _count);
  float price = _buyPrice * missing;
  // NaN fails both range checks below and would reach the cast, which is undefined for it.
  if (std::isnan(price)) {
    return 0;
  }
  // Out-of-range floats have no int32 value; a price that large saturates instead of being undefined.
  if (price >= 2147483648.0f) {
    return std::numeric_limits<int32_t>::max();
  }
  if (price <= -2147483648.0f) {
    return std::numeric_limits<int32_t>::min();
  }
  // The fraction is dropped: 7 missing units at 0.5 cost 3.
  return static_cast<int32_t>(price);
}

std::optional<std::vector<ResourceCount>> Resource::Recipe() const {
  if (_ingredientResources.empty()) {
    return std::nullopt;
  }
  std::vector<ResourceCount> recipe;
  // Unpaired entries at the end of the longer list are ignored. Ingredients A, B, A with counts 1,
  // 2, 3 give A 3, B 2.
  std::size_t lines = std::min(_ingredientResources.size(), _ingredientCounts.size());
  for (std::size_t i = 0; i < lines; ++i) {
    const Resource* ingredient = _ingredientResources[i];
    // A repeated ingredient keeps its first place and takes the later count, as a map would.
    auto same = std::find_if(recipe.begin(), recipe.end(),
                             [ingredient](const ResourceCount& line) { return line.resource == ingredient; });
    if (same != recipe.end()) {
      same->count = _ingredientCounts[i];
    } else {
      recipe.push_back({ingredient, _ingredientCounts[i]});
    }
  }
  return recipe;
}

std::string Resource::TypeTitle(const platform::Localization& localization) const {
  switch (_type) {
    case ResourceType::LIQUID:
      return localization.Get("Liquid");
    case ResourceType::SOLID:
      return localization.Get("Solid");
    case ResourceType::LOOSE:
      return localization.Get("Loose");
    case ResourceType::ALL:
      break;
  }
  return "";
}

}  // namespace quorvale::economy
