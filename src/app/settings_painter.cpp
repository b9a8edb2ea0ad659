/*
 * Draws the settings window while the scene has one open and turns its controls into calls on
 * SceneActions. Switches and buttons only note a Press while the window is drawn; Run carries it
 * out after ImGui::End, and a picked language waits in an optional index for the same moment. The
 * size sliders are the exception, as they call the actions while they are being moved. Controls
 * are also registered with the paint context under string keys such as "settings:sound".
 */
#include <optional>

#include "app/screen_layout.h"
#include "app/screen_painters.h"
#include "progression/tutorial_steps_view.h"
#include "shell/settings_view.h"

namespace quorvale::app {

namespace {

// One value holds the press of a frame, so a later control in drawing order would overwrite an
// earlier one. None is the starting value and makes Run do nothing.
enum class Press {
  None,
  Sound,
  Music,
  Notify,
  Language,
  Languages,
  Copy,
  Invite,
  Close,
  Quit,
  SkipTutorials,
  ReplayTutorials
};

// The interface's and the text's size, each a slider stored as it moves and kept when it is let go.
void SizeSlider(PaintContext& paint, const char* id, float value, const char* key, SceneActions& actions,
                void (SceneActions::*set)(float)) {
  // ImGui edits this copy in place. The new value leaves only through `set`, and the caller passes
  // the current setting in again on the next frame.
  float setting = value;
  ImGui::SetNextItemWidth(-1.0F);
  if (ImGui::SliderFloat(id, &setting, MIN_UI_SCALE_SETTING, MAX_UI_SCALE_SETTING, "%.2fx")) {
    (actions.*set)(setting);
  }
  // KeepTarget works on the last drawn item, so it has to follow the slider before anything else
  // is drawn.
  paint.KeepTarget(key);
  // This is true once, when the slider is let go after a change. A long drag calls `set` many
  // times but KeepInterfaceSizes once, and a click that changes nothing does not call it at all.
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    actions.KeepInterfaceSizes();
  }
}

void Run(Press press, SceneActions& actions) {
  // Each Press value has its own case and there is no default, so a compiler that checks enum
  // switches can point out a new value that was not handled.
  switch (press) {
    case Press::Sound:
      actions.ToggleSound();
      break;
    case Press::Music:
      actions.ToggleMusic();
      break;
    case Press::Notify:
      actions.ToggleNotifications();
      break;
    case Press::SkipTutorials:
      actions.ToggleSkipTutorials();
      break;
    case Press::ReplayTutorials:
      actions.ReplayTutorials();
      break;
    case Press::Language:
      actions.NextLanguage();
      break;
    case Press::Languages:
      actions.ToggleLanguageList();
      break;
    case Press::Copy:
      actions.CopyUserId();
      break;
    case Press::Invite:
      actions.InviteFriend();
      break;
    case Press::Close:
      actions.CloseSettings();
      break;
    case Press::Quit:
      actions.Quit();
      break;
    case Press::None:
      break;
  }
}

}  // namespace

void PaintSettings(PaintContext& paint, const SceneView& scene, SceneActions& actions, const ScreenFrame& frame) {
  const shell::SettingsView* settings = scene.OpenSettings();
  if (settings == nullptr) {
    return;
  }
  // The tap block is set only after the null check; set earlier, it would hold back taps with no
  // window on the screen.
  paint.TakeEveryTap();
  Dim("##settingsdim");
  BeginCentred("##settings", SETTINGS_WIDTH * frame.scale);
  Heading(paint.Text("Settings/Title", "Settings"));
  const std::string on = paint.Text("Settings/On", "On");
  const std::string off = paint.Text("Settings/Off", "Off");
  // The presses run once the window is drawn: they change what it shows.
  Press press = Press::None;
  // The index travels apart from `press`, which has no room for it. It is optional because 0 is a
  // valid choice, the first language.
  std::optional<std::size_t> chosen;
  // The closing buttons stay on the screen; everything above them scrolls when the interface is too large.
  paint.BeginBody("##settingsbody", 1);
  if (Switch(paint.Text("Settings/Sound", "Sound").c_str(), settings->SoundOn(), on, off)) {
    press = Press::Sound;
  }
  paint.KeepTarget("settings:sound");
  if (Switch(paint.Text("Settings/Music", "Music").c_str(), settings->MusicOn(), on, off)) {
    press = Press::Music;
  }
  paint.KeepTarget("settings:music");
  if (Switch(paint.Text("Settings/Notifications", "Notifications").c_str(), settings->NotifyOn(), on, off)) {
    press = Press::Notify;
  }
  paint.KeepTarget("settings:notify");
  // Unlike the switches above, this one shows a state held by the tutorial steps and not by the
  // settings view.
  if (Switch(paint.Text("Settings/SkipTutorials", "Skip tutorials").c_str(), scene.TutorialSteps().Skipped(), on,
             off)) {
    press = Press::SkipTutorials;
  }
  paint.KeepTarget(std::string(SETTINGS_SKIP_TUTORIALS_KEY));
  if (paint.Button(paint.Text("Settings/ReplayTutorials", "Replay tutorials"), V(-1.0F, 0.0F),
                   std::string(SETTINGS_REPLAY_TUTORIALS_KEY))) {
    press = Press::ReplayTutorials;
  }
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(paint.Text("Settings/Language", "Language").c_str());
  ImGui::SameLine(ImGui::GetWindowWidth() * 0.52F);
  // Measured after SameLine, so this is the width left to the right of the caption. With 300
  // pixels left, the language button takes 186, and the "..." button gets the other 114 less the
  // item spacing.
  const float half = ImGui::GetContentRegionAvail().x;
  if (paint.Button(settings->LanguageButtonText(), V(half * 0.62F, 0.0F), "settings:language")) {
    press = Press::Language;
  }
  ImGui::SameLine();
  if (paint.Button("...", V(ImGui::GetContentRegionAvail().x, 0.0F), "settings:languages")) {
    press = Press::Languages;
  }
  if (settings->LanguagePanelVisible()) {
    ImGui::Indent();
    const auto& names = settings->LanguageButtons();
    for (std::size_t i = 0; i < names.size(); ++i) {
      const bool current = static_cast<int>(i) == settings->IndexLang();
      // The current language carries a tick as well as the highlight.
      const std::string label = (current ? "> " : "   ") + names[i] + "##lang" + std::to_string(i);
      // ImGui does not show the part from "##" on. The index in it keeps two rows with equal names
      // apart.
      if (ImGui::Selectable(label.c_str(), current)) {
        chosen = i;
      }
      paint.KeepTarget("settings:lang:" + std::to_string(i));
    }
    ImGui::Unindent();
  }
  ImGui::Separator();
  ImGui::TextUnformatted(paint.Text("Settings/InterfaceSize", "Interface size").c_str());
  SizeSlider(paint, "##uiscale", scene.Face().uiSetting, "settings:uiscale", actions, &SceneActions::SetInterfaceSize);
  ImGui::TextUnformatted(paint.Text("Settings/TextSize", "Text size").c_str());
  SizeSlider(paint, "##textscale", scene.Face().textSetting, "settings:textscale", actions, &SceneActions::SetTextSize);
  ImGui::Separator();
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(settings->UserIdText().c_str());
  ImGui::SameLine();
  if (paint.Button(paint.Text("Settings/Copy", "Copy"), V(0.0F, 0.0F), "settings:copy")) {
    press = Press::Copy;
  }
  ImGui::SameLine();
  if (paint.Button(paint.Text("Settings/Invite", "Invite a friend"), V(-1.0F, 0.0F), "settings:invite")) {
    press = Press::Invite;
  }
  // The body has to end before the footer is drawn, or the footer would scroll with it. Close and
  // Quit share the one row that BeginBody was told to leave free.
  paint.EndBody("##settingsbody");
  // Two equal buttons and the gap between them fill the row: with 500 pixels and a spacing of 8,
  // each is 246 wide.
  const float footerWidth = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5F;
  ImGui::PushStyleColor(ImGuiCol_Button, BUTTON_BLUE);
  if (paint.Button(paint.Text("Settings/Close", "Close"), V(footerWidth, 0.0F), "settings:close")) {
    press = Press::Close;
  }
  ImGui::PopStyleColor();
  ImGui::SameLine();
  ImGui::PushStyleColor(ImGuiCol_Button, BUTTON_GREY);
  if (paint.Button(paint.Text("Settings/Quit", "Quit"), V(footerWidth, 0.0F), "settings:quit")) {
    press = Press::Quit;
  }
  ImGui::PopStyleColor();
  ImGui::End();
  if (chosen) {
    actions.ChooseLanguage(*chosen);
  }
  // Runs after ImGui::End, so closing the window or changing its contents cannot disturb a
  // half-drawn frame. Without a press it receives None.
  Run(press, actions);
}

}  // namespace quorvale::app
