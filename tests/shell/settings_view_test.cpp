/*
 * Runs the settings window with working sound, alert, toast and analytics managers over an
 * in-memory store and recorders, so one button press can be followed from the switch to the stored
 * value, the audio and the reported event. Started is the point where stored switches are read, so
 * a test that needs other values writes them to the store first. The language tests depend on text
 * files that exist for each language of the table but French. The window test adds a queue,
 * because input must stay shut when one window hands over to the next.
 */
#include "shell/settings_view.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/build_controller_collaborators.h"
#include "platform/runtime/frame_runner.h"
#include "platform/runtime/json_localization.h"
#include "platform/testing/fake_device.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/memory_data_files.h"
#include "platform/testing/memory_preference_store.h"
#include "platform/testing/recording_audio.h"
#include "services/analytics_manager.h"
#include "shell/alert_manager.h"
#include "shell/sound_manager.h"
#include "shell/ss_tools.h"
#include "shell/window_manager.h"
#include "testing/recording_analytics.h"

namespace quorvale::shell {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// Starts open and keeps just the last value set. Two windows sharing it can overwrite each other,
// which is what the queue test looks for.
struct Gate final : economy::InputGate {
  void SetEnabled(bool value) override { enabled = value; }
  bool enabled = true;
};

struct Referrer final : ReferrerLink {
  void ShareReferrerLink() override { ++shares; }
  int shares = 0;
};

// Keeps the order of the table, so a position in this list is also the index that ChooseLanguage
// takes.
std::vector<std::string> OfferedLanguages() {
  std::vector<std::string> names;
  for (const auto& lang : SettingsView::langs) {
    names.emplace_back(lang.name);
  }
  return names;
}

// Texts for every language of the table except French, which the game has not been translated to here.
platform::testing::MemoryDataFiles LanguageFiles() {
  platform::testing::MemoryDataFiles files;
  for (const auto& lang : SettingsView::langs) {
    if (lang.name != "French") {
      // Each file holds one term whose text ends in the language's key, such as "Copied En", so
      // reading that term tells which language is loaded. Other terms have no text in these files.
      files.Add("lang/" + std::string(lang.name), R"({"Settings/Copied": "Copied )" + std::string(lang.key) + R"("})");
    }
  }
  return files;
}

class SettingsViewTest : public ::testing::Test {
 protected:
  SettingsViewTest() { analyticsManager.AddSink(analytics); }
  // Called by the tests rather than by the constructor, so that the store can be filled first.
  // Without an id the window starts as it does for a player who has none.
  SettingsView& Started(std::optional<std::string> id = std::nullopt) {
    sounds.Start();
    settings.Start(std::move(id));
    return settings;
  }
  std::vector<std::string> Events() const {
    std::vector<std::string> names;
    for (const auto& event : analytics.events) {
      names.push_back(event.name);
    }
    return names;
  }

  // The order matters: the files must exist before the localization that reads them, the store
  // before the managers built on it, and the settings view comes last because it is given nearly
  // all the rest.
  platform::testing::MemoryPreferenceStore store;
  platform::testing::MemoryDataFiles files = LanguageFiles();
  platform::JsonLocalization localization{files, OfferedLanguages()};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  platform::testing::FakeDevice device;
  platform::testing::RecordingAudio audio;
  Gate input;
  Referrer referrer;
  services::AnalyticsManager analyticsManager{store};
  quorvale::testing::RecordingAnalyticsSink analytics;
  SoundManager sounds{store, audio};
  AlertManager alerts{localization, frames.tweens()};
  SSTools toasts{frames, localization};
  SettingsView settings{
      {store, localization, frames.tweens(), device, input, sounds, alerts, toasts, analyticsManager, referrer}};
};

TEST_F(SettingsViewTest, SwitchesStartFromTheStoreAndEachFlipIsStoredFlushedAndApplied) {
  // Both values must be in place before Started reads them. The music key is left out on purpose,
  // to cover a switch that was never stored.
  store.SetInt("sound", 0);
  store.SetInt("notify", 0);
  Started();
  EXPECT_FALSE(settings.SoundOn());
  EXPECT_TRUE(settings.MusicOn()) << "missing reads as on";
  EXPECT_FALSE(settings.NotifyOn());
  EXPECT_FALSE(sounds.EffectsEnabled());

  settings.SoundChange();
  EXPECT_TRUE(settings.SoundOn());
  EXPECT_TRUE(sounds.EffectsEnabled());
  // Reads the flushed value rather than the pending one, so a flip that is set but not flushed
  // fails here.
  EXPECT_EQ(store.GetFlushed("sound"), platform::PrefValue(int32_t{1}));
  sounds.Play(services::SoundId::Click);
  EXPECT_EQ(audio.effects, (std::vector<std::string>{"click"}));

  settings.MusicChange();
  EXPECT_FALSE(settings.MusicOn());
  EXPECT_FALSE(audio.musicPlaying);
  EXPECT_EQ(store.GetFlushed("music"), platform::PrefValue(int32_t{0}));
  // Turning the music back on restarts playback and reports a second music event, which is the one
  // at index 2 below.
  settings.MusicChange();
  EXPECT_TRUE(audio.musicPlaying);

  settings.NotifyChange();
  EXPECT_TRUE(settings.NotifyOn());
  EXPECT_EQ(store.GetFlushed("notify"), platform::PrefValue(int32_t{1}));

  // One sound flip, two music flips and one notification flip make four events, so the
  // notification is at index 3.
  ASSERT_EQ(analytics.events.size(), 4U);
  EXPECT_EQ(analytics.events[0].name, "SettingsSound");
  EXPECT_EQ(analytics.events[0].params, (Params{{"Enabled", "1"}}));
  EXPECT_EQ(analytics.events[1].name, "SettingsMusic");
  EXPECT_EQ(analytics.events[1].params, (Params{{"Enabled", "0"}}));
  EXPECT_EQ(analytics.events[3].name, "SettingsNotifications");

  // The next start of the game honours what was stored.
  platform::testing::RecordingAudio nextAudio;
  // Shares the store but has its own recorder, so what it plays can come from the stored values
  // alone. Music was flipped off and on again, hence it is expected to run.
  SoundManager next(store, nextAudio);
  next.Start();
  EXPECT_TRUE(next.EffectsEnabled());
  EXPECT_TRUE(nextAudio.musicPlaying);
}

TEST_F(SettingsViewTest, TheLanguageButtonCyclesThroughTheTableSkippingLanguagesWithoutTexts) {
  Started();
  EXPECT_EQ(settings.LanguageButtonText(), "En");
  std::vector<std::string> seen;
  // The table has eight languages and French, at index 2, is passed over, which leaves seven
  // stops. The second press therefore goes from Spanish straight to German, and the seventh is
  // back at English, index 0.
  for (int i = 0; i < 7; ++i) {
    settings.ChangeLanguage();
    seen.push_back(localization.CurrentLanguage() + "/" + settings.LanguageButtonText());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Spanish/Es", "German/De", "Portuguese/Pt", "Russian/Ru", "Japanese/Jp",
                                            "Korean/Ko", "English/En"}));
  EXPECT_EQ(settings.IndexLang(), 0);
  EXPECT_EQ(localization.Get("Settings/Copied"), "Copied En");
  ASSERT_FALSE(analytics.events.empty());
  EXPECT_EQ(analytics.events.back().name, "SettingsLanguage");
  EXPECT_EQ(analytics.events.back().params, (Params{{"Lang", "English"}}));
}

TEST_F(SettingsViewTest, TheLanguagePanelListsTheTableAndAppliesAChoice) {
  Started();
  settings.OpenLanguages();
  EXPECT_TRUE(settings.LanguagePanelVisible());
  EXPECT_EQ(settings.LanguageButtons(), OfferedLanguages());
  settings.ChooseLanguage(5);
  EXPECT_EQ(localization.CurrentLanguage(), "Russian");
  EXPECT_EQ(settings.LanguageButtonText(), "Ru");
  EXPECT_FALSE(settings.LanguagePanelVisible());

  // A language without texts changes nothing; the button keeps showing the language in use.
  settings.OpenLanguages();
  EXPECT_EQ(settings.LanguageButtons().size(), SettingsView::langs.size()) << "filled once";
  // Index 2 is French, which has no texts, so the choice is refused and Russian stays.
  settings.ChooseLanguage(2);
  EXPECT_EQ(localization.CurrentLanguage(), "Russian");
  EXPECT_EQ(settings.LanguageButtonText(), "Ru");
  settings.OpenLanguages();
  settings.CloseLanguages();
  EXPECT_FALSE(settings.LanguagePanelVisible());
}

TEST_F(SettingsViewTest, TheWindowShutsInputWhileShownAndLetsTheQueueMoveOn) {
  Started();
  WindowManager windows;
  // The next window in the queue shuts the gate for itself, and must find it shut once it shows.
  struct GateWindow final : Window {
    explicit GateWindow(Gate& gate) : gate(gate) {}
    void Show() override { gate.SetEnabled(false); }
    Gate& gate;
  } next(input);
  windows.Open(settings);
  // Waits in the queue behind the settings, so its Show runs when the settings are hidden.
  windows.Open(next);
  EXPECT_TRUE(settings.Active());
  EXPECT_FALSE(input.enabled);
  frames.Step(SettingsView::OPEN_SECONDS);
  EXPECT_FLOAT_EQ(settings.Scale(), 1.0F);

  // Hiding opens the gate and lets the manager show the next window, which shuts it again. In the
  // reverse order the settings would undo what the next window had just done, and the gate would
  // end up open.
  settings.Hide();
  EXPECT_FALSE(settings.Active());
  EXPECT_EQ(windows.Current(), &next);
  EXPECT_FALSE(input.enabled);
  next.Hide();
  // With nothing waiting behind it, nobody shuts the gate again, so it has to be open after Hide.
  settings.Show();
  settings.Hide();
  EXPECT_TRUE(input.enabled);
  EXPECT_EQ(Events(), (std::vector<std::string>{"SettingsOpen", "SettingsClose", "SettingsOpen", "SettingsClose"}));
}

TEST_F(SettingsViewTest, PlayerIdCopiesWithItsPrefixAndTheInvitationShares) {
  Started("abc123");
  EXPECT_EQ(settings.UserIdText(), "UserId: abc123");
  settings.CopyUserId();
  EXPECT_EQ(device.clipboard, "UserId: abc123");
  ASSERT_EQ(toasts.Toasts().size(), 1U);
  EXPECT_EQ(toasts.Toasts()[0].text, "Copied En");
  EXPECT_EQ(toasts.Toasts()[0].position, services::ToastPosition::Bottom);
  // The toast lasts two seconds, counted on the frame clock. No frame has run since the copy, so
  // the current time is still the time it was shown.
  EXPECT_DOUBLE_EQ(toasts.Toasts()[0].expiresAt, frames.Time() + 2.0);

  settings.ShowReferrerDialog();
  AlertDialog* dialog = alerts.Newest();
  ASSERT_NE(dialog, nullptr);
  // The language files have no texts for the invitation, so the dialog shows the terms themselves,
  // which also tells which terms were asked for.
  EXPECT_EQ(dialog->Title(), "Settings/InviteFriends");
  EXPECT_EQ(dialog->Text(), "Settings/InviteText");
  EXPECT_EQ(dialog->BtnText(), "Settings/InviteBtn");
  EXPECT_TRUE(dialog->CancelVisible());
  dialog->PressBtn();
  EXPECT_EQ(referrer.shares, 1);

  // Without a saved game from the server there is no id to show.
  SettingsView fresh{
      {store, localization, frames.tweens(), device, input, sounds, alerts, toasts, analyticsManager, referrer}};
  fresh.Start(std::nullopt);
  EXPECT_EQ(fresh.UserIdText(), "");
}

}  // namespace
}  // namespace quorvale::shell
