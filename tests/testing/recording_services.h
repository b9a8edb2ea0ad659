#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/hard_currency.h"
#include "services/sounds.h"
#include "services/toasts.h"
#include "services/tutorial_triggers.h"

namespace quorvale::testing {

// Keeps what it was asked to show: texts and terms apart, since a term is translated on the way to the screen.
class RecordingToasts final : public services::Toasts {
 public:
  struct Message {
    std::string text;
    services::ToastPosition position = services::ToastPosition::Center;
    float seconds = 0;

    friend bool operator==(const Message&, const Message&) = default;
  };

  void ShowMessage(std::string text, services::ToastPosition position, float seconds) override {
    messages.push_back({std::move(text), position, seconds});
  }
  void ShowTerm(std::string_view term, services::ToastPosition position, float seconds) override {
    terms.push_back({std::string(term), position, seconds});
  }

  std::vector<Message> messages;
  std::vector<Message> terms;
};

class RecordingSounds final : public services::Sounds {
 public:
  void Play(services::SoundId sound) override { played.push_back(sound); }

  std::vector<services::SoundId> played;
};

// A step tutorial whose state a test sets; Show keeps what was asked for and marks it as shown.
class RecordingTutorials final : public services::TutorialTriggers {
 public:
  bool Active() const override { return active; }
  services::TutorialType Type() const override { return type; }
  int StepIndex() const override { return stepIndex; }
  bool IsShown(services::TutorialType tutorial) const override { return seen.contains(tutorial); }
  void Show(services::TutorialType tutorial) override {
    requested.push_back(tutorial);
    seen.insert(tutorial);
  }

  bool active = false;
  services::TutorialType type = services::TutorialType::NONE;
  int stepIndex = 0;
  std::set<services::TutorialType> seen;
  std::vector<services::TutorialType> requested;
};

// A purse of Banks: pays in full from `banks` or refuses with what is missing, keeping every price it was asked.
class RecordingHardCurrency final : public services::HardCurrency {
 public:
  int32_t Banks() const override { return banks; }
  services::Payment RemoveBanks(int32_t count) override {
    asked.push_back(count);
    if (count > banks) {
      return {false, count - banks};
    }
    banks -= count;
    return {true, 0};
  }

  int32_t banks = 0;
  std::vector<int32_t> asked;
};

}  // namespace quorvale::testing
