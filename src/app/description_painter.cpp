/*
 * Draws a building's description window from its view: picture and texts first, then the garage,
 * storage, universal storage, needs and rewards where the view shows them, and the building's
 * statistics last. Storage, needs and rewards share one tile row helper. While drawing, a press is
 * only recorded, with the slot index where one is needed, and a single switch after the ImGui
 * window has ended passes it to the actions. One action at most is taken per frame.
 */
#include <optional>
#include <string>

#include <imgui_internal.h>

#include "app/art_library.h"
#include "app/icons.h"
#include "app/palette.h"
#include "app/screen_painters.h"
#include "app/stats_painter.h"
#include "common/epoch.h"
#include "progression/build_description_window.h"
#include "routes/route_controller.h"

namespace quorvale::app {

namespace {

constexpr float DESCRIPTION_WIDTH = 620.0F;
// Like the width above, a size at scale 1, multiplied by the frame's scale before use.
constexpr float PICTURE_SIZE = 150.0F;

void Wrapped(const std::string& text, ImU32 colour = WHITE) {
  if (text.empty()) {
    return;
  }
  ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(colour));
  ImGui::PushTextWrapPos(0.0F);
  ImGui::TextUnformatted(text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

// A row of picture cards, each with a caption under it.
struct Tile {
  // Not drawn for a locked or plus tile.
  std::string image;
  // Shown as a tooltip while the pointer is over the tile; a plus tile shows none.
  std::string caption;
  std::string count;
  bool locked = false;
  // Turns the tile into a button, and is tested before locked when the tile's content is drawn.
  bool plus = false;
};

// True when the plus tile was pressed.
bool TileRow(PaintContext& paint, const std::vector<Tile>& tiles, float scale) {
  ImDrawList* d = ImGui::GetWindowDrawList();
  const float side = 92.0F * scale;
  const float gap = 8.0F * scale;
  const float width = ImGui::GetContentRegionAvail().x;
  // A row of n tiles has n - 1 gaps, so one gap is added to the width before dividing. At scale 1
  // a width of 600 gives 608 / 100, so 6 tiles. The minimum of 1 keeps the modulo below from
  // dividing by zero in a narrow window.
  const auto perRow = static_cast<std::size_t>(std::max(1.0F, (width + gap) / (side + gap)));
  bool plusPressed = false;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    if (i % perRow != 0) {
      ImGui::SameLine(0.0F, gap);
    }
    const Tile& tile = tiles[i];
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const UiRect box{at.x, at.y, side, side};
    Card(d, box, tile.locked ? WithAlpha(GREY, 0.5F) : ROW_BG, 8.0F * scale);
    if (tile.plus) {
      // Each plus button has the same label, so the index keeps their ImGui IDs apart.
      ImGui::PushID(static_cast<int>(i));
      // The button stands left of the || so that it is still drawn when an earlier plus tile was
      // pressed.
      plusPressed = paint.Button("+", V(side, side), std::string(DESCRIPTION_SHOP_KEY)) || plusPressed;
      ImGui::PopID();
      continue;
    }
    if (tile.locked) {
      IconLock(d, V(box.CentreX(), box.CentreY()), side * 0.22F, WHITE);
    } else {
      Picture(d, paint.Art(), tile.image, V(box.CentreX(), box.y + side * 0.38F), side * 0.55F);
      CentredText(d, tile.count, V(box.CentreX(), box.y + side * 0.82F), ImGui::GetFontSize(), YELLOW);
    }
    // Claims the tile's place in the layout and is the item that the hover test below asks about,
    // so nothing may come between them.
    ImGui::Dummy(V(side, side));
    if (!tile.caption.empty() && ImGui::IsItemHovered()) {
      ImGui::SetTooltip("%s", tile.caption.c_str());
    }
  }
  return plusPressed;
}

void PoiRow(PaintContext& paint, const std::string& heading, const std::vector<progression::BuildPoiItem>& items,
            float scale) {
  if (items.empty()) {
    return;
  }
  ImGui::TextUnformatted(heading.c_str());
  std::vector<Tile> tiles;
  tiles.reserve(items.size());
  for (const auto& item : items) {
    tiles.push_back({item.image, item.title, std::to_string(item.count), false, false});
  }
  // The result is dropped because no tile built here has plus set.
  TileRow(paint, tiles, scale);
}

}  // namespace

void PaintDescription(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const progression::BuildDescriptionWindow* window = scene.DescriptionShown();
  if (window == nullptr) {
    return;
  }
  const float scale = frame.scale;
  paint.TakeEveryTap();
  const bool outside = Backdrop("##descriptionbackdrop");
  BeginCentred("##description", DESCRIPTION_WIDTH * scale);
  Heading(window->TitleText());

  // Only one press is kept per frame; a later assignment replaces an earlier one, so Close, tested
  // last, wins over the rest.
  enum class Press { None, Close, Slot, Empty, Shop, Transport };
  Press press = Press::None;
  std::size_t pressedSlot = 0;

  paint.BeginBody("##descriptionbody", 1);
  ImDrawList* d = ImGui::GetWindowDrawList();
  const float picture = PICTURE_SIZE * scale;
  if (!window->Image().empty()) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    Card(d, {at.x, at.y, picture, picture}, ROW_BG, 10.0F * scale);
    Picture(d, paint.Art(), window->Image(), V(at.x + picture * 0.5F, at.y + picture * 0.5F), picture * 0.9F);
    ImGui::Dummy(V(picture, picture));
    ImGui::SameLine();
  }
  // The group keeps all the texts in a column beside the picture; without it, each line after the
  // first would start again at the left margin.
  ImGui::BeginGroup();
  Wrapped(window->DescriptionText());
  if (window->LevelShown()) {
    ImGui::Spacing();
    Wrapped(window->LevelText(), YELLOW);
  }
  if (window->StorageShown() && !window->StorageLevelText().empty()) {
    ImGui::Spacing();
    Wrapped(window->StorageLevelText(), YELLOW);
  }
  ImGui::EndGroup();
  ImGui::Spacing();

  if (!window->DescriptionNow().empty()) {
    ImGui::Separator();
    Wrapped(window->DescriptionNow());
  }
  if (window->SoonShown() && !window->DescriptionSoon().empty()) {
    ImGui::Spacing();
    Wrapped(window->DescriptionSoon(), GREEN);
  }

  if (window->GarageShown()) {
    ImGui::Separator();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float side = 110.0F * scale;
    Card(d, {at.x, at.y, side, side}, ROW_BG, 8.0F * scale);
    Picture(d, paint.Art(), window->GarageImage(), V(at.x + side * 0.5F, at.y + side * 0.5F), side * 0.85F);
    ImGui::Dummy(V(side, side));
    ImGui::SameLine();
    ImGui::BeginGroup();
    Wrapped(window->GarageTransportType(), YELLOW);
    if (paint.Button(paint.Text("BuildInfo/ChangeTransport", "Change vehicle"), V(0.0F, 0.0F),
                     std::string(DESCRIPTION_TRANSPORT_KEY))) {
      press = Press::Transport;
    }
    ImGui::EndGroup();
  }

  if (window->StorageShown()) {
    ImGui::Separator();
    std::vector<Tile> tiles;
    tiles.reserve(window->StorageItems().size());
    for (const auto& item : window->StorageItems()) {
      tiles.push_back({item.image, item.title, item.countText, item.locked, item.plus});
    }
    if (TileRow(paint, tiles, scale)) {
      press = Press::Shop;
    }
  }

  if (window->UniStorageShown()) {
    ImGui::Separator();
    const auto& items = window->UniStorageItems();
    const float rowHeight = ImGui::GetFrameHeight() * 1.6F;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const progression::BuildUniStorageItem& item = items[i];
      // The button labels repeat from row to row, so the row index keeps their IDs distinct.
      ImGui::PushID(static_cast<int>(i));
      const ImVec2 at = ImGui::GetCursorScreenPos();
      const float width = ImGui::GetContentRegionAvail().x;
      const UiRect row{at.x, at.y, width, rowHeight};
      Card(d, row, item.newSlot ? WithAlpha(ORANGE, 0.35F) : ROW_BG, 8.0F * scale);
      if (!item.image.empty()) {
        Picture(d, paint.Art(), item.image, V(row.x + rowHeight * 0.5F, row.CentreY()), rowHeight * 0.8F);
      }
      // An item without a title shows its count alone.
      const std::string label = item.newSlot
                                    ? paint.Text("BuildInfo/UniversalStorageNewSlot", "New slot")
                                    : (item.title.empty() ? item.countText : item.title + "  " + item.countText);
      d->AddText(V(row.x + rowHeight * 1.1F, row.CentreY() - ImGui::GetFontSize() * 0.5F), WHITE, label.c_str());
      ImGui::Dummy(V(1.0F, rowHeight));
      const float buttonHeight = rowHeight * 0.7F;
      // Runs leftwards as buttons are placed, the bin first. With row.x 0, width 600, row height
      // 50 and scale 1 it starts at 592, the bin takes 557 to 592, and the slot button ends at
      // 549. Without a bin the slot button ends at 592.
      float right = row.x + width - 8.0F * scale;
      if (item.deleteVisible) {
        const float side = buttonHeight;
        right -= side;
        ImGui::SetCursorScreenPos(V(right, row.CentreY() - side * 0.5F));
        // The text after ## is only an ID, so the button shows no label and the bin is drawn over
        // it.
        if (paint.Button("##empty", V(side, side), std::string(DESCRIPTION_EMPTY_KEY_PREFIX) + std::to_string(i))) {
          press = Press::Empty;
          pressedSlot = i;
        }
        IconBin(d, V(right + side * 0.5F, row.CentreY()), side * 0.3F, WHITE);
        right -= 8.0F * scale;
      }
      if (item.buttonVisible) {
        const float buttonWidth = ImGui::CalcTextSize(item.buttonText.c_str()).x + 40.0F * scale;
        right -= buttonWidth;
        ImGui::SetCursorScreenPos(V(right, row.CentreY() - buttonHeight * 0.5F));
        if (paint.Button(item.buttonText + "##slot", V(buttonWidth, buttonHeight),
                         std::string(DESCRIPTION_SLOT_KEY_PREFIX) + std::to_string(i))) {
          press = Press::Slot;
          pressedSlot = i;
        }
      }
      // The buttons moved the cursor, so it is put back at the left edge below the row. The empty
      // Dummy then submits an item there, so that ImGui counts the new position in the content
      // size.
      ImGui::SetCursorScreenPos(V(at.x, at.y + rowHeight + 4.0F * scale));
      ImGui::Dummy(V(1.0F, 0.0F));
      ImGui::PopID();
    }
  }

  if (window->PoiShown()) {
    ImGui::Separator();
    PoiRow(paint, paint.Text("BuildInfo/PoiNeed", "Needed"), window->NeedResources(), scale);
    PoiRow(paint, paint.Text("BuildInfo/PoiReward", "Reward"), window->RewardResources(), scale);
  }

  // Under what the building does: what it has made, received and used up lately.
  if (const economy::Build* build = window->GetBuild(); build != nullptr) {
    ImGui::Separator();
    PaintBuildStats(paint, scene.Routes().Stats(), *build, common::Epoch::Current());
  }

  paint.EndBody("##descriptionbody");
  if (paint.Button(paint.Text("BuildInfo/Close", "Close"), V(-1.0F, 0.0F), std::string(DESCRIPTION_CLOSE_KEY))) {
    press = Press::Close;
  }
  ImGui::End();

  // Pressed after the window is drawn: a press may rebuild the window's lists or close it.
  switch (press) {
    case Press::Close:
      actions.CloseDescription();
      break;
    case Press::Slot:
      // An index into UniStorageItems as drawn in this frame, so it must be used before those
      // items change.
      actions.TapDescriptionSlot(pressedSlot);
      break;
    case Press::Empty:
      actions.TapDescriptionEmpty(pressedSlot);
      break;
    case Press::Shop:
      actions.TapDescriptionShop();
      break;
    case Press::Transport:
      actions.TapDescriptionTransport();
      break;
    case Press::None:
      // A press on the backdrop closes the window only when no button took a press in the same
      // frame.
      if (outside) {
        actions.CloseDescription();
      }
      break;
  }
}

}  // namespace quorvale::app
