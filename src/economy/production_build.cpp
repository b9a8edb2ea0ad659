#include "economy/production_build.h"

#include "economy/saved_build.h"

namespace quorvale::economy {

const IngredientPrice* ProductionBuild::GetIngredientPrice(const Resource&) const {
  return nullptr;
}
int32_t ProductionBuild::CalcCountOutResource(Resource&) {
  return 0;
}
void ProductionBuild::CalcCountOutResources() {}
void ProductionBuild::Production(Resource&, int32_t) {}
void ProductionBuild::SetProductionInResources(Build&) {}
void ProductionBuild::AddProductionInResources(Build&) {}
int32_t ProductionBuild::AddResource(const Resource& resource, int32_t count) {
  return LevelBuild::AddResource(resource, count);
}
int32_t ProductionBuild::RemoveResource(const Resource& resource, int32_t count) {
  return LevelBuild::RemoveResource(resource, count);
}
int32_t ProductionBuild::GetCountOutResource(const Resource& resource) const {
  return LevelBuild::GetCountOutResource(resource);
}
void ProductionBuild::LevelUp() {
  LevelBuild::LevelUp();
}
void ProductionBuild::CopyValues(const SavedBuild& saved) {
  LevelBuild::CopyValues(saved);
}
std::unique_ptr<Build> ProductionBuild::Clone() const {
  std::unique_ptr<ProductionBuild> clone(new ProductionBuild(*this));
  clone->ResetPlacement();
  return clone;
}

}  // namespace quorvale::economy
