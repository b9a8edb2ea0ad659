/*
 * Keeps a counter's text in step with its resource: the count and capacity signals both lead to
 * Write, which reads the two values afresh and replaces the whole text. The callbacks hold the
 * view's own address, so a view must stay where it was built.
 */
#include "shell/global_resource_view.h"

#include <exception>

#include <fmt/format.h>

#include "base/log.h"
#include "economy/resource.h"

namespace quorvale::shell {

GlobalResourceView::GlobalResourceView(economy::Resource& resource)
    : _resource(resource),
      _count(resource.OnChanged.Connect([this](int) { Write(); })),
      _capacity(resource.OnCapacityChanged.Connect([this] { Write(); })) {
  // Fills the text at once instead of leaving it empty until the first change.
  Write();
}

void GlobalResourceView::Write() {
  _text = fmt::format("{0}/{1}", _resource.Count(), _resource.Capacity());
}

GlobalResourcePeopleView::GlobalResourcePeopleView(economy::Resource& resource, const ColonistPresence* colonists,
                                                   Signal<>* onLoaded)
    : _resource(resource),
      _colonists(colonists),
      _count(resource.OnChanged.Connect([this](int) { Write(); })),
      _capacity(resource.OnCapacityChanged.Connect([this] { Write(); })) {
  if (onLoaded != nullptr) {
    _loaded = onLoaded->Connect([this] { Write(); });
  }
  Write();
}

void GlobalResourcePeopleView::Write() {
  // The counter is decoration: whatever goes wrong asking about colonists must not reach the code that changed the
  // count.
  try {
    if (_colonists != nullptr && _colonists->HasColonists()) {
      _text = fmt::format("{0}/<color={2}>{1}</color>", _resource.Count(), _resource.Capacity(), COLONIST_COLOR);
    } else {
      _text = fmt::format("{0}/{1}", _resource.Count(), _resource.Capacity());
    }
  } catch (const std::exception& error) {
    // The text is assigned only after formatting succeeds, so a failure leaves the previous one
    // standing.
    log::Error("People counter: {}", error.what());
  }
}

}  // namespace quorvale::shell
