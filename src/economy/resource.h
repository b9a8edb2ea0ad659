#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/revision.h"
#include "base/signal.h"
#include "economy/resource_count.h"
#include "economy/resource_type.h"

namespace quorvale::platform {
class Localization;
}

namespace quorvale::economy {

// One place where goods sit: a building's input or output slot, a level-up requirement, a global quantity, or the
// catalogue's authored record of a kind. Two records are the same resource when their names are equal.
class Resource {
 public:
  Resource() = default;
  virtual ~Resource() = default;
  Resource& operator=(const Resource&) = delete;

  // A record of the same kind for a building or list to own: authored fields and the current count, capacity,
  // visibility and unlimited supply travel; the slot role, the route uses and every listener do not.
  virtual std::unique_ptr<Resource> Copy() const;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) {
    _revision.Touch();
    _name = std::move(name);
  }
  // Localization term of the title ("Resource/Stone").
  const std::string& Title() const { return _title; }
  void SetTitle(std::string term) {
    _revision.Touch();
    _title = std::move(term);
  }
  ResourceType Type() const { return _type; }
  void SetType(ResourceType type) {
    _revision.Touch();
    _type = type;
  }

  int32_t Count() const { return _count; }
  // Not clamped: purchases assign counts directly. Raises OnChanged even when the value is the same.
  void SetCount(int32_t count);
  int32_t Capacity() const { return _capacity; }
  void SetCapacity(int32_t capacity);

  float BuyPrice() const { return _buyPrice; }
  void SetBuyPrice(float price) {
    _revision.Touch();
    _buyPrice = price;
  }
  int32_t PriceInfinityHour() const { return _priceInfinityHour; }
  void SetPriceInfinityHour(int32_t price) {
    _revision.Touch();
    _priceInfinityHour = price;
  }
  int32_t PriceInfinityDay() const { return _priceInfinityDay; }
  void SetPriceInfinityDay(int32_t price) {
    _revision.Touch();
    _priceInfinityDay = price;
  }

  // Unix seconds until which an unlimited supply was bought; 0 = never. Setting it raises OnChanged with the count.
  int32_t InfinityDate() const { return _infinityDate; }
  void SetInfinityDate(int32_t date);
  // An authored deposit that never runs out.
  bool Infinity() const { return _infinity; }
  void SetInfinity(bool infinity) {
    _revision.Touch();
    _infinity = infinity;
  }
  bool Visible() const { return _visible; }
  void SetVisible(bool visible) {
    _revision.Touch();
    _visible = visible;
  }
  // Path of the icon inside the data folder.
  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string path) {
    _revision.Touch();
    _sprite = std::move(path);
  }

  // Recipe ingredients point into the catalogue, which outlives every copy. Counts are index-aligned.
  const std::vector<const Resource*>& IngredientResources() const { return _ingredientResources; }
  void SetIngredientResources(std::vector<const Resource*> ingredients) {
    _revision.Touch();
    _ingredientResources = std::move(ingredients);
  }
  const std::vector<int32_t>& IngredientCounts() const { return _ingredientCounts; }
  void SetIngredientCounts(std::vector<int32_t> counts) {
    _revision.Touch();
    _ingredientCounts = std::move(counts);
  }

  // True for a building's input slot or a level-up requirement, false for an output slot.
  bool InResource() const { return _inResource; }
  void SetInResource(bool inResource) {
    _revision.Touch();
    _inResource = inResource;
  }
  // On an ingredient input: how many running routes draw products made from it.
  int32_t CountUses() const { return _countUses; }
  void SetCountUses(int32_t uses) {
    _revision.Touch();
    _countUses = uses;
  }

  // The stored "name": the authored object name, or the source's followed by "(Clone)" for a copy.
  const std::string& ObjectName() const { return _objectName; }
  void SetObjectName(std::string name) {
    _revision.Touch();
    _objectName = std::move(name);
  }

  // Adds up to the free capacity and returns the amount added; a full slot changes and raises nothing.
  int32_t Add(int32_t count);
  // Takes up to the current count and returns the amount taken; an authored unlimited output gives any amount.
  int32_t Remove(int32_t count);
  // Whether a bought unlimited supply is running at `now` (Unix seconds): it ends at the exact second InfinityDate.
  bool IsInfinity(int32_t now) const { return now < _infinityDate; }
  // The same at the game's current time.
  bool IsInfinity() const;
  // Price in Banks of filling the slot to capacity.
  int32_t GetBuyPrice() const;
  // The recipe in ingredient order, one line per ingredient that has a count; none without ingredients.
  std::optional<std::vector<ResourceCount>> Recipe() const;
  bool HasRecipe() const { return !_ingredientResources.empty(); }
  // "Liquid", "Solid" or "Loose" in the current language; empty for any other type.
  std::string TypeTitle(const platform::Localization& localization) const;

  // The change counter of this record's stored fields: every setter and every Add or Remove that moves the count
  // moves it, so the records that embed this one know when their stored text is stale.
  uint64_t RevisionValue() const { return _revision.Value(); }

  void CountChanged() { OnChanged.Emit(_count); }
  void CapacityChanged() { OnCapacityChanged.Emit(); }

  // Raised with the count when the count or the unlimited-supply state changes.
  Signal<int> OnChanged;
  Signal<> OnCapacityChanged;

 protected:
  // Signals copy as empty lists, so a copied record starts without listeners.
  Resource(const Resource&) = default;
  // Clears what a copy must not inherit; derived copies call it after copy-constructing.
  void PrepareCopy();
  // For the kinds' own stored fields.
  void MarkChanged() { _revision.Touch(); }

 private:
  std::string _name;
  std::string _title;
  ResourceType _type = ResourceType::LIQUID;
  int32_t _count = 0;
  int32_t _capacity = 50;
  float _buyPrice = 0.0f;
  int32_t _priceInfinityHour = 0;
  int32_t _priceInfinityDay = 0;
  int32_t _infinityDate = 0;
  bool _infinity = false;
  bool _visible = true;
  std::string _sprite;
  std::vector<const Resource*> _ingredientResources;
  std::vector<int32_t> _ingredientCounts;
  bool _inResource = false;
  int32_t _countUses = 0;
  std::string _objectName;
  Revision _revision;
};

// A building's list of resource records, owned by the building. A null entry is an absent slot (a free slot of the
// universal storage, or a stored null), kept so that positions survive.
using ResourceList = std::vector<std::unique_ptr<Resource>>;

}  // namespace quorvale::economy
