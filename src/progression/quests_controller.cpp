/*
 * Keeps the quest cards in step with the world. AddQuests fills the free places from the lists; a
 * world event goes through Notice, which finds a fulfilled card, and Complete, which asks for a
 * window turn. Show then closes that card, and the end of its closing adds the next cards,
 * announces the quest and works off the cards fulfilled meanwhile. Beside this, the circles and
 * border icons follow the circle quest on screen, the selection and the vehicle list. Init comes
 * first; Update then drops closed cards and follows taps and the camera.
 */
#include "progression/quests_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/log.h"
#include "economy/build.h"
#include "economy/garage_build.h"
#include "economy/level_build.h"
#include "platform/camera.h"
#include "platform/frame_loop.h"
#include "platform/scheduler.h"
#include "platform/tweens.h"
#include "services/tutorial_triggers.h"
#include "shell/window_manager.h"

namespace quorvale::progression {

namespace {

bool IsLevelQuest(const Quest& quest) {
  return quest.Type == QuestType::Build || quest.Type == QuestType::Garage;
}

bool InputFull(const economy::Resource& input) {
  return input.Count() == input.Capacity();
}

}  // namespace

QuestsController::QuestsController(Platform platform, Collaborators collaborators, QuestContent content)
    : _platform(platform),
      _c(collaborators),
      _quests(std::move(content.main)),
      _globalQuests(std::move(content.global)),
      _storageQuest(std::move(content.storage)) {}

QuestsController::~QuestsController() = default;

void QuestsController::Init() {
  _index = 0;
  _indexGlobal = 0;
  if (_c.world.ProfileLevel() > 0) {
    AddQuests();
  }
  // Dropped first so that a second Init does not leave each handler connected twice.
  _connections.clear();
  _connections.push_back(OnCompleted.Connect([this](const Quest& quest) { OnQuestCompleted(quest); }));
  _connections.push_back(_c.buildLevelUp.Connect([this](economy::Build& build) {
    Notice([](const Quest& quest,
              const economy::Build* levelled) { return IsLevelQuest(quest) && quest.BuildFrom == levelled->Name(); },
           &build);
  }));
  _connections.push_back(_c.world.RoadUpdated.Connect([this] {
    Notice([](const Quest& quest, const economy::Build*) { return quest.Type == QuestType::Road; }, nullptr);
  }));
  _connections.push_back(_c.world.SelectionChanged.Connect([this] { ShowTutorialCircles(); }));
  _vehicleListOpen = _c.world.VehicleListOpen();
  _updater = _platform.frameLoop.AddUpdater([this](float) { Update(); });
  ShowTutorialCircles();
}

bool QuestsController::QuestCompleted(const Quest& quest) const {
  switch (quest.Type) {
    case QuestType::Build: {
      const auto* build = dynamic_cast<const economy::LevelBuild*>(_c.world.GetBuild(quest.BuildFrom));
      // A building that is gone (or never levels) has nothing left to ask.
      return build == nullptr || build->Level() >= quest.Level;
    }
    case QuestType::Garage: {
      const auto* garage = dynamic_cast<const economy::GarageBuild*>(_c.world.GetBuild(quest.BuildFrom));
      if (garage == nullptr) {
        return true;
      }
      // For a quest of level 2, a garage at level 3 is enough, one at level 1 is not, and one at
      // level 2 also needs IsHarvestQuest().
      return quest.Level < garage->Level() || (quest.Level == garage->Level() && garage->IsHarvestQuest());
    }
    case QuestType::Road: {
      const economy::Build* from = _c.world.GetBuild(quest.BuildFrom);
      const economy::Build* to = _c.world.GetBuild(quest.BuildTo);
      // Unlike a missing building above, a missing end keeps the road quest open.
      return from != nullptr && to != nullptr && _c.world.HasRoad(*from, *to);
    }
    case QuestType::Begin:
      // Fulfilled when the main list is used up and its last card has left _questViews; the
      // storage card does not count.
      return _index >= _quests.size() && !MainCardShown();
  }
  return false;
}

bool QuestsController::Shows(const Quest& quest) const {
  return std::any_of(_questViews.begin(), _questViews.end(),
                     [&](const auto& view) { return view->QuestObj() == quest; });
}

bool QuestsController::MainCardShown() const {
  return MainCardCount() > 0;
}

std::size_t QuestsController::MainCardCount() const {
  return static_cast<std::size_t>(std::count_if(_questViews.begin(), _questViews.end(), [this](const auto& view) {
    // The storage card is not global but stands outside the main list. Counting it would keep
    // AddQuests from bringing the next main quest and would make MainQuestsDone one too low.
    return !view->IsGlobal() && !(_storageQuest && view->QuestObj() == *_storageQuest);
  }));
}

// Fills the main, storage and global places in that order, each only if free. Main goes first
// because a Begin quest among the global ones is judged by _index and the main card.
void QuestsController::AddQuests() {
  if (!MainCardShown()) {
    while (_index < _quests.size()) {
      const bool added = AddQuestView(_quests[_index], false);
      // Moves on whether or not a card came. With quests 0 and 1 fulfilled and 2 open, the card
      // shows quest 2 and _index ends at 3, so the next search starts behind it.
      ++_index;
      if (added) {
        break;
      }
    }
  }
  const auto* lab = dynamic_cast<const economy::LevelBuild*>(_c.world.GetBuild(NAME_EXPLORATION_LAB));
  // Above 9 means from level 10 on. The quest has no index, so Shows keeps it from being added
  // twice.
  if (lab != nullptr && lab->Level() > STORAGE_QUEST_AFTER_LAB_LEVEL && _storageQuest && !Shows(*_storageQuest)) {
    AddQuestView(*_storageQuest, false);
  }
  const bool globalShown =
      std::any_of(_questViews.begin(), _questViews.end(), [](const auto& view) { return view->IsGlobal(); });
  if (!globalShown) {
    while (_indexGlobal < _globalQuests.size()) {
      const bool added = AddQuestView(_globalQuests[_indexGlobal], true);
      ++_indexGlobal;
      if (added) {
        break;
      }
    }
  }
}

bool QuestsController::AddQuestView(const Quest& quest, bool isGlobal) {
  if (QuestCompleted(quest)) {
    return false;
  }
  auto view = std::make_unique<QuestView>(QuestView::Platform{_platform.scheduler, _platform.tweens}, _c.input);
  // Stays valid when the vector grows or the card moves to _closing, as only the owning pointer
  // moves.
  QuestView& card = *view;
  _questViews.push_back(std::move(view));
  card.Init(quest, isGlobal);
  // The card keeps its own copy of the quest: the target follows that one, whatever the lists do meanwhile.
  // The slot goes with the card's signal, and the controller outlives its cards.
  card.OnTarget.Connect([this, &card] { ClickTarget(card.QuestObj()); }).Release();
  // One timer serves all cards: a second card added 4 seconds after the first puts the circles off
  // to 14 seconds after the first.
  _circleSetup = _platform.scheduler.Delay(CIRCLES_AFTER_SECONDS, [this] { AddTutorialCircles(); });
  return true;
}

std::vector<const QuestView*> QuestsController::ShownCards() const {
  std::vector<const QuestView*> cards;
  for (const auto& view : _questViews) {
    if (view->IsGlobal()) {
      cards.push_back(view.get());
    }
  }
  for (const auto& view : _questViews) {
    if (!view->IsGlobal()) {
      cards.push_back(view.get());
    }
  }
  return cards;
}

QuestView* QuestsController::ShownCard(std::size_t index) {
  const std::vector<const QuestView*> cards = ShownCards();
  if (index >= cards.size()) {
    return nullptr;
  }
  for (const auto& view : _questViews) {
    if (view.get() == cards[index]) {
      return view.get();
    }
  }
  return nullptr;
}

// Looks for one card that matches the event and is now fulfilled. Cards already being completed or
// waiting in _pending are passed over, so that none is queued twice.
void QuestsController::Notice(bool (*matches)(const Quest&, const economy::Build*), const economy::Build* build) {
  for (const auto& view : _questViews) {
    if (view.get() == _completedQuest || std::find(_pending.begin(), _pending.end(), view.get()) != _pending.end()) {
      continue;
    }
    if (matches(view->QuestObj(), build) && QuestCompleted(view->QuestObj())) {
      // The walk ends here because completing can lead to Show, which erases from the vector being
      // walked.
      Complete(*view);
      return;
    }
  }
}

void QuestsController::Complete(QuestView& card) {
  if (_windowBusy) {
    _pending.push_back(&card);
    return;
  }
  _completedQuest = &card;
  if (!card.QuestObj().Dialog.empty()) {
    _c.dialogs.ShowDialog(card.QuestObj().Dialog);
  }
  // Set before Open, as the turn may come at once: Show needs _completedQuest and may clear this
  // flag.
  _windowBusy = true;
  _c.windows.Open(*this);
}

void QuestsController::Show() {
  AddNewQuests();
}

void QuestsController::AddNewQuests() {
  if (_completedQuest == nullptr) {
    // Nothing to close: step aside so that the queue moves on.
    _windowBusy = false;
    shell::Window::Hide();
    return;
  }
  // A copy, since the signal at the end needs the quest after its card has left the lists.
  const Quest quest = _completedQuest->QuestObj();
  auto found = std::find_if(_questViews.begin(), _questViews.end(),
                            [this](const auto& view) { return view.get() == _completedQuest; });
  std::unique_ptr<QuestView> card = std::move(*found);
  // Erased at once: the moved-from entry is null, and the loops over _questViews use their entries
  // unchecked.
  _questViews.erase(found);
  _completedQuest = nullptr;
  if (IsCircleQuest(quest)) {
    DestroyCircles();
  }
  QuestView& closing = *card;
  _closing.push_back(std::move(card));
  closing.Close([this, &closing, quest] {
    auto gone =
        std::find_if(_closing.begin(), _closing.end(), [&](const auto& view) { return view.get() == &closing; });
    // Dropped at the next frame: the card is still inside its own closing call.
    _closed.push_back(std::move(*gone));
    _closing.erase(gone);
    // Cancelled before AddQuests, which starts a new delay if it adds a card.
    _circleSetup = {};
    AddQuests();
    // Cleared before OnCompleted, so that a card found fulfilled by its listeners can open its
    // window directly instead of joining _pending. The new cards are in place by then too.
    _windowBusy = false;
    shell::Window::Hide();
    OnCompleted.Emit(quest);
    // What was fulfilled meanwhile closes next, as long as it still is.
    while (!_pending.empty() && !_windowBusy) {
      QuestView* next = _pending.front();
      _pending.erase(_pending.begin());
      const bool shown =
          std::any_of(_questViews.begin(), _questViews.end(), [next](const auto& view) { return view.get() == next; });
      // A card no longer fulfilled leaves the queue and stays on screen until a later event finds
      // it fulfilled.
      if (shown && QuestCompleted(next->QuestObj())) {
        Complete(*next);
      }
    }
  });
}

void QuestsController::OnQuestCompleted(const Quest& quest) {
  // The quest just closed may have been the last of the main list, which is what a Begin quest
  // waits for.
  Notice([](const Quest& candidate, const economy::Build*) { return candidate.Type == QuestType::Begin; }, nullptr);
  if (quest.BuildFrom == NAME_OIL_PLATFORM && !_c.tutorials.IsShown(services::TutorialType::QUEST_TARGET)) {
    const std::vector<const QuestView*> cards = ShownCards();
    if (cards.size() > 1) {
      for (const auto& view : _questViews) {
        if (view.get() == cards[1]) {
          view->IsTutorial = true;
        }
      }
      _c.tutorials.Show(services::TutorialType::QUEST_TARGET);
    }
  }
}

void QuestsController::ClickTarget(const Quest& quest) {
  if (!quest.BuildFrom.empty()) {
    std::optional<hexmap::WorldPos> goal;
    if (quest.BuildFrom == NAME_EXPLORATION_LAB) {
      // For the lab, quest.Level is read as a territory number. No panel is to be highlighted
      // there, so an earlier pan's request is withdrawn.
      goal = _c.world.TerritoryCentre(quest.Level);
      _isPanned = false;
    } else if (const economy::Build* build = _c.world.GetBuild(quest.BuildFrom)) {
      goal = build->PositionWorld();
      _highlightBuild = build->Name();
      _isPanned = true;
    }
    if (goal) {
      _panGoal = *goal;
      platform::TweenSettings settings;
      settings.duration = PAN_SECONDS;
      settings.ease = platform::Ease::InOutSine;
      _pan = _platform.tweens.TweenVec3(_platform.camera.PanTarget(), {goal->x, goal->y, goal->z}, std::move(settings),
                                        [this](std::array<float, 3> at) { _platform.camera.SetPanTarget(at); });
    }
  }
  // The goal of a Begin quest is the main line: its target points at the one main card, and with the storage card
  // beside it there is no one card to point at.
  const auto mainCards =
      std::count_if(_questViews.begin(), _questViews.end(), [](const auto& view) { return !view->IsGlobal(); });
  if (quest.Type == QuestType::Begin && mainCards == 1) {
    for (const auto& view : _questViews) {
      if (!view->IsGlobal()) {
        view->Pulse();
      }
    }
  }
}

void QuestsController::ClickTarget() {
  const std::vector<const QuestView*> cards = ShownCards();
  if (cards.size() < 2) {
    return;
  }
  for (const auto& view : _questViews) {
    if (view.get() == cards[1]) {
      // Cleared first, so that the fold timer started by the click can close the text.
      view->IsTutorial = false;
      view->ClickTarget();
      return;
    }
  }
}

bool QuestsController::IsCircleQuest(const Quest& quest) {
  return IsLevelQuest(quest) && quest.BuildFrom != NAME_OIL_PLATFORM && quest.BuildFrom != NAME_UNIVERSAL_STORAGE;
}

const QuestView* QuestsController::CircleCard() const {
  for (const auto& view : _questViews) {
    if (!view->IsGlobal() && IsCircleQuest(view->QuestObj())) {
      return view.get();
    }
  }
  return nullptr;
}

void QuestsController::DestroyCircles() {
  _tutorialCirclesIn.clear();
  _tutorialCirclesOut.clear();
  _borderIcons.clear();
}

void QuestsController::AddTutorialCircles() {
  const QuestView* card = CircleCard();
  if (card == nullptr) {
    return;
  }
  DestroyCircles();
  const economy::Build* build = _c.world.GetBuild(card->QuestObj().BuildFrom);
  if (build == nullptr) {
    return;
  }
  const std::vector<const economy::Build*> builds = _c.world.Builds();
  for (const auto& input : build->InResources()) {
    if (!input) {
      continue;
    }
    // The first producer in the order of Builds is taken; an input without one gets no circles.
    auto producer = std::find_if(builds.begin(), builds.end(), [&](const economy::Build* other) {
      return economy::Build::FindResource(other->OutResources(), input->Name()) != nullptr;
    });
    if (producer == builds.end()) {
      continue;
    }
    // Each input makes a pair. If a mill needs grain from a farm, the first circle sits on the
    // mill's input and is keyed by the farm's output; the second sits on the farm's output and is
    // keyed by the mill's input. Both start hidden.
    _tutorialCirclesIn.push_back({(*producer)->Name(), false, {build->Name(), input->Name(), true, false}});
    _tutorialCirclesOut.push_back({build->Name(), true, {(*producer)->Name(), input->Name(), false, false}});
  }
  ShowTutorialCircles();
}

// Finds an entry by the selection that triggers it, not by where its circle sits. The pointer
// holds until the vector changes.
QuestsController::CircleEntry* QuestsController::FindCircle(std::vector<CircleEntry>& circles,
                                                            const QuestWorld::Selection& key) {
  for (CircleEntry& entry : circles) {
    if (key.build != nullptr && entry.keyBuild == key.build->Name() && entry.keyInput == key.input &&
        entry.circle.resource == key.resource) {
      return &entry;
    }
  }
  return nullptr;
}

// Decides what to show from the selection. With nothing selected, the wanted inputs of the quest
// building get circles; with a resource selected, only the matching circle at the other end of the
// delivery can show. An open vehicle list hides the circles but not the border icons.
void QuestsController::ShowTutorialCircles() {
  const QuestView* card = CircleCard();
  if (card == nullptr) {
    return;
  }
  const auto* build = dynamic_cast<const economy::LevelBuild*>(_c.world.GetBuild(card->QuestObj().BuildFrom));
  if (build == nullptr || build->NeedLevelUp() || QuestCompleted(card->QuestObj())) {
    return;
  }
  const bool listOpen = _c.world.VehicleListOpen();
  const std::optional<QuestWorld::Selection> selected = _c.world.Selected();
  // Still to bring: an input that is not full and that no vehicle brings yet.
  auto wanted = [&](std::string_view resource) {
    const economy::Resource* input = economy::Build::FindResource(build->InResources(), resource);
    return input != nullptr && !InputFull(*input) && !_c.world.Delivers(*build, resource);
  };
  for (CircleEntry& entry : _tutorialCirclesIn) {
    entry.circle.visible = !listOpen && !selected && wanted(entry.circle.resource);
  }
  CircleEntry* out = !listOpen && selected ? FindCircle(_tutorialCirclesOut, *selected) : nullptr;
  for (CircleEntry& entry : _tutorialCirclesOut) {
    entry.circle.visible = &entry == out;
  }
  if (CircleEntry* in = !listOpen && selected ? FindCircle(_tutorialCirclesIn, *selected) : nullptr) {
    const economy::Resource* input = economy::Build::FindResource(build->InResources(), in->circle.resource);
    // Delivers is not asked here, so the target of a selected output shows even if a vehicle
    // already brings the resource.
    in->circle.visible = input != nullptr && !InputFull(*input);
  }
  // While something is selected the border icons stay as they were.
  if (!selected) {
    _borderIcons.clear();
    for (const auto& input : build->InResources()) {
      if (input && wanted(input->Name())) {
        _borderIcons.push_back({build->Name(), input->Name(), BORDER_CIRCLE_SCALE});
      }
    }
  }
}

bool QuestsController::BorderIconGetsCircle(const economy::Build& build, std::string_view resource, bool input) const {
  const std::optional<QuestWorld::Selection> selected = _c.world.Selected();
  const QuestView* card = CircleCard();
  if (!selected || card == nullptr) {
    return false;
  }
  auto has = [&](const std::vector<CircleEntry>& circles) {
    return std::any_of(circles.begin(), circles.end(), [&](const CircleEntry& entry) {
      // The icon is held against the entry's key, not the circle's place: with a mill's grain
      // input selected, the farm's grain output matches the key in _tutorialCirclesIn.
      return entry.keyBuild == build.Name() && entry.keyInput == input && entry.circle.resource == resource;
    });
  };
  if (selected->input) {
    return has(_tutorialCirclesIn) && selected->build != nullptr &&
           selected->build->Name() == card->QuestObj().BuildFrom;
  }
  return has(_tutorialCirclesOut);
}

std::vector<GuideCircle> QuestsController::Circles() const {
  std::vector<GuideCircle> circles;
  for (const auto* list : {&_tutorialCirclesIn, &_tutorialCirclesOut}) {
    for (const CircleEntry& entry : *list) {
      circles.push_back(entry.circle);
    }
  }
  return circles;
}

bool QuestsController::CircleShown(std::string_view build, std::string_view resource, bool input) const {
  for (const auto* list : {&_tutorialCirclesIn, &_tutorialCirclesOut}) {
    for (const CircleEntry& entry : *list) {
      const GuideCircle& circle = entry.circle;
      if (circle.visible && circle.build == build && circle.resource == resource && circle.input == input) {
        return true;
      }
    }
  }
  return false;
}

const Quest* QuestsController::MainQuest() const {
  for (const auto& view : _questViews) {
    if (!view->IsGlobal() && !(_storageQuest && view->QuestObj() == *_storageQuest)) {
      return &view->QuestObj();
    }
  }
  return nullptr;
}

std::string QuestsController::MainText() const {
  const Quest* quest = MainQuest();
  return quest != nullptr ? quest->Text : std::string();
}

std::string QuestsController::GlobalText() const {
  for (const auto& view : _questViews) {
    if (view->IsGlobal()) {
      return view->QuestObj().Text;
    }
  }
  return {};
}

void QuestsController::Update() {
  // The closing call that put a card here has returned by now, so the card can be destroyed.
  _closed.clear();
  const bool listOpen = _c.world.VehicleListOpen();
  // QuestWorld has no signal for the vehicle list, so its state is compared at each update.
  if (listOpen != _vehicleListOpen) {
    _vehicleListOpen = listOpen;
    ShowTutorialCircles();
  }
  if (_c.input.Click()) {
    for (const auto& view : _questViews) {
      // Folding a closing card could replace the unfold its close is waiting for.
      if (!view->Closing()) {
        view->HideFull();
      }
    }
  }
  if (_isPanned) {
    const platform::Camera::Vec3 at = _platform.camera.PanTarget();
    // Near means under 0.5 on both x and y: offsets of 0.4 and 0.3 pass, 0.5 does not. The flag is
    // then cleared so that the panel is highlighted once per pan.
    if (std::abs(at[0] - _panGoal.x) < PAN_NEAR && std::abs(at[1] - _panGoal.y) < PAN_NEAR) {
      _isPanned = false;
      if (const economy::Build* build = _c.world.GetBuild(_highlightBuild)) {
        _c.world.HighlightPanel(*build);
      }
    }
  }
}

}  // namespace quorvale::progression
