/*
 * Keeps a product's count as a figure derived from the ingredients in stock, and uses up those
 * ingredients only when the product is taken. AddResource fills an input and recomputes the
 * counts; RemoveResource calls Production to consume ingredients, takes the units and recomputes
 * again. While IsBaseBuild holds, deliveries go to LevelBuild instead, as the inputs are then
 * level requirements. LevelUp, CopyValues and Clone choose which of the two input lists the
 * building gets.
 */
#include "economy/production_build.h"

#include <algorithm>
#include <limits>
#include <string>

#include "economy/resource_manager.h"
#include "economy/saved_build.h"

namespace quorvale::economy {

namespace {

// Recipes point at catalogue records, which hold no stock, so a copy of one is an empty input slot.
std::unique_ptr<Resource> IngredientInput(const Resource& ingredient) {
  auto input = ingredient.Copy();
  input->SetInResource(true);
  return input;
}

}  // namespace

// Matches by name, so any copy of a resource finds its price; with duplicate names the first entry
// wins. The pointer refers into the price list and must not be kept across SetIngredientPrices.
const IngredientPrice* ProductionBuild::GetIngredientPrice(const Resource& resource) const {
  for (const IngredientPrice& price : _ingredientPrices) {
    if (price.resource && price.resource->Name() == resource.Name()) {
      return &price;
    }
  }
  return nullptr;
}

// The scarcest ingredient decides. For a recipe of 2 wood and 3 stone with 7 wood and 6 stone in
// stock, 7 / 2 = 3 and 6 / 3 = 2, so the result is 2. An ingredient without an input slot makes
// the result 0.
int32_t ProductionBuild::UnitsInStock(const Resource& res) const {
  int32_t n = std::numeric_limits<int32_t>::max();
  const auto& ingredients = res.IngredientResources();
  const auto& amounts = res.IngredientCounts();
  // The recipe pairs ingredients with counts; an ingredient without a count is not part of it.
  for (std::size_t i = 0; i < ingredients.size() && i < amounts.size(); ++i) {
    const Resource* input = ingredients[i] ? FindResource(InResources(), ingredients[i]->Name()) : nullptr;
    if (!input) {
      n = 0;
      continue;
    }
    // An unlimited input counts as holding its full capacity.
    int32_t avail = input->IsInfinity() ? input->Capacity() : input->Count();
    int32_t amount = amounts[i];
    // A zero amount gives 0 units, which also keeps it out of the division.
    n = std::min(n, amount == 0 ? 0 : avail / amount);
  }
  // The starting maximum is still there when no ingredient was examined, and such a recipe makes
  // nothing.
  return n == std::numeric_limits<int32_t>::max() ? 0 : n;
}

// A resource without a recipe keeps its stored count, although 0 is returned.
int32_t ProductionBuild::CalcCountOutResource(Resource& res) {
  if (!res.HasRecipe()) {
    return 0;
  }
  int32_t n = UnitsInStock(res);
  res.SetCount(n);
  return n;
}

void ProductionBuild::CalcCountOutResources() {
  for (const auto& output : OutResources()) {
    if (output) {
      CalcCountOutResource(*output);
    }
  }
}

// Also sets the product's count to what the stock could make before consumption, which
// RemoveResource then draws from. Unlimited inputs are not reduced.
void ProductionBuild::Production(Resource& res, int32_t count) {
  int32_t n = std::min(CalcCountOutResource(res), count);
  if (!res.HasRecipe()) {
    return;
  }
  const auto& ingredients = res.IngredientResources();
  const auto& amounts = res.IngredientCounts();
  for (int32_t unit = 0; unit < n; ++unit) {
    for (std::size_t i = 0; i < ingredients.size() && i < amounts.size(); ++i) {
      Resource* input = ingredients[i] ? FindResource(InResources(), ingredients[i]->Name()) : nullptr;
      if (input && !input->IsInfinity() && input->Count() >= amounts[i]) {
        input->Remove(amounts[i]);
      }
    }
  }
}

void ProductionBuild::SetProductionInResources(Build& target) {
  ResourceList& targetOutputs = target.MutableOutResources();
  for (std::size_t i = 0; i < OutResources().size(); ++i) {
    const auto& output = OutResources()[i];
    // The copy is made before the slot is overwritten, which lets `target` be this building
    // itself, as in LevelUp and Clone.
    auto copy = output ? output->Copy() : nullptr;
    if (i < targetOutputs.size()) {
      targetOutputs[i] = std::move(copy);
    } else {
      targetOutputs.push_back(std::move(copy));
    }
  }
  target.SetInResources(IngredientInputs());
  OnResourceCountChanged.Emit();
}

// An ingredient shared by several products gets one slot: bread from flour and water and cake from
// flour and sugar give flour, water, sugar.
ResourceList ProductionBuild::IngredientInputs() const {
  ResourceList collected;
  for (const auto& output : OutResources()) {
    if (!output) {
      continue;
    }
    for (const Resource* ingredient : output->IngredientResources()) {
      if (ingredient && !FindResource(collected, ingredient->Name())) {
        collected.push_back(IngredientInput(*ingredient));
      }
    }
  }
  return collected;
}

void ProductionBuild::AddProductionInResources(Build& target) {
  if (OutResources().empty()) {
    return;
  }
  // The target keeps its records (and their listeners); only the missing ingredients are new.
  ResourceList& inputs = target.MutableInResources();
  bool appended = false;
  for (const auto& output : OutResources()) {
    if (!output) {
      continue;
    }
    for (const Resource* ingredient : output->IngredientResources()) {
      if (ingredient && !FindResource(inputs, ingredient->Name())) {
        inputs.push_back(IngredientInput(*ingredient));
        appended = true;
      }
    }
  }
  if (appended) {
    target.OnResourcesChanged.Emit();
    OnResourceCountChanged.Emit();
  }
}

// A working building accepts only what it has an input slot for; anything else returns 0.
int32_t ProductionBuild::AddResource(const Resource& resource, int32_t count) {
  if (IsBaseBuild()) {
    return LevelBuild::AddResource(resource, count);
  }
  Resource* input = FindInResource(resource);
  if (!input) {
    return 0;
  }
  int32_t added = input->Add(count);
  if (added > 0) {
    CalcCountOutResources();
  }
  return added;
}

int32_t ProductionBuild::RemoveResource(const Resource& resource, int32_t count) {
  Resource* output = FindOutResource(resource);
  if (!output) {
    return 0;
  }
  if (output->IsInfinity()) {
    return count;
  }
  // Production must run before the removal, since it sets the count to remove from. With 7 wood, 6
  // stone and a recipe of 2 and 3, taking 1 unit sets the count to 2 and leaves 5 wood and 3
  // stone; the recomputation below then gives 1.
  Production(*output, count);
  int32_t taken = output->Remove(count);
  if (taken > 0) {
    CalcCountOutResources();
    OnResourceCountChanged.Emit();
  }
  return taken;
}

int32_t ProductionBuild::GetCountOutResource(const Resource& resource) const {
  Resource* output = FindOutResource(resource);
  if (!output) {
    return LevelBuild::GetCountOutResource(resource);
  }
  if (output->Infinity()) {
    return INFINITE_COUNT;
  }
  // The product's count is recomputed as loading would; its stored copy is refreshed too.
  if (!output->HasRecipe()) {
    return 0;
  }
  int32_t n = UnitsInStock(*output);
  output->SetCount(n);
  return n;
}

void ProductionBuild::LevelUp() {
  // Asked before the level changes, so the requirements give way to empty ingredient slots once,
  // when construction ends.
  if (IsBaseBuild()) {
    SetProductionInResources(*this);
  }
  SetNeedLevelUp(false);
  SetLevel(Level() + 1);
}

void ProductionBuild::CopyValues(const SavedBuild& saved) {
  LevelBuild::CopyValues(saved);
  if (!saved.inResources.empty()) {
    // Saved inputs may lack an ingredient that the recipes name now; only those slots are added,
    // and the saved stock stays.
    if (!IsBaseBuild()) {
      AddProductionInResources(*this);
    }
  } else if (!IsBaseBuild()) {
    // Only the inputs are missing. The outputs are already this building's own copies; copying them again would
    // lengthen their stored object names, which a record with inputs keeps as they are, so the record written from
    // this one would load into another.
    SetInResources(IngredientInputs());
  } else {
    SetInResources(GetLevelResources(Level()));
  }
}

// The copy gets fresh input records: the level's requirements during construction, else empty
// ingredient slots, so delivered stock is not carried over.
std::unique_ptr<Build> ProductionBuild::Clone() const {
  std::unique_ptr<ProductionBuild> clone(new ProductionBuild(*this));
  clone->ResetPlacement();
  if (clone->IsBaseBuild()) {
    clone->SetInResources(clone->GetLevelResources(clone->Level()));
  } else {
    clone->SetProductionInResources(*clone);
  }
  return clone;
}

}  // namespace quorvale::economy
