#pragma once

namespace quorvale::platform {

// The hex tile map's layers, cell and world conversion, and bounds. Its operations arrive with the features that use them.
class TileMap {
 public:
  virtual ~TileMap() = default;
};

}  // namespace quorvale::platform
