#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "economy/build_controller_collaborators.h"
#include "economy/build_resources_item.h"
#include "economy/build_resources_panel_collaborators.h"
#include "hexmap/cell.h"

namespace quorvale::economy {

class LevelBuild;

// The small floating panel above a building: its inputs and outputs as tappable items, the level-up button with its
// icon, and the offer to complete a construction requirement with Banks. The level-up and the purchase are commands
// the building controller's handlers carry; the panel shows their answers. Taps on items go to the resource
// selection through the same handlers.
class BuildResourcesPanel final : public BuildResourcesView {
 public:
  enum class LevelUpIcon { LevelUp, Exploration, Garage, Lightning, Lock, MaxLevel, PoiQuestion, PoiStar };

  struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };

  static constexpr int32_t DRAW_ORDER = 19;
  static constexpr int32_t DRAW_ORDER_WITH_TEXT = 29;
  static constexpr int32_t MAX_SIZED_INPUTS = 12;
  static constexpr float ITEM_WIDTH = 15;
  static constexpr float FRAME_PADDING = 5;
  static constexpr float FRAME_HEIGHT_ONE_ROW = 23;
  static constexpr float FRAME_HEIGHT_TWO_ROWS = 44;
  static constexpr float OUTPUT_HEIGHT_ONE_ROW = 20;
  static constexpr float OUTPUT_HEIGHT_TWO_ROWS = 42;
  static constexpr int32_t OUTPUTS_PER_ROW = 5;
  static constexpr Size BUTTON_SIZE{20, 20};
  static constexpr Size BUTTON_SIZE_MAX_LEVEL{16, 18};
  static constexpr float BUY_HEIGHT_INGREDIENT = 24;
  static constexpr float BUY_HEIGHT_REQUIREMENT = -1;
  static constexpr int32_t BUY_MIN_PROFILE_LEVEL = 5;
  static constexpr float HIGHLIGHT_STEP_SECONDS = 0.5F;
  static constexpr float HIGHLIGHT_SCALE = 1.1F;

  static constexpr std::string_view TERM_BUY_CONFIRM = "TouchToBuyResourceConfirm";
  static constexpr std::string_view TERM_FROM_DELIVER = "FromDeliverResource";
  static constexpr std::string_view TERM_TO_DELIVER = "ToDeliverResource";
  static constexpr std::string_view ANY_RESOURCE = "AnyResource";

  // The container of an input item: the central storage lists its components apart from its road materials.
  enum class InContainer { Storage, In };

  struct Frame {
    bool visible = false;
    float width = 0;
    float height = FRAME_HEIGHT_ONE_ROW;
    // The central storage's frame has a background of its own.
    bool storageBackground = false;
  };

  struct OutputContainer {
    bool visible = true;
    float height = OUTPUT_HEIGHT_ONE_ROW;
  };

  struct LevelUpButton {
    bool visible = false;
    LevelUpIcon icon = LevelUpIcon::LevelUp;
    bool animated = true;
    Size size = BUTTON_SIZE;
    bool lockTextVisible = false;
    std::string lockText;
  };

  struct BuyOffer {
    bool visible = false;
    // The first tap asked for a second one.
    bool confirm = false;
    float height = BUY_HEIGHT_REQUIREMENT;
    std::string confirmText;
    int32_t price = 0;
    std::string priceText;
  };

  struct HighlightState {
    bool visible = false;
    float alpha = 0;
    Size size;
  };

  explicit BuildResourcesPanel(const BuildPanelServices& services);
  ~BuildResourcesPanel() override;
  BuildResourcesPanel(const BuildResourcesPanel&) = delete;
  BuildResourcesPanel& operator=(const BuildResourcesPanel&) = delete;

  // BuildResourcesView.
  void Init(Build& build, BuildResourcesHandlers handlers) override;
  void SetPosition(hexmap::WorldPos position) override { _position = position; }
  void SetVisible(bool visible) override { _visible = visible; }
  bool Visible() const override { return _visible; }

  void InitAllResources();
  void SelectDefault();
  void DeselectAll();
  BuildResourcesItem* Select(const Resource& res, bool inRes, int32_t count, bool pulse);
  void ShowContainer();
  void ShowBuyPanel(Resource& resource);
  void HideBuyPanel();
  // The tap on the buy offer.
  void BuyResource();
  void SetLevelUpIcon();
  void ShowMaxLevel();
  void SetPoiIcon();
  void NeedLevelUp();
  void LevelUp(LevelBuild& levelBuild);
  void LevelUpClick();
  void ShowText(const Resource& selectedResource);
  void HideText();
  void ShowRoutes(const Resource& resource);
  void HideRoutes();
  void Highlight();
  // The first input item, otherwise the first output item, of that resource name.
  BuildResourcesItem* FindResourceItem(const Resource& res) const;
  BuildResourcesItem* FindResourceItem(std::string_view resName) const;
  // Runs every frame through the frame loop; public for a caller without one.
  void Update(float deltaTime);

  Build* GetBuild() const { return _build; }
  // Expires when the panel is destroyed.
  std::weak_ptr<const bool> AliveToken() const { return _alive; }
  hexmap::WorldPos Position() const { return _position; }
  int32_t DrawOrder() const { return _drawOrder; }
  float Scale() const { return _scale; }
  bool TitleVisible() const { return _titleVisible; }
  const std::string& TitleText() const { return _titleText; }
  const Frame& InputFrame() const { return _frame; }
  bool InputContainerVisible() const { return _inContainerVisible; }
  bool StorageContainerVisible() const { return _storageContainerVisible; }
  const OutputContainer& Outputs() const { return _outputs; }
  const LevelUpButton& Button() const { return _button; }
  const BuyOffer& Offer() const { return _offer; }
  const HighlightState& HighlightImage() const { return _highlight; }
  // Items in drawing order: the storage components first, then the other inputs.
  const std::vector<std::unique_ptr<BuildResourcesItem>>& InItems() const { return _inResources; }
  InContainer ContainerOf(const BuildResourcesItem& item) const;
  const std::vector<std::unique_ptr<BuildResourcesItem>>& OutItems() const { return _outResources; }

 private:
  bool IsCentralStorage() const;
  LevelBuild* Levelled() const;
  bool ElectricityExhausted() const;
  std::unique_ptr<BuildResourcesItem> MakeItem(Resource& resource);
  BuildResourcesItem* FindItem(const std::vector<std::unique_ptr<BuildResourcesItem>>& items,
                               std::string_view name) const;

  BuildPanelServices _services;
  Build* _build = nullptr;
  BuildResourcesHandlers _handlers;
  hexmap::WorldPos _position;
  bool _visible = true;
  int32_t _drawOrder = DRAW_ORDER;
  float _scale = 1;
  bool _titleVisible = false;
  std::string _titleText;
  Frame _frame;
  bool _inContainerVisible = false;
  bool _storageContainerVisible = false;
  OutputContainer _outputs;
  LevelUpButton _button;
  BuyOffer _offer;
  HighlightState _highlight;
  std::vector<std::unique_ptr<BuildResourcesItem>> _inResources;
  // How many of _inResources, from the front, are storage components.
  std::size_t _storageItemCount = 0;
  std::vector<std::unique_ptr<BuildResourcesItem>> _outResources;
  // The universal storage's free-slot offer, the panel's own copy of the catalogue record.
  std::unique_ptr<Resource> _anyResource;
  Resource* _buyResource = nullptr;
  float _elapsed = 0;

  std::vector<Connection> _connections;
  Connection _buyPriceChanged;
  Connection _highlightTween;
  Connection _updater;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace quorvale::economy
