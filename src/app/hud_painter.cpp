/*
 * Paints two parts of the main screen afresh each frame: the round menu buttons and the bar of
 * resource counters. The buttons are drawing alone: the frame says which are shown and where, and
 * nothing here reads a tap on them. The bar first gathers its counters from the scene into a list,
 * then lays them out in an ImGui window and passes clicks on the people and electricity counters
 * to the scene's actions. The place of the electricity counter is remembered on the way, because
 * the help window drawn after the bar hangs beneath it.
 */
#include <array>
#include <cmath>
#include <string>

#include "app/art_library.h"
#include "app/icons.h"
#include "app/screen_painters.h"
#include "routes/harvest_available_view.h"
#include "shell/attention_animation.h"
#include "shell/global_resource_view.h"
#include "shell/global_resources_help.h"
#include "shell/hide_menu_ui.h"

namespace quorvale::app {

namespace {

// The Banks have no useful ceiling (their capacity is the largest count there is): the counter shows the count.
std::string BanksText(const std::string& text) {
  // Keeps what stands before the slash: "120/999" gives "120". Without a slash, find returns npos,
  // which as a length takes the whole text.
  return text.substr(0, text.find('/'));
}

// One entry of the bar, made by Counters and thrown away when PaintResourceBar returns. The two
// flags mark the entries that act as buttons.
struct Counter {
  std::string icon;
  std::string text;
  bool electricity = false;
  bool people = false;
  // Borrowed from the scene, so it must outlive the painting of the bar; null for a counter whose
  // icon never hops.
  const shell::AttentionAnimation* attention = nullptr;
  // What the two numbers count, shown while the pointer rests on the counter.
  std::string hover;
};

// ALL, or a value without a case of its own, ends at the general wording below the switch.
std::string VehicleCounterHover(const PaintContext& paint, economy::ResourceType type) {
  switch (type) {
    case economy::ResourceType::LIQUID:
      return paint.Text("Hud/CounterVehiclesLiquid", "Vehicles for liquids: on a route / owned");
    case economy::ResourceType::SOLID:
      return paint.Text("Hud/CounterVehiclesSolid", "Vehicles for solids: on a route / owned");
    case economy::ResourceType::LOOSE:
      return paint.Text("Hud/CounterVehiclesLoose", "Vehicles for loose goods: on a route / owned");
    case economy::ResourceType::ALL:
      break;
  }
  return paint.Text("Hud/CounterVehicles", "Vehicles: on a route / owned");
}

// The people counter tints its capacity while colonists stay ("12/<color=#DBFF44>14</color>"): the tag becomes the
// colour of the text it holds.
void CounterText(const std::string& text) {
  const std::size_t open = text.find("<color=#");
  const std::size_t close = text.find("</color>");
  const std::size_t inner = open == std::string::npos ? std::string::npos : text.find('>', open);
  // The opening tag must be exactly "<color=#" and six digits, which puts its '>' 14 characters
  // after its start. Text without a tag, or with one of another length such as eight digits, is
  // printed as it stands.
  if (open == std::string::npos || close == std::string::npos || inner == std::string::npos || inner > close ||
      inner - open != 14) {
    ImGui::TextUnformatted(text.c_str());
    return;
  }
  // Each pair of digits is one channel, red highest: DBFF44 gives 219, 255 and 68, so a tint of
  // about 0.86, 1.0 and 0.27.
  const unsigned long rgb = std::stoul(text.substr(open + 8, 6), nullptr, 16);
  const ImVec4 tint{static_cast<float>((rgb >> 16U) & 0xFFU) / 255.0F, static_cast<float>((rgb >> 8U) & 0xFFU) / 255.0F,
                    static_cast<float>(rgb & 0xFFU) / 255.0F, 1.0F};
  const std::string before = text.substr(0, open);
  // In "12/<color=#DBFF44>14</color>" the tag opens at 3, its '>' is at 17 and the closing tag
  // starts at 20, so two characters are taken from 18: "14".
  const std::string tinted = text.substr(inner + 1, close - inner - 1);
  ImGui::TextUnformatted(before.c_str());
  // Zero spacing joins the pieces so that they read as one text.
  ImGui::SameLine(0.0F, 0.0F);
  ImGui::TextColored(tint, "%s", tinted.c_str());
  const std::string after = text.substr(close + 8);
  if (!after.empty()) {
    ImGui::SameLine(0.0F, 0.0F);
    ImGui::TextUnformatted(after.c_str());
  }
}

// An icon that hops: its place is kept in the bar while the picture moves over it, drawn above the bar's window.
void HoppingIcon(PaintContext& paint, const Counter& counter, float iconSize, float scale) {
  // The slot keeps its plain size however the picture stretches, so the text and the counters
  // beside it don't shift.
  ImGui::Dummy(V(iconSize, iconSize));
  const ImVec2 min = ImGui::GetItemRectMin();
  // The hop's height is in the interface units of a taller screen than the bar allows: a tenth fits.
  const float lift = counter.attention->Jump() * 0.1F * scale;
  const std::array<float, 2> stretch = counter.attention->Scale();
  const float width = iconSize * stretch[0];
  const float height = iconSize * stretch[1];
  // The picture widens about its middle and grows upwards from its foot. With an icon of 40 and a
  // stretch of 1.2 by 0.8 it is 48 wide and 32 high, and its lower edge stays on the slot's lower
  // edge less the lift.
  const float centreX = min.x + iconSize * 0.5F;
  const float foot = min.y + iconSize - lift;
  ImGui::GetForegroundDrawList()->AddImage(static_cast<ImTextureID>(paint.Art().Get(counter.icon)),
                                           V(centreX - width * 0.5F, foot - height), V(centreX + width * 0.5F, foot));
}

// The order here is the order on the bar. A counter the scene doesn't have is left out, and the
// menu can hide the first three together, while the vehicle counters don't depend on it. With no
// menu the panel counts as shown.
std::vector<Counter> Counters(const PaintContext& paint, const SceneView& scene) {
  std::vector<Counter> counters;
  const shell::HideMenuUi* menu = scene.Menu();
  const bool globalShown = menu == nullptr || menu->Visible(shell::MenuElement::GlobalResourcePanel);
  if (globalShown && scene.PeopleCounter() != nullptr) {
    counters.push_back({scene.GlobalResourceSprite("People"), scene.PeopleCounter()->Text(), false, true,
                        &scene.PeopleAttention(),
                        paint.Text("Hud/CounterPeople", "People at work / people the houses hold")});
  }
  if (globalShown && scene.ElectricityCounter() != nullptr) {
    counters.push_back({scene.GlobalResourceSprite("Electricity"), scene.ElectricityCounter()->Text(), true, false,
                        nullptr,
                        paint.Text("Hud/CounterElectricity", "Electricity in use / electricity the stations make")});
  }
  if (globalShown && scene.BanksCounter() != nullptr) {
    counters.push_back({scene.GlobalResourceSprite("Banks"), BanksText(scene.BanksCounter()->Text()), false, false,
                        nullptr, paint.Text("Hud/CounterBanks", "Banks, the currency purchases are paid with")});
  }
  for (const routes::HarvestAvailableView* available : scene.VehicleCounters()) {
    counters.push_back(
        {available->Sprite(), available->Text(), false, false, nullptr, VehicleCounterHover(paint, available->Type())});
  }
  return counters;
}

}  // namespace

// Draws on ImGui's background list, so any ImGui window covers the buttons.
void PaintMenuButtons(PaintContext& paint, const ScreenFrame& frame) {
  ImDrawList* d = ImGui::GetBackgroundDrawList();
  // Shadow, disc and rim are drawn in that order because each covers the one before. The centre is
  // returned so that the caller can put its icon on top.
  auto button = [&](const UiRect& r, ImU32 colour) {
    const ImVec2 c{r.CentreX(), r.CentreY()};
    d->AddCircleFilled(V(c.x + 2.0F, c.y + 3.0F), r.width * 0.5F, SHADOW, 32);
    d->AddCircleFilled(c, r.width * 0.5F, colour, 32);
    d->AddCircle(c, r.width * 0.5F, WHITE, 32, 2.5F * frame.scale);
    return c;
  };
  const float r = MENU_BUTTON_SIZE * frame.scale * 0.5F;
  if (frame.roadButton) {
    const bool roadMode = frame.roadButtonActive;
    const ImVec2 c = button(frame.menu.road, roadMode ? BLUE : ORANGE);
    // The middle line takes the button's own colour, so it looks cut out of the road.
    IconRoad(d, c, r * 0.7F, WHITE, roadMode ? BLUE : ORANGE);
    if (roadMode) {
      // In road mode the button ends it: a cross badge and a ring that breathes.
      const float breathe = 1.0F + 0.08F * std::sin(static_cast<float>(paint.Time()) * 4.0F);
      // The radius swings between 1.012 and 1.188 times r, so the ring never shrinks into a button
      // of radius r.
      d->AddCircle(c, r * 1.1F * breathe, YELLOW, 32, 3.0F * frame.scale);
      const ImVec2 badge{c.x + r * 0.7F, c.y - r * 0.7F};
      d->AddCircleFilled(badge, r * 0.32F, RED, 16);
      IconCross(d, badge, r * 0.3F, WHITE);
    }
  }
  if (frame.undoButton) {
    const ImVec2 c = button(frame.undo, BLUE);
    IconUndo(d, c, r * 0.55F, WHITE);
  }
  if (frame.routesButton) {
    const ImVec2 c = button(frame.menu.routes, ORANGE);
    IconRoutes(d, c, r * 0.7F, WHITE);
  }
  if (frame.allRoutesButton) {
    // The list of all routes: three lines, as a list reads.
    const ImVec2 a{frame.menu.allRoutes.CentreX(), frame.menu.allRoutes.CentreY()};
    button(frame.menu.allRoutes, BLUE);
    // The rows stand at -1, 0 and 1 times 0.35 r from the centre, each a dot with a stroke to its
    // right.
    for (int line = -1; line <= 1; ++line) {
      const float y = a.y + static_cast<float>(line) * r * 0.35F;
      d->AddCircleFilled(V(a.x - r * 0.4F, y), r * 0.07F, WHITE, 8);
      d->AddLine(V(a.x - r * 0.25F, y), V(a.x + r * 0.45F, y), WHITE, 3.0F * frame.scale);
    }
  }
  if (frame.settingsButton) {
    const ImVec2 c = button(frame.menu.settings, ORANGE);
    IconGear(d, c, r * 0.7F, WHITE, ORANGE);
  }
}

void PaintResourceBar(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const std::vector<Counter> counters = Counters(paint, scene);
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float margin = 10.0F * frame.scale;
  // The pivot places the window's top middle on this point, so the bar stays centred whatever the
  // width of its counters.
  ImGui::SetNextWindowPos(
      V(viewport->Pos.x + viewport->Size.x * 0.5F, viewport->Pos.y + margin + frame.menu.barOffsetY), ImGuiCond_Always,
      V(0.5F, 0.0F));
  ImVec2 electricityAt{};
  if (ImGui::Begin("##topbar", nullptr, PLAIN_WINDOW)) {
    const float iconSize = ImGui::GetTextLineHeight() * 1.35F;
    bool first = true;
    for (const Counter& counter : counters) {
      if (!first) {
        ImGui::SameLine(0.0F, 22.0F * frame.scale);
      }
      first = false;
      // The group makes icon and text one item: the hover, click and rectangle queries after
      // EndGroup then cover the whole counter.
      ImGui::BeginGroup();
      if (counter.attention != nullptr && counter.attention->Playing()) {
        HoppingIcon(paint, counter, iconSize, frame.scale);
      } else {
        ImGui::Image(static_cast<ImTextureID>(paint.Art().Get(counter.icon)), V(iconSize, iconSize));
      }
      ImGui::SameLine();
      // Lowers the text by half of what the icon has over it: with a line of 20 the icon is 27
      // high and the text moves down 3.5.
      ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (iconSize - ImGui::GetTextLineHeight()) * 0.5F);
      CounterText(counter.text);
      ImGui::EndGroup();
      if (!counter.hover.empty() && ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", counter.hover.c_str());
      }
      if (counter.people) {
        // The people counter is a button too: it opens the colonists window.
        if (ImGui::IsItemClicked()) {
          actions.TapPeople();
        }
        paint.KeepTarget(std::string(PEOPLE_KEY));
      }
      if (counter.electricity) {
        // The electricity counter is a button: it opens its help.
        if (ImGui::IsItemClicked()) {
          actions.TapElectricity();
        }
        paint.KeepTarget(std::string(ELECTRICITY_KEY));
        // The counter's lower left corner, read while the group is still the last item.
        electricityAt = V(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
      }
    }
    paint.KeepOverlay();
  }
  // ImGui wants End for each Begin of a window, even when Begin returns false, so this stays
  // outside the condition.
  ImGui::End();
  const shell::GlobalResourcesHelp* help = scene.ResourcesHelp();
  if (help != nullptr && help->Visible()) {
    ImGui::SetNextWindowPos(V(electricityAt.x, electricityAt.y + 14.0F * frame.scale));
    // The width is fixed so that the text has an edge to wrap at; a height of zero lets the window
    // fit the wrapped text.
    ImGui::SetNextWindowSize(V(340.0F * frame.scale, 0.0F));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, HELP_BG);
    ImGui::PushStyleColor(ImGuiCol_Text, HELP_INK);
    // NoInputs lets the pointer reach what lies beneath the help.
    if (ImGui::Begin("##electricityhelp", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs)) {
      ImGui::TextWrapped("%s", help->Text().c_str());
    }
    ImGui::End();
    // Matches the two colours pushed above; a change to one count needs the other changed too.
    ImGui::PopStyleColor(2);
  }
}

}  // namespace quorvale::app
