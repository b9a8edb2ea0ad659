/*
 * Paints a finished draw list onto the SDL renderer, item by item in list order. Vector shapes go
 * through the shape painter and pictures straight to SDL as textures, so the painter is flushed
 * wherever the two meet to keep the list's back-to-front order.
 */
#include "app/map_renderer.h"

#include <SDL.h>

#include "app/art_library.h"

namespace quorvale::app {

void MapRenderer::Draw(const std::vector<DrawItem>& items, bool grey) {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  const DrawColor background = grey ? Grey(BACKGROUND) : BACKGROUND;
  SDL_SetRenderDrawColor(_renderer, background.r, background.g, background.b, background.a);
  SDL_RenderClear(_renderer);
  for (const DrawItem& item : items) {
    switch (item.kind) {
      case DrawItem::Kind::Ground:
        // Slightly smaller than the cell, so the background shows as a fine grid between hexes.
        _painter.Hex(item.at, item.size.x * 0.965F, item.size.y * 0.965F, item.color);
        break;
      case DrawItem::Kind::Line:
        _painter.Line(item.at, item.to, item.size.x, item.color);
        // Discs of half the line's width round off both ends, which also fills the notch where two
        // segments meet at an angle.
        _painter.Disc(item.at, item.size.x * 0.5F, item.color, 12);
        _painter.Disc(item.to, item.size.x * 0.5F, item.color, 12);
        break;
      case DrawItem::Kind::Disc:
        _painter.Disc(item.at, item.size.x, item.color);
        break;
      case DrawItem::Kind::Lamp:
        DrawLamp(item);
        break;
      case DrawItem::Kind::Image:
        // Shapes listed before this picture must reach the renderer first, or they would end up on
        // top of it.
        _painter.Flush();
        DrawImage(item);
        break;
      case DrawItem::Kind::Label:
        break;
    }
  }
  // Sends out the shapes that follow the last picture.
  _painter.Flush();
}

void MapRenderer::DrawImage(const DrawItem& item) {
  SDL_Texture* texture = item.grey ? _art.GetGrey(item.image) : _art.Get(item.image);
  if (texture == nullptr) {
    return;
  }
  // Colour and alpha modulation stay with the texture, which several items may share, so both are
  // set before every copy.
  SDL_SetTextureColorMod(texture, item.color.r, item.color.g, item.color.b);
  SDL_SetTextureAlphaMod(texture, item.color.a);
  const SDL_FRect target{item.at.x, item.at.y, item.size.x, item.size.y};
  SDL_RenderCopyExF(_renderer, texture, nullptr, &target, 0.0, nullptr,
                    item.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void MapRenderer::DrawLamp(const DrawItem& item) {
  const float height = item.size.y;
  const float side = item.flipX ? -1.0F : 1.0F;
  const PixelPoint foot = item.at;
  const PixelPoint top{foot.x, foot.y - height};
  // Pixel y grows downwards: a 50 pixel lamp has its head 14 pixels to the side and 3 below the
  // top of the post.
  const PixelPoint head{foot.x + side * height * 0.28F, top.y + height * 0.06F};
  auto shade = [&item](DrawColor color) { return item.grey ? Grey(color) : color; };
  _painter.Disc({foot.x, foot.y}, height * 0.09F, shade({40, 44, 52, 120}), 10);
  _painter.Line(foot, top, height * 0.08F, shade({52, 56, 66, 255}));
  _painter.Line(top, head, height * 0.06F, shade({52, 56, 66, 255}));
  // The wide translucent glow goes first, so the small bright bulb sits on top of it.
  _painter.Disc(head, height * 0.16F, shade({255, 236, 150, 90}), 14);
  _painter.Disc(head, height * 0.08F, shade({255, 244, 190, 255}), 10);
}

}  // namespace quorvale::app
