/*
 * Holds the settings window's state and carries button presses to the collaborators that act on
 * them. Start loads the three switches, a missing key counting as on; a later press flips the
 * field and stores it before the sound manager or analytics hears of it. The language button's
 * text and _indexLang are derived from the localization's current language, so
 * RefreshLanguageButton has to follow a language change. Show and Hide close and reopen the map's
 * input gate around the time the window is active.
 */
#include "shell/settings_view.h"

#include <utility>

#include "economy/build_controller_collaborators.h"
#include "platform/device.h"
#include "platform/localization.h"
#include "platform/preference_store.h"
#include "platform/tweens.h"
#include "services/analytics.h"
#include "shell/alert_manager.h"
#include "shell/sound_manager.h"
#include "shell/ss_tools.h"

namespace quorvale::shell {

namespace {
constexpr std::string_view TERM_INVITE_TITLE = "Settings/InviteFriends";
constexpr std::string_view TERM_INVITE_TEXT = "Settings/InviteText";
constexpr std::string_view TERM_INVITE_BUTTON = "Settings/InviteBtn";
constexpr std::string_view TERM_COPIED = "Settings/Copied";
}  // namespace

SettingsView::SettingsView(Collaborators collaborators) : _c(collaborators) {}

// Only the effects switch is passed on here; SoundManager::Start reads the music key itself and
// starts the track. Without a saved game the id text stays empty.
void SettingsView::Start(std::optional<std::string> savedGameId) {
  _soundOn = _c.store.GetInt(KEY_SOUND, 1) == 1;
  _musicOn = _c.store.GetInt(KEY_MUSIC, 1) == 1;
  _notifyOn = _c.store.GetInt(KEY_NOTIFY, 1) == 1;
  _c.sounds.SetEffectsEnabled(_soundOn);
  if (savedGameId) {
    _userIdText = std::string(USER_ID_PREFIX) + *savedGameId;
  }
  RefreshLanguageButton();
}

void SettingsView::Show() {
  _c.input.SetEnabled(false);
  _active = true;
  _scale = 0.0F;
  _scaleTween = _c.tweens.TweenFloat(0.0F, 1.0F, {.duration = OPEN_SECONDS, .ease = platform::Ease::OutBack},
                                     [this](float scale) { _scale = scale; });
  RefreshLanguageButton();
  _c.analytics.SettingsOpen();
}

void SettingsView::Hide() {
  _c.input.SetEnabled(true);
  _active = false;
  // Closing during the opening drops the tween, so it stops writing _scale; the next Show starts
  // again from 0.
  _scaleTween.Disconnect();
  _c.analytics.SettingsClose();
  // Last: the queue may show the next window at once, and that one may shut the input gate again.
  Window::Hide();
}

// Returns the new state, so callers pass on exactly the value just stored.
bool SettingsView::Flip(bool& state, std::string_view key) {
  state = !state;
  _c.store.SetInt(key, state ? 1 : 0);
  _c.store.Flush();
  return state;
}

void SettingsView::SoundChange() {
  const bool on = Flip(_soundOn, KEY_SOUND);
  _c.analytics.SettingsSound(on);
  _c.sounds.SetEffectsEnabled(on);
}

void SettingsView::MusicChange() {
  const bool on = Flip(_musicOn, KEY_MUSIC);
  _c.analytics.SettingsMusic(on);
  if (on) {
    _c.sounds.PlayMusic();
  } else {
    _c.sounds.StopMusic();
  }
}

void SettingsView::NotifyChange() {
  _c.analytics.SettingsNotifications(Flip(_notifyOn, KEY_NOTIFY));
}

void SettingsView::ChangeLanguage() {
  const int count = static_cast<int>(langs.size());
  // A language without texts refuses to become current; the cycle moves past it instead of stopping there.
  for (int step = 1; step <= count; ++step) {
    // From Korean (index 7 of 8) step 1 gives 8 % 8 = 0, English. From -1, a language outside the
    // table, it also gives 0. The last step lands back on the starting entry, so the loop ends
    // even when no other language is accepted.
    const int index = ((_indexLang + step) % count + count) % count;
    if (_c.localization.SetLanguage(langs[static_cast<std::size_t>(index)].name)) {
      break;
    }
  }
  RefreshLanguageButton();
  _c.analytics.SettingsLanguage(_c.localization.CurrentLanguage());
}

void SettingsView::OpenLanguages() {
  _languagePanelVisible = true;
  // Filled once, or a second opening would add the same labels again.
  if (!_langInited) {
    _langInited = true;
    for (const Lang& lang : langs) {
      _languageButtons.emplace_back(lang.name);
    }
  }
}

void SettingsView::CloseLanguages() {
  _languagePanelVisible = false;
}

void SettingsView::ChooseLanguage(std::size_t index) {
  if (index >= langs.size()) {
    return;
  }
  _c.localization.SetLanguage(langs[index].name);
  // The text is read back from the localization, so a refused language is not shown as chosen.
  RefreshLanguageButton();
  _languagePanelVisible = false;
}

void SettingsView::ShowReferrerDialog() {
  const platform::Localization& text = _c.localization;
  ReferrerLink& referrer = _c.referrer;
  // The handler captures the referrer itself and not this window.
  _c.alerts.Create().Open(text.Get(TERM_INVITE_TITLE), text.Get(TERM_INVITE_TEXT), text.Get(TERM_INVITE_BUTTON), true,
                          [&referrer] { referrer.ShareReferrerLink(); });
}

void SettingsView::CopyUserId() {
  _c.device.SetClipboard(_userIdText);
  _c.toasts.ShowTerm(TERM_COPIED, services::ToastPosition::Bottom, Seconds(ToastTime::twoSecond));
}

// Entries match on the full name but show the short key: "German" gives index 3 and "De". A
// language outside the table leaves -1 and shows its own name.
void SettingsView::RefreshLanguageButton() {
  const std::string current = _c.localization.CurrentLanguage();
  _indexLang = -1;
  for (std::size_t i = 0; i < langs.size(); ++i) {
    if (langs[i].name == current) {
      _indexLang = static_cast<int>(i);
    }
  }
  _languageButtonText = _indexLang >= 0 ? std::string(langs[static_cast<std::size_t>(_indexLang)].key) : current;
}

}  // namespace quorvale::shell
