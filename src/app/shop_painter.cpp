/*
 * Draws the shop: its entry buttons over the game, two small pop-up dialogs, and the main window
 * with the Banks counter above a product page or an offer page. ShopView supplies what to show,
 * and presses are answered with PressShop, carrying a product id or component name where one is
 * needed. Presses inside the pages are sent while the page is being drawn, whereas the main
 * window's Close and the pop-ups' answers wait until after ImGui::End.
 */
#include <string>

#include <imgui_internal.h>

#include "app/art_library.h"
#include "app/palette.h"
#include "app/screen_painters.h"
#include "monetisation/shop_view.h"
#include "monetisation/special_offer.h"

namespace quorvale::app {

namespace {

constexpr float SHOP_WIDTH = 640.0F;
constexpr std::string_view BANKS_SPRITE = "art/resources/banks.svg";

// Wide enough for "unavailable" and a component's price at any text size.
float ButtonWidth() {
  // The rows use this both as the button's size and to find where it starts, so the buttons stay
  // flush right. At a font size of 16 it gives 120 pixels.
  return ImGui::GetFontSize() * 7.5F;
}

// A button's label with its own ImGui identity, so equal labels stay apart.
std::string Labelled(std::string label, std::string_view id) {
  // ImGui shows only what stands before "##": "Buy" with the id "offer" becomes "Buy##offer" and
  // still reads "Buy".
  label += "##";
  label += id;
  return label;
}

std::string Key(std::string_view prefix, std::string_view name) {
  return std::string(prefix) + std::string(name);
}

// A purchase button: the price while the store sells, "unavailable" (and the last known price) while it cannot.
void PurchaseButton(PaintContext& paint, monetisation::ShopView& shop, const std::string& productId,
                    SceneActions& actions) {
  const std::string price = shop.PriceText(productId);
  // With a known price of "2.99" the label is "2.99" while the store is ready and "unavailable
  // (2.99)" while it is not. With an empty price it is "Buy" or "unavailable".
  std::string label;
  if (shop.StoreReady()) {
    label = price.empty() ? paint.Text("Shop/Buy", "Buy") : price;
  } else {
    label = paint.Text(monetisation::ShopView::TERM_UNAVAILABLE, "unavailable");
    if (!price.empty()) {
      label += " (" + price + ")";
    }
  }
  if (!shop.StoreReady()) {
    // All three button states get the same grey, so hovering and pressing change nothing to the
    // eye. The colour is only a look: a press is still passed on as ShopPress::Buy.
    ImGui::PushStyleColor(ImGuiCol_Button, BUTTON_GREY);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, BUTTON_GREY);
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, BUTTON_GREY);
  }
  const bool pressed =
      paint.Button(Labelled(label, productId), V(ButtonWidth(), 0.0F), Key(SHOP_BUY_KEY_PREFIX, productId));
  // StoreReady has to answer as it did before the button, or ImGui's colour stack is left
  // unbalanced. PressShop is called only after this pop, so the press cannot change the answer in
  // between. The 3 matches the three pushes above.
  if (!shop.StoreReady()) {
    ImGui::PopStyleColor(3);
  }
  if (pressed) {
    actions.PressShop(ShopPress::Buy, productId);
  }
}

void ProductRow(PaintContext& paint, monetisation::ShopView& shop, const monetisation::Product& product,
                SceneActions& actions) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(shop.ProductTitle(product.id).c_str());
  if (shop.BonusBadges()) {
    for (const auto& payout : product.payouts) {
      // One matching payout is enough. The break keeps a product with several Banks payouts from
      // getting several badges.
      if (payout.subtype == "Banks") {
        ImGui::SameLine();
        // The text goes through "%s" because it may hold a percent sign itself, as "+30%" does,
        // which would otherwise be read as a format.
        ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(YELLOW), "%s", paint.Text("Shop/Bonus", "+30%").c_str());
        break;
      }
    }
  }
  // The offset is counted from the window's left edge: with the content ending at 600 and a button
  // of 120, the button starts at 480.
  ImGui::SameLine(ImGui::GetContentRegionMax().x - ButtonWidth());
  PurchaseButton(paint, shop, product.id, actions);
}

// "SimpleComponent" is drawn from art/resources/simple_component.svg.
std::string ComponentSprite(std::string_view name) {
  std::string file;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') {
      // Each capital after the first character opens a new part, and the check keeps a leading
      // capital from producing a leading underscore. "ABTest" becomes "a_b_test".
      if (!file.empty()) {
        file += '_';
      }
      file += static_cast<char>(c - 'A' + 'a');
    } else {
      file += c;
    }
  }
  return "art/resources/" + file + ".svg";
}

void MainPage(PaintContext& paint, monetisation::ShopView& shop, SceneActions& actions) {
  // The component stocks, each with its button that buys ten for Banks.
  for (std::string_view component : monetisation::ShopView::COMPONENTS) {
    const std::string name(component);
    ImGui::AlignTextToFramePadding();
    // The icon is a square as high as a framed control, so it lines up with the button at the end
    // of the row.
    ImGui::Image(static_cast<ImTextureID>(paint.Art().Get(ComponentSprite(name))),
                 V(ImGui::GetFrameHeight(), ImGui::GetFrameHeight()));
    ImGui::SameLine();
    ImGui::Text("%s  %d", paint.Text("Resource/" + name, name).c_str(), shop.ComponentCount(name));
    ImGui::SameLine(ImGui::GetContentRegionMax().x - ButtonWidth());
    // For ten components at a price of 5 this reads "+10: 5 $". Components with the same price get
    // equal labels, which is why the name is added as the identity below.
    const std::string label = "+" + std::to_string(monetisation::ShopView::COMPONENTS_BOUGHT) + ": " +
                              std::to_string(monetisation::ShopView::ComponentPrice(name)) + " $";
    if (paint.Button(Labelled(label, name), V(ButtonWidth(), 0.0F), Key(SHOP_COMPONENT_KEY_PREFIX, name))) {
      actions.PressShop(ShopPress::BuyComponents, name);
    }
  }
  ImGui::Separator();
  for (const monetisation::Product* product : shop.Products(monetisation::ShopPage::Main)) {
    ProductRow(paint, shop, *product, actions);
  }
  // A null item means there is no ad to offer, and the row is left out.
  if (const monetisation::ShopAdItem* ad = shop.AdItem()) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(paint.Text("Shop/AdItem", "A free component").c_str());
    ImGui::SameLine(ImGui::GetContentRegionMax().x - ButtonWidth());
    // The order of the two conditions matters: Button draws and Enabled only decides whether the
    // press counts. Swapped, a disabled item would lose its button.
    if (paint.Button(Labelled(ad->Text(), "ad"), V(ButtonWidth(), 0.0F), std::string(SHOP_AD_KEY)) && ad->Enabled()) {
      actions.PressShop(ShopPress::Ad, {});
    }
  }
  // The further products take the place of the More button, and nothing on this page folds them
  // away again.
  if (shop.MoreShown()) {
    ImGui::Separator();
    for (const monetisation::Product* product : shop.Products(monetisation::ShopPage::More)) {
      ProductRow(paint, shop, *product, actions);
    }
  } else if (paint.Button(paint.Text("Shop/More", "More"), V(-1.0F, 0.0F), std::string(SHOP_MORE_KEY))) {
    actions.PressShop(ShopPress::More, {});
  }
}

// Serves both the rotating and the triggered offer; ShownOfferProduct tells which product is on
// show. The BuyOffer press carries no product id, unlike the one from PurchaseButton.
void OfferPage(PaintContext& paint, monetisation::ShopView& shop, SceneActions& actions) {
  const std::string product = shop.ShownOfferProduct();
  Heading(paint.Text("Shop/SpecialOffer", "Special offer"));
  ImGui::TextUnformatted(shop.ProductTitle(product).c_str());
  if (!shop.OfferTimerText().empty()) {
    ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(YELLOW), "%s", shop.OfferTimerText().c_str());
  }
  const std::string price = shop.PriceText(product);
  // Unlike in PurchaseButton, the price is left out altogether while the store is not ready.
  const std::string label = shop.StoreReady() ? (price.empty() ? paint.Text("Shop/Buy", "Buy") : price)
                                              : paint.Text(monetisation::ShopView::TERM_UNAVAILABLE, "unavailable");
  if (paint.Button(Labelled(label, "offer"), V(-1.0F, 0.0F), std::string(OFFER_BUY_KEY))) {
    actions.PressShop(ShopPress::BuyOffer, {});
  }
}

// A small dialog in the middle of the screen with one button; any tap beside it closes it too.
void SmallDialog(PaintContext& paint, const char* id, const std::string& title, const std::string& text,
                 const std::string& button, const std::string& key, ShopPress buttonPress, ShopPress otherPress,
                 SceneActions& actions, const ScreenFrame& frame) {
  paint.TakeEveryTap();
  Dim(id);
  // Any tap closes it; one on its button also does what the button says.
  const bool tapped = ImGui::IsMouseReleased(ImGuiMouseButton_Left);
  BeginCentred(id, 460.0F * frame.scale);
  Heading(title);
  ImGui::TextWrapped("%s", text.c_str());
  const bool pressed = paint.Button(button, V(-1.0F, 0.0F), key);
  ImGui::End();
  if (pressed) {
    actions.PressShop(buttonPress, {});
  } else if (tapped) {
    actions.PressShop(otherPress, {});
  }
}

}  // namespace

void PaintShopButtons(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  monetisation::ShopView& shop = scene.Shop();
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float margin = 10.0F * frame.scale;
  // On the right under the overview map, which sits under the settings button (16 + 64 points, a margin, and at most
  // 128 points of map).
  const float top = (16.0F + 64.0F + 10.0F + 128.0F + 10.0F) * frame.scale;
  // The pivot (1, 0) places the window's top right corner at this point, so wider labels grow to
  // the left. At scale 1 that is 10 from the right edge and 228 below the top (16 + 64 + 10 + 128
  // + 10). The position is set anew each frame and so follows a resized window.
  ImGui::SetNextWindowPos(V(viewport->Pos.x + viewport->Size.x - margin, viewport->Pos.y + top), ImGuiCond_Always,
                          V(1.0F, 0.0F));
  if (ImGui::Begin("##shopbuttons", nullptr, PLAIN_WINDOW)) {
    if (paint.Button(paint.Text("Shop/Title", "Shop"), V(120.0F * frame.scale, 0.0F), std::string(MENU_SHOP_KEY))) {
      actions.PressShop(ShopPress::Open, {});
    }
    if (shop.OfferButtonShown()) {
      const std::string label = paint.Text("Shop/SpecialOffer", "Special offer") +
                                (shop.OfferButtonHasTimer() ? " " + shop.OfferButtonTimer() : std::string());
      // Both offer buttons can be on screen together with the same text, so "rotating" and
      // "triggered" keep them apart for ImGui.
      if (paint.Button(Labelled(label, "rotating"), V(120.0F * frame.scale, 0.0F), std::string(OFFER_OPEN_KEY))) {
        actions.PressShop(ShopPress::OfferButton, {});
      }
    }
    if (shop.TriggeredButtonShown()) {
      const std::string label =
          paint.Text("Shop/SpecialOffer", "Special offer") +
          (shop.TriggeredButtonTimer().empty() ? std::string() : " " + shop.TriggeredButtonTimer());
      if (paint.Button(Labelled(label, "triggered"), V(120.0F * frame.scale, 0.0F), std::string(OFFER_TRIGGERED_KEY))) {
        actions.PressShop(ShopPress::TriggeredOfferButton, {});
      }
    }
    // There is no TakeEveryTap here, so the game around the buttons can still be tapped. Only this
    // window's own box is kept as an overlay, which has to happen while the window is the current
    // one.
    paint.KeepOverlay();
  }
  // Stands outside the if because ImGui wants an End for each Begin of a window, even when Begin
  // returned false.
  ImGui::End();
}

void PaintShop(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  monetisation::ShopView& shop = scene.Shop();
  // At most one of the three is drawn per frame: the bonus dialog first, then the daily reward,
  // then the shop itself. While a pop-up shows, an active shop stays undrawn.
  if (shop.BonusBanksShown()) {
    SmallDialog(paint, "##bonusbanks", paint.Text("Shop/BonusBanksTitle", "Bonus Banks"),
                paint.Text("Shop/BonusBanksText", "30% more Banks"), paint.Text("Shop/BonusBanksButton", "To the shop"),
                std::string(BONUS_BANKS_OPEN_KEY), ShopPress::BonusBanksOpen, ShopPress::BonusBanksClose, actions,
                frame);
    return;
  }
  if (shop.DailyRewardShown()) {
    // The same press is passed for the button and for a tap elsewhere, so both end this dialog
    // alike. In the bonus dialog above they differ: the button opens, a tap elsewhere closes.
    SmallDialog(paint, "##dailyreward", paint.Text("Shop/DailyRewardTitle", "Daily reward"),
                paint.Text("Shop/DailyRewardText", "Components"), paint.Text("Shop/DailyRewardButton", "OK"),
                std::string(DAILY_REWARD_CLOSE_KEY), ShopPress::DailyRewardClose, ShopPress::DailyRewardClose, actions,
                frame);
    return;
  }
  if (!shop.IsActive()) {
    return;
  }
  paint.TakeEveryTap();
  Dim("##shopdim");
  BeginCentred("##shop", SHOP_WIDTH * frame.scale);
  Heading(paint.Text("Shop/Title", "Shop"));
  // The Banks counter, which counts up to a new balance and flashes when it rose.
  ImGui::Image(static_cast<ImTextureID>(paint.Art().Get(std::string(BANKS_SPRITE))),
               V(ImGui::GetFrameHeight(), ImGui::GetFrameHeight()));
  ImGui::SameLine();
  // A negative age counts as no flash. The counter is yellow at ages 0 and 1.4, and white again
  // from 1.5 on.
  const bool burst = shop.BanksBurstAge() >= 0.0F && shop.BanksBurstAge() < 1.5F;
  ImGui::TextColored(ImGui::ColorConvertU32ToFloat4(burst ? YELLOW : WHITE), "%d", shop.BanksShown());
  ImGui::Separator();
  paint.BeginBody("##shopbody", 1);
  switch (shop.ShownPage()) {
    case monetisation::ShopView::Page::Main:
      MainPage(paint, shop, actions);
      break;
    case monetisation::ShopView::Page::Rotating:
    case monetisation::ShopView::Page::Triggered:
      OfferPage(paint, shop, actions);
      break;
    // No page is drawn in this state, which leaves the counter, the loading text if any, and the
    // Close button.
    case monetisation::ShopView::Page::Closed:
      break;
  }
  if (shop.Loading()) {
    ImGui::TextUnformatted(paint.Text("Shop/Loading", "...").c_str());
  }
  paint.EndBody("##shopbody");
  // Drawn after EndBody, so it stays in place while the page scrolls, in the one row BeginBody was
  // told to leave free.
  const bool close = paint.Button(paint.Text("Settings/Close", "Close"), V(-1.0F, 0.0F), std::string(SHOP_CLOSE_KEY));
  ImGui::End();
  if (close) {
    actions.PressShop(ShopPress::Close, {});
  }
}

}  // namespace quorvale::app
