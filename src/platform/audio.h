#pragma once

namespace quorvale::platform {

// One-shot sound effects and the music player. Its operations arrive with the features that use them.
class Audio {
 public:
  virtual ~Audio() = default;
};

}  // namespace quorvale::platform
