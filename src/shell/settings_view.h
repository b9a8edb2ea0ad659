#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/signal.h"
#include "common/stored_keys.h"
#include "shell/sound_manager.h"
#include "shell/window.h"

namespace quorvale::platform {
class Device;
class Localization;
class PreferenceStore;
class Tweens;
}  // namespace quorvale::platform

namespace quorvale::economy {
class InputGate;
}

namespace quorvale::services {
class Analytics;
}

namespace quorvale::shell {

class AlertManager;
class SSTools;

// The invitation dialog's button: shares the player's referral link.
class ReferrerLink {
 public:
  virtual ~ReferrerLink() = default;
  virtual void ShareReferrerLink() = 0;
};

// The settings window: the sound, music and notification switches, the language choice, the player's id and the
// invitation. What it shows is held here; the face draws it and forwards the button presses.
class SettingsView final : public Window {
 public:
  struct Lang {
    std::string_view key;
    std::string_view name;
  };
  static constexpr std::array<Lang, 8> langs = {{{"En", "English"},
                                                 {"Es", "Spanish"},
                                                 {"Fr", "French"},
                                                 {"De", "German"},
                                                 {"Pt", "Portuguese"},
                                                 {"Ru", "Russian"},
                                                 {"Jp", "Japanese"},
                                                 {"Ko", "Korean"}}};

  static constexpr std::string_view KEY_SOUND = SoundManager::KEY_SOUND;
  static constexpr std::string_view KEY_MUSIC = SoundManager::KEY_MUSIC;
  static constexpr std::string_view KEY_NOTIFY = keys::NOTIFY;
  static constexpr std::string_view USER_ID_PREFIX = "UserId: ";
  static constexpr float OPEN_SECONDS = 0.3F;

  struct Collaborators {
    platform::PreferenceStore& store;
    platform::Localization& localization;
    platform::Tweens& tweens;
    platform::Device& device;
    economy::InputGate& input;
    SoundManager& sounds;
    AlertManager& alerts;
    SSTools& toasts;
    services::Analytics& analytics;
    ReferrerLink& referrer;
  };

  explicit SettingsView(Collaborators collaborators);

  // Reads the switches; `savedGameId` is the `_id` of the saved game the server returned, when one is held.
  void Start(std::optional<std::string> savedGameId);

  void Show() override;
  void Hide() override;

  void SoundChange();
  void MusicChange();
  void NotifyChange();
  // The cycle button: the next language of the table that the game has texts for.
  void ChangeLanguage();
  void OpenLanguages();
  void CloseLanguages();
  // A button of the language panel, by its place in `langs`.
  void ChooseLanguage(std::size_t index);
  void ShowReferrerDialog();
  void CopyUserId();

  bool Active() const { return _active; }
  float Scale() const { return _scale; }
  bool SoundOn() const { return _soundOn; }
  bool MusicOn() const { return _musicOn; }
  bool NotifyOn() const { return _notifyOn; }
  const std::string& LanguageButtonText() const { return _languageButtonText; }
  // -1 while the interface language is none of the table's.
  int IndexLang() const { return _indexLang; }
  bool LanguagePanelVisible() const { return _languagePanelVisible; }
  // The panel's button labels, filled the first time it opens.
  const std::vector<std::string>& LanguageButtons() const { return _languageButtons; }
  const std::string& UserIdText() const { return _userIdText; }

 private:
  void RefreshLanguageButton();
  bool Flip(bool& state, std::string_view key);

  Collaborators _c;
  bool _active = false;
  float _scale = 0.0F;
  bool _soundOn = true;
  bool _musicOn = true;
  bool _notifyOn = true;
  std::string _languageButtonText;
  int _indexLang = -1;
  bool _langInited = false;
  bool _languagePanelVisible = false;
  std::vector<std::string> _languageButtons;
  std::string _userIdText;
  Connection _scaleTween;
};

}  // namespace quorvale::shell
