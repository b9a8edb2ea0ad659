/*
 * Drives a building's level-up window from queueing to closing. Open queues it, and Show leads to
 * ShowBuild, which shuts the map input, resets the texts and lets DescribeByKind and then
 * ListRequirements fill them in. For a garage awaiting a choice of vehicle, the page becomes a
 * list of kinds and then of tiers, whose item callbacks end in SetGarageHarvestType. Closing goes
 * through Hide, which settles the experience and gives the map back or leaves it to the profile
 * window. SetBuild must come before Show, and Wire before the vehicle pages can be filled.
 */
#include "progression/level_up_window.h"

#include <utility>

#include "base/log.h"
#include "common/fill.h"
#include "economy/build_controller.h"
#include "economy/garage_build.h"
#include "economy/global_resource.h"
#include "economy/house_build.h"
#include "economy/level_build.h"
#include "economy/power_station_build.h"
#include "economy/production_build.h"
#include "economy/research_center_build.h"
#include "economy/resource.h"
#include "platform/camera.h"
#include "platform/localization.h"
#include "platform/tweens.h"
#include "progression/profile.h"
#include "routes/harvest_choose_item.h"
#include "shell/hide_menu_ui.h"
#include "shell/window_manager.h"

namespace quorvale::progression {

namespace {

using economy::BuildController;

std::string Plus(int32_t value) {
  return common::Fill("+{0}", "{0}", std::to_string(value));
}

}  // namespace

LevelUpWindow::LevelUpWindow(Platform platform, Collaborators collaborators)
    : _platform(platform), _c(std::move(collaborators)) {}

LevelUpWindow::~LevelUpWindow() = default;

// Keeps only addresses, so the catalogue, the owned vehicles and the menu must outlive the window.
// Until this runs all three are null: menu steps are skipped and the vehicle page stays empty.
void LevelUpWindow::Wire(World world) {
  _catalogue = &world.catalogue;
  _owned = &world.owned;
  _menu = &world.menu;
}

void LevelUpWindow::Open() {
  if (!_c.windows.HasWindow(*this)) {
    _c.windows.Open(*this);
  }
}

void LevelUpWindow::Show() {
  // The base Hide is named explicitly because this class's own Hide returns at once while _active
  // is false, which would leave the queue waiting.
  if (_build == nullptr || dynamic_cast<economy::LevelBuild*>(_build) == nullptr) {
    // Nothing to show: step aside at once so that the queue moves on.
    shell::Window::Hide();
    return;
  }
  ShowBuild();
}

std::string LevelUpWindow::Term(std::string_view term) const {
  return _platform.localization.Get(term);
}

std::string LevelUpWindow::LevelLine(int32_t level) const {
  // The inner call fills in the number and the outer one the word, so level 3 gives "3" followed
  // by the translated word for a level.
  return common::Fill(common::Fill("{0} {1}", "{0}", std::to_string(level)), "{1}", Term(TERM_LEVEL));
}

economy::GarageBuild* LevelUpWindow::Garage() const {
  return dynamic_cast<economy::GarageBuild*>(_build);
}

bool LevelUpWindow::AsksForVehicleType() const {
  const economy::GarageBuild* garage = Garage();
  return garage != nullptr && garage->IsHarvestQuest();
}

// _vehicleItems and _vehicleHarvests are parallel lists and must be emptied together.
void LevelUpWindow::ClearPages() {
  _vehicleItems.clear();
  _vehicleHarvests.clear();
  _tierItems.clear();
  _tierHarvest = nullptr;
  _requirements.clear();
  _newResources.clear();
}

void LevelUpWindow::ShowBuild() {
  auto* build = dynamic_cast<economy::LevelBuild*>(_build);
  if (build == nullptr) {
    return;
  }
  // The zoom is set before _curOrthoSize is read further down, so the recorded size is the one the
  // refinery is shown at.
  if (build->Name() == BuildController::NAME_OIL_REFINING) {
    _platform.camera.SetOrthographicSize(DEFAULT_ORTHO_SIZE);
  }
  _c.input.SetEnabled(false);
  if (_menu != nullptr) {
    _menu->Activate(false);
  }
  ClearPages();
  // Set before DescribeByKind, which may replace it with HarvestChoose for a garage.
  _page = Page::LevelUp;
  _active = true;

  _title = Term(build->Title());
  // The building already stands at its new level here: at Level() 3 the window shows 2 as the
  // previous level and 3 as the new one.
  _previousLevel = LevelLine(build->Level() - 1);
  _newLevel = LevelLine(build->Level());
  _levelArrowVisible = true;
  _descriptionVisible = true;
  _description.clear();
  _newResourceText.clear();
  _descriptionSprite.clear();

  DescribeByKind(*build);
  // Runs after DescribeByKind because a production building hides whatever description was written
  // there.
  ListRequirements(*build);

  ShowEffect(*build, true);
  _c.selection.HideAllResources();
  SlidePanelsIn();

  _curOrthoSize = _platform.camera.OrthographicSize();
  // The exploration lab leaves the camera where it is. For other buildings only x and y move, and
  // the third pan coordinate is kept.
  if (build->Name() != BuildController::NAME_EXPLORATION_LAB) {
    const hexmap::WorldPos position = build->PositionWorld();
    _platform.camera.SetPanTarget({position.x, position.y, _platform.camera.PanTarget()[2]});
  }
  // A garage asking for a vehicle has not gained a level, so DescribeByKind reports the opening of
  // the choice instead.
  if (!AsksForVehicleType()) {
    _c.services.analytics.BuildLevelUp(build->Name(), build->Level());
  }
}

void LevelUpWindow::DescribeByKind(const economy::LevelBuild& build) {
  // Each rule may overwrite what an earlier one wrote: a kind's rule first, then the ones by name.
  if (const auto* station = dynamic_cast<const economy::PowerStationBuild*>(&build); station != nullptr) {
    _description = Plus(station->LevelUpResourceIncrease());
    _descriptionSprite = station->GetResource() != nullptr ? station->GetResource()->Sprite() : std::string();
  }
  if (const auto* house = dynamic_cast<const economy::HouseBuild*>(&build); house != nullptr) {
    _description = Plus(house->LevelUpResourceIncrease());
    _descriptionSprite = house->GetResource() != nullptr ? house->GetResource()->Sprite() : std::string();
  }
  if (const economy::GarageBuild* garage = Garage(); garage != nullptr) {
    if (garage->IsHarvestQuest()) {
      _title = Term(TERM_CHOOSE_HARVEST_TYPE);
      _descriptionVisible = false;
      ShowHarvestChoose();
      _c.services.analytics.HarvestSelectOpen();
    } else if (garage->Level() > 1) {
      // A level 1 garage without a pending choice gets neither branch and keeps the empty
      // description set by ShowBuild.
      _description = Term(TERM_HARVEST_TAKEN);
      // The vehicle the garage has just handed over, as the catalogue draws it at that tier.
      if (_catalogue != nullptr) {
        for (const auto& record : *_catalogue) {
          if (record->Type() == garage->HarvestType() && record->Colonists() == 1) {
            // The tier is set on a clone because the catalogue record is shared, and changing it
            // would alter the vehicle wherever the catalogue is read.
            auto copy = record->Clone(record->HarvestLevels());
            copy->SetTier(garage->HarvestTier());
            _descriptionSprite = copy->Sprite();
            break;
          }
        }
      }
    }
  }
  if (build.Name() == BuildController::NAME_RESEARCH_CENTER) {
    if (const auto* centre = dynamic_cast<const economy::ResearchCenterBuild*>(&build); centre != nullptr) {
      // Asks with the level just left: a centre now at level 4 passes 3.
      _description = Plus(centre->GetLevelBanks(build.Level() - 1));
      _descriptionSprite = _c.banks.Sprite();
    }
  }
  if (build.Name() == BuildController::NAME_CENTRAL_CONTROL) {
    _description = Term(TERM_NEW_BUILD_ADDED);
  }
  if (build.Name() == BuildController::NAME_EXPLORATION_LAB) {
    _description = Term(TERM_NEW_TERRITORY);
  }
  if (build.Name() == BuildController::NAME_STORAGE_LEVEL) {
    _descriptionVisible = false;
  }
}

// Appends to _requirements and _newResources without clearing them, so it relies on ShowBuild
// having called ClearPages first.
void LevelUpWindow::ListRequirements(const economy::LevelBuild& build) {
  _requirementVisible = false;
  _requirementText.clear();
  if (dynamic_cast<const economy::ProductionBuild*>(&build) != nullptr) {
    // A production building's level-up is the end of its construction: what it makes from now on is the news.
    _levelArrowVisible = false;
    _descriptionVisible = false;
    _newResourceText = Term(TERM_NEW_RESOURCE);
    for (const auto& output : build.OutResources()) {
      _newResources.push_back({output->Name(), output->Sprite(), 0});
    }
    return;
  }
  if (build.InResources().empty()) {
    return;
  }
  _requirementVisible = true;
  // The text names the level to come while the resources are looked up by the current one: at
  // level 3 it says 4 and calls GetLevelResources(3).
  _requirementText = common::Fill(Term(TERM_LVL_REQUIRES), "{level}", std::to_string(build.Level() + 1));
  for (const auto& required : build.GetLevelResources(build.Level())) {
    _requirements.push_back({required->Name(), required->Sprite(), required->Capacity()});
  }
}

// The offsets are set by hand first so that the panels already stand outside before the tweens'
// first step. Halfway through, at 0.25 seconds, they are at 250 and -250.
void LevelUpWindow::SlidePanelsIn() {
  _topOffset = PANEL_SLIDE;
  _bottomOffset = -PANEL_SLIDE;
  const platform::TweenSettings slide{PANEL_SLIDE_SECONDS, platform::Ease::InOutSine};
  _topSlide = _platform.tweens.TweenFloat(PANEL_SLIDE, 0.0F, slide, [this](float y) { _topOffset = y; });
  _bottomSlide = _platform.tweens.TweenFloat(-PANEL_SLIDE, 0.0F, slide, [this](float y) { _bottomOffset = y; });
}

// There is one effect at a time: a new one replaces the star and tween of the last, whichever
// building it stood over.
void LevelUpWindow::ShowEffect(economy::Build& build, bool loop) {
  _effect = LevelUpEffect{&build, loop, 0.0F};
  platform::TweenSettings pass{EFFECT_SECONDS, platform::Ease::Linear};
  pass.loops = loop ? -1 : 1;
  if (!loop) {
    // A reward's star goes once it has played.
    pass.onComplete = [this] {
      _effect.reset();
      _effectTween.Release();
    };
  }
  _effectTween = _platform.tweens.TweenFloat(0.0F, 1.0F, pass, [this](float phase) {
    // The star may already have been reset when a phase arrives, so it is checked before being
    // written to.
    if (_effect) {
      _effect->phase = phase;
    }
  });
}

void LevelUpWindow::HideEffect() {
  _effectTween = Connection();
  _effect.reset();
}

// Also reached from Back, without ClearPages, so it empties the lists itself. The page changes
// even when there is no catalogue or garage, and is then empty.
void LevelUpWindow::ShowHarvestChoose() {
  economy::GarageBuild* garage = Garage();
  _page = Page::HarvestChoose;
  _vehicleItems.clear();
  _vehicleHarvests.clear();
  _tierItems.clear();
  _tierHarvest = nullptr;
  if (_catalogue == nullptr || garage == nullptr) {
    return;
  }
  for (const auto& record : *_catalogue) {
    // The universal vehicle and the driverless tanker are not the garage's to build.
    if (record->Type() == economy::ResourceType::ALL || record->Name() == routes::Harvest::NAME_LIQUID_AUTO) {
      continue;
    }
    // The callback captures the catalogue record by reference, so the record must live as long as
    // the item.
    const routes::Harvest& harvest = *record;
    auto item = std::make_unique<routes::HarvestChooseItem>(_c.resources, _platform.localization);
    item->Init(harvest, [this, &harvest] { ShowHarvestTierChoose(harvest); });
    int count = 0;
    // Counts by kind alone, whatever the tier; the tier page splits the same vehicles by tier.
    for (const auto& vehicle : *_owned) {
      count += vehicle->Type() == harvest.Type() ? 1 : 0;
    }
    item->SetCount(count);
    // A first-level garage builds only the first kind of vehicle.
    if (garage->Level() == 1 && harvest.Type() != economy::ResourceType::LIQUID) {
      item->SetInactive();
    }
    _vehicleItems.push_back(std::move(item));
    _vehicleHarvests.push_back(&harvest);
  }
}

// The vehicle items stay in their list while the tiers are shown, and Back rebuilds them through
// ShowHarvestChoose.
void LevelUpWindow::ShowHarvestTierChoose(const routes::Harvest& harvest) {
  _page = Page::HarvestTierChoose;
  _tierItems.clear();
  _tierHarvest = &harvest;
  const int32_t tiers = static_cast<int32_t>(harvest.Tiers().size());
  // Tiers are numbered from 1, so three entries in Tiers() give items for 1, 2 and 3.
  for (int32_t tier = 1; tier <= tiers; ++tier) {
    auto item = std::make_unique<routes::HarvestChooseTierItem>(_platform.localization, _c.services.toasts);
    item->Init(harvest, tier, [this, &harvest](int32_t chosen) { SetGarageHarvestType(harvest, chosen); });
    int count = 0;
    for (const auto& vehicle : *_owned) {
      count += vehicle->Type() == harvest.Type() && vehicle->Tier() == tier ? 1 : 0;
    }
    item->SetCount(count);
    _tierItems.push_back(std::move(item));
  }
  _c.services.sounds.Play(services::SoundId::Click);
}

void LevelUpWindow::SetGarageHarvestType(const routes::Harvest& harvest, int32_t tier) {
  economy::GarageBuild* garage = Garage();
  if (garage == nullptr) {
    return;
  }
  // The price of the tier chosen, read off a copy at that tier. `harvest` is a catalogue record, which outlives the
  // window's items that Hide destroys.
  auto copy = harvest.Clone(harvest.HarvestLevels());
  copy->SetTier(tier);
  // The garage receives its choice before Hide, which reads the garage's quest and level-up flags
  // to decide what closing means.
  garage->SetHarvestQuest(economy::HarvestChoice{copy->Type(), copy->Price()}, tier, _c.random);
  Hide();
  _c.services.sounds.Play(services::SoundId::Click);
  _c.services.analytics.HarvestChoose(harvest.Name(), tier);
}

void LevelUpWindow::Back() {
  if (_page != Page::HarvestTierChoose) {
    return;
  }
  _c.services.sounds.Play(services::SoundId::Click);
  ShowHarvestChoose();
}

void LevelUpWindow::ClickVehicle(std::size_t index) {
  // The page has to be checked as well as the index, because the vehicle items still exist while
  // the tier page is shown.
  if (_page == Page::HarvestChoose && index < _vehicleItems.size()) {
    _vehicleItems[index]->Click();
  }
}

void LevelUpWindow::ClickTier(std::size_t index) {
  if (_page == Page::HarvestTierChoose && index < _tierItems.size()) {
    _tierItems[index]->Click();
  }
}

void LevelUpWindow::Close() {
  // Checked here as well as in Hide, or the cancel sound would play for a window that is not
  // shown.
  if (!_active) {
    return;
  }
  _c.services.sounds.Play(services::SoundId::Cancel);
  Hide();
}

void LevelUpWindow::Hide() {
  // A repeated call stops here, so one showing cannot pay its experience twice.
  if (!_active) {
    return;
  }
  economy::Build* build = _build;
  economy::GarageBuild* garage = Garage();
  if (garage != nullptr && garage->IsHarvestQuest() && garage->Level() >= 1) {
    // No level was gained. A window closed before a vehicle was picked leaves the garage to ask again at its next
    // level-up tap.
    if (garage->NeedLevelUp()) {
      garage->SetIsHarvestQuest(false);
      garage->SetNeedLevelUp(true);
    }
  } else {
    // Paid before profileLevelUpOpen is asked below, since these 50 points can raise the profile
    // level: 480 becomes 530, which passes a threshold of 500.
    _c.profile.SetExperience(_c.profile.Experience() + LEVEL_UP_EXPERIENCE);
  }
  // Cleared before OnLevelUp is raised, so a listener that calls Hide again finds nothing to do.
  _active = false;
  _page = Page::None;
  HideEffect();
  ClearPages();
  _topSlide = Connection();
  _bottomSlide = Connection();
  if (build != nullptr) {
    OnLevelUp.Emit(*build);
  }
  if (_c.profileLevelUpOpen && _c.profileLevelUpOpen()) {
    // The profile's window comes next and gives the map back when it closes; the tap that closed this one must not
    // bring the menus back under it.
    if (_menu != nullptr) {
      _menu->SetIgnoreClick(true);
    }
  } else {
    if (_menu != nullptr) {
      _menu->Disactivate();
    }
    // Together with the lines around it, undoes what ShowBuild did to the menu, the resource
    // panels and the input.
    _c.selection.SelectDefaultResources();
    _c.input.SetEnabled(true);
  }
  // The queue moves on either way, or the profile's window queued behind this one would never show.
  shell::Window::Hide();
}

}  // namespace quorvale::progression
