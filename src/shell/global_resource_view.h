#pragma once

#include <string>

#include "base/signal.h"

namespace quorvale::economy {
class Resource;
}

namespace quorvale::shell {

// The counter of one global resource on the heads-up display: "count/capacity", rewritten on every change.
class GlobalResourceView {
 public:
  // The resource must outlive the view.
  explicit GlobalResourceView(economy::Resource& resource);
  GlobalResourceView(const GlobalResourceView&) = delete;
  GlobalResourceView& operator=(const GlobalResourceView&) = delete;

  const std::string& Text() const { return _text; }

 private:
  void Write();

  economy::Resource& _resource;
  std::string _text;
  Connection _count;
  Connection _capacity;
};

// Whether paid colonists are staying, which the people counter marks on the capacity.
class ColonistPresence {
 public:
  virtual ~ColonistPresence() = default;
  virtual bool HasColonists() const = 0;
};

// The people counter: as the global counter, with the capacity tinted while colonists raise it. It also rewrites
// when the game has loaded, since loading replaces the counts behind it.
class GlobalResourcePeopleView {
 public:
  static constexpr const char* COLONIST_COLOR = "#DBFF44";

  // `colonists` and `onLoaded` may be null while their owners do not exist.
  GlobalResourcePeopleView(economy::Resource& resource, const ColonistPresence* colonists, Signal<>* onLoaded);
  GlobalResourcePeopleView(const GlobalResourcePeopleView&) = delete;
  GlobalResourcePeopleView& operator=(const GlobalResourcePeopleView&) = delete;

  const std::string& Text() const { return _text; }
  void Write();
  // The colonists' owner is made after the counter.
  void SetColonists(const ColonistPresence* colonists) {
    _colonists = colonists;
    Write();
  }

 private:
  economy::Resource& _resource;
  const ColonistPresence* _colonists;
  std::string _text;
  Connection _count;
  Connection _capacity;
  Connection _loaded;
};

}  // namespace quorvale::shell
