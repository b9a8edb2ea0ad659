#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/signal.h"

namespace quorvale::shell {

class AlertManager;

// Something a dialog carries inside its background besides its texts (the bonus-banks items, for one).
class AlertContent {
 public:
  virtual ~AlertContent() = default;
};

// One alert dialog as the screen shows it: texts, one or two buttons, and a cancel cross that exists only when the
// dialog may be dismissed. Made by the alert manager, which owns it until a button or Close destroys it; after that
// a reference to it must not be used.
class AlertDialog {
 public:
  // The background stands this much taller than the text it holds.
  static constexpr float BACKGROUND_PADDING = 375.0F;
  static constexpr float OPEN_SECONDS = 0.3F;

  AlertDialog(AlertManager& manager, uint64_t id, bool allowClose)
      : _manager(manager), _id(id), _allowClose(allowClose) {}
  AlertDialog(const AlertDialog&) = delete;
  AlertDialog& operator=(const AlertDialog&) = delete;

  void SetTitle(std::string title) { _title = std::move(title); }
  void SetText(std::string text) { _text = std::move(text); }
  void SetBtnText(std::string text) { _btnText = std::move(text); }
  // Also shows the second button.
  void SetBtn2Text(std::string text);
  void SetBtnAction(std::function<void()> action) { _btnAction = std::move(action); }
  void SetBtn2Action(std::function<void()> action) { _btn2Action = std::move(action); }
  void SetAllowClose(bool allowClose) { _allowClose = allowClose; }
  AlertContent& SetTemplate(std::unique_ptr<AlertContent> content);

  void Open();
  // Destroys the dialog when it may be dismissed; nothing otherwise.
  void Close();

  // The shorter forms take "AlertDialogOk" as the button text and allow closing.
  void Open(std::string title, std::string text, std::string buttonText, bool allowClose, std::function<void()> action);
  void Open(std::string title, std::string text, std::function<void()> action);
  void Open(std::string title, std::string text, bool allowClose, std::function<void()> action);
  void Open(std::string title, std::string text, std::string buttonText, std::function<void()> action);

  // The buttons as the face forwards them. Each runs its action, then destroys the dialog.
  void PressBtn();
  void PressBtn2();
  // The cancel cross: Close.
  void PressCancel() { Close(); }

  uint64_t Id() const { return _id; }
  const std::string& Title() const { return _title; }
  const std::string& Text() const { return _text; }
  const std::string& BtnText() const { return _btnText; }
  const std::string& Btn2Text() const { return _btn2Text; }
  bool Btn2Visible() const { return _btn2Visible; }
  bool AllowClose() const { return _allowClose; }
  bool IsOpen() const { return _open; }
  bool CancelVisible() const { return _open && _allowClose; }
  // Grows from 0 to 1 (overshooting a little) as the dialog opens.
  float Scale() const { return _scale; }
  AlertContent* Content() const { return _content.get(); }
  static float BackgroundHeight(float textHeight) { return textHeight + BACKGROUND_PADDING; }

 private:
  void Press(std::function<void()>& action);

  AlertManager& _manager;
  uint64_t _id;
  std::string _title;
  std::string _text;
  std::string _btnText;
  std::string _btn2Text;
  bool _btn2Visible = false;
  std::function<void()> _btnAction;
  std::function<void()> _btn2Action;
  bool _allowClose;
  bool _open = false;
  float _scale = 0.0F;
  std::unique_ptr<AlertContent> _content;
  Connection _scaleTween;
};

}  // namespace quorvale::shell
