#pragma once

#include <cstdint>
#include <vector>

#include "economy/ingredient_price.h"
#include "economy/level_build.h"

namespace quorvale::economy {

// Turns ingredients into products at the moment a vehicle loads. During construction its inputs are the level
// requirements; once working, one input per distinct ingredient of its products.
class ProductionBuild : public LevelBuild {
 public:
  ProductionBuild() = default;
  std::string_view KindName() const override { return "ProductionBuild"; }

  const std::vector<IngredientPrice>& IngredientPrices() const { return _ingredientPrices; }
  void SetIngredientPrices(std::vector<IngredientPrice> prices) { _ingredientPrices = std::move(prices); }
  // The entry for the resource of that name, or null.
  const IngredientPrice* GetIngredientPrice(const Resource& resource) const;

  // How many units of the product the ingredients in stock make; assigns it as the product's count.
  int32_t CalcCountOutResource(Resource& res);
  void CalcCountOutResources();
  // Consumes the ingredients of up to `count` units of the product.
  void Production(Resource& res, int32_t count);
  // Makes `target`'s outputs copies of this building's products and its inputs one empty copy per ingredient.
  void SetProductionInResources(Build& target);
  // Appends to `target`'s inputs the ingredients it lacks.
  void AddProductionInResources(Build& target);

  int32_t AddResource(const Resource& resource, int32_t count) override;
  int32_t RemoveResource(const Resource& resource, int32_t count) override;
  int32_t GetCountOutResource(const Resource& resource) const override;
  bool CanLevelUp() const override { return IsBaseBuild(); }
  void LevelUp() override;
  void CopyValues(const SavedBuild& saved) override;
  std::unique_ptr<Build> Clone() const override;

 protected:
  ProductionBuild(const ProductionBuild&) = default;

 private:
  // Units of the product that the ingredients in stock make, without touching anything.
  int32_t UnitsInStock(const Resource& res) const;
  // One empty input slot per ingredient of the products, in the order the recipes first name them.
  ResourceList IngredientInputs() const;

  std::vector<IngredientPrice> _ingredientPrices;
};

}  // namespace quorvale::economy
