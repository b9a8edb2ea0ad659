#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace quorvale::app {

// The game's pictures as textures, loaded once per path from the data folder (SVG drawn at a size that stays sharp
// on a phone-sized map, PNG as it is). Road and terrain tiles, the building plots and the highlight marker are drawn
// from their names when no file stands at their path; any other missing picture becomes a placeholder, logged once.
class ArtLibrary {
 public:
  // Pixel size SVG pictures are drawn at.
  static constexpr int SVG_SIZE = 256;
  static constexpr int TILE_SIZE = 128;

  ArtLibrary(SDL_Renderer* renderer, std::filesystem::path dataFolder);
  ~ArtLibrary();
  ArtLibrary(const ArtLibrary&) = delete;
  ArtLibrary& operator=(const ArtLibrary&) = delete;

  // Never null while the renderer lives; an empty path gives the placeholder too.
  SDL_Texture* Get(std::string_view path);
  // The same picture in shades of grey (its light kept, its colour dropped), made once from the coloured one; the
  // coloured one when the renderer cannot read it back.
  SDL_Texture* GetGrey(std::string_view path);
  // Drops every texture; the renderer lost its drawn ones (a device reset).
  void Clear();

  std::size_t Size() const { return _textures.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  SDL_Texture* Load(const std::string& path);
  SDL_Texture* Generate(const std::string& path);
  SDL_Texture* Placeholder();
  SDL_Texture* Desaturate(SDL_Texture* colour);

  SDL_Renderer* _renderer;
  std::filesystem::path _dataFolder;
  std::unordered_map<std::string, SDL_Texture*, Hash, std::equal_to<>> _textures;
  // Null where no grey picture could be made.
  std::unordered_map<std::string, SDL_Texture*, Hash, std::equal_to<>> _greys;
  SDL_Texture* _placeholder = nullptr;
};

}  // namespace quorvale::app
