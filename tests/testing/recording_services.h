#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/testing/memory_preference_store.h"
#include "services/analytics_manager.h"
#include "services/hard_currency.h"
#include "services/services.h"
#include "services/sounds.h"
#include "services/toasts.h"
#include "services/tutorial_triggers.h"
#include "testing/recording_analytics.h"

namespace quorvale::testing {

// Recorders of the cross-cutting services for tests that do not build the shell: each keeps what it was asked.

class RecordingToasts final : public services::Toasts {
 public:
  struct Toast {
    // The text as given, or the term for ShowTerm (the tests' term tables are not the player's).
    std::string text;
    bool term = false;
    services::ToastPosition position = services::ToastPosition::Center;
    float seconds = 0;
  };

  // A toast as it was asked for, kept apart by kind.
  struct Message {
    std::string text;
    services::ToastPosition position = services::ToastPosition::Center;
    float seconds = 0;

    friend bool operator==(const Message&, const Message&) = default;
  };

  void ShowMessage(std::string text, services::ToastPosition position, float seconds) override {
    messages.push_back({text, position, seconds});
    shown.push_back({std::move(text), false, position, seconds});
  }
  void ShowTerm(std::string_view term, services::ToastPosition position, float seconds) override {
    terms.push_back({std::string(term), position, seconds});
    shown.push_back({std::string(term), true, position, seconds});
  }

  // Every toast in order, and the texts and the terms apart (a term is translated on its way to the screen).
  std::vector<Toast> shown;
  std::vector<Message> messages;
  std::vector<Message> terms;
};

class RecordingSounds final : public services::Sounds {
 public:
  void Play(services::SoundId sound) override { played.push_back(sound); }
  int Count(services::SoundId sound) const { return static_cast<int>(std::count(played.begin(), played.end(), sound)); }
  std::vector<services::SoundId> played;
};

// A tutorial state the test sets; every Show is kept and marks its type as shown.
class RecordingTutorials final : public services::TutorialTriggers {
 public:
  bool Active() const override { return active; }
  services::TutorialType Type() const override { return type; }
  int StepIndex() const override { return stepIndex; }
  bool IsShown(services::TutorialType tutorial) const override {
    return std::find(shownTypes.begin(), shownTypes.end(), tutorial) != shownTypes.end();
  }
  void Show(services::TutorialType tutorial) override {
    shows.push_back(tutorial);
    if (!IsShown(tutorial)) {
      shownTypes.push_back(tutorial);
    }
  }
  int Shows(services::TutorialType tutorial) const {
    return static_cast<int>(std::count(shows.begin(), shows.end(), tutorial));
  }

  bool active = false;
  services::TutorialType type = services::TutorialType::NONE;
  int stepIndex = 0;
  std::vector<services::TutorialType> shownTypes;
  std::vector<services::TutorialType> shows;
};

// A balance of Banks paid from as the real gate pays: all of the price or nothing; each refusal counts as the
// not-enough alert shown.
class RecordingHardCurrency final : public services::HardCurrency {
 public:
  RecordingHardCurrency() = default;
  explicit RecordingHardCurrency(int32_t held) : banks(held) {}
  int32_t Banks() const override { return banks; }
  services::Payment RemoveBanks(int32_t count) override {
    asked.push_back(count);
    if (count <= 0) {
      return {true, 0};
    }
    if (banks < count) {
      ++refusals;
      return {false, count - banks};
    }
    banks -= count;
    payments.push_back(count);
    return {true, 0};
  }

  int32_t banks = 0;
  // Every price asked, and the ones paid.
  std::vector<int32_t> asked;
  std::vector<int32_t> payments;
  int refusals = 0;
};

// The services as a subsystem's tests see them: the real analytics manager with a recording sink, and recorders of
// the rest. The play statistics go to a store of their own, so they never mix with the store a test inspects.
// Every shop opening, with who asked and the Banks missing.
class RecordingShopWindow final : public services::ShopWindow {
 public:
  struct Opening {
    std::string source;
    int32_t needBanks;
  };
  void ShowShop(std::string_view source, int32_t needBanks) override {
    openings.push_back({std::string(source), needBanks});
  }
  std::vector<Opening> openings;
};

struct RecordedServices {
  RecordedServices() { analytics.AddSink(sink); }
  explicit RecordedServices(int32_t banks) : RecordedServices() { hardCurrency.banks = banks; }
  RecordedServices(const RecordedServices&) = delete;
  RecordedServices& operator=(const RecordedServices&) = delete;
  ~RecordedServices() { analytics.RemoveSink(sink); }

  services::Services Get() { return {analytics, toasts, sounds, tutorials, hardCurrency, shop}; }

  platform::testing::MemoryPreferenceStore statistics;
  RecordingAnalyticsSink sink;
  services::AnalyticsManager analytics{statistics};
  RecordingToasts toasts;
  RecordingSounds sounds;
  RecordingTutorials tutorials;
  RecordingHardCurrency hardCurrency;
  RecordingShopWindow shop;
};

}  // namespace quorvale::testing
