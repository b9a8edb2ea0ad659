#pragma once

#include <string>
#include <string_view>

namespace quorvale::services {

enum class ToastPosition { Top, Center, Bottom };

// Short messages over the map (the shell's SSTools). Several may show at once; each leaves after its time.
class Toasts {
 public:
  virtual ~Toasts() = default;
  // `text` is shown as it is, already translated.
  virtual void ShowMessage(std::string text, ToastPosition position, float seconds) = 0;
  // `term` is a localization term; its translated text is shown.
  virtual void ShowTerm(std::string_view term, ToastPosition position, float seconds) = 0;
};

}  // namespace quorvale::services
