#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorvale {

// A scoped subscription: the slot stays connected while this object lives (or until Disconnect).
// Release() lets the slot outlive the handle, for fire-and-forget subscriptions.
class Connection {
 public:
  Connection() = default;
  explicit Connection(std::function<void()> disconnect) : _disconnect(std::move(disconnect)) {}
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  Connection(Connection&& other) noexcept : _disconnect(std::exchange(other._disconnect, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      _disconnect = std::exchange(other._disconnect, nullptr);
    }
    return *this;
  }
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (auto disconnect = std::exchange(_disconnect, nullptr)) {
      disconnect();
    }
  }
  void Release() { _disconnect = nullptr; }
  bool Connected() const { return static_cast<bool>(_disconnect); }

 private:
  std::function<void()> _disconnect;
};

// A list of callbacks. Slots run in connection order; a slot may connect or disconnect slots (itself included)
// while the signal is being raised: a slot disconnected during a raise is not called afterwards, and one connected
// during a raise is first called on the next raise.
//
// Copying (or moving) a signal gives an empty one: a copied record starts without listeners, which is what every
// record that carries signals wants from its copies, and a listener never follows a record to a new address.
template <typename... Args>
class Signal {
 public:
  Signal() = default;
  Signal(const Signal&) : Signal() {}
  Signal& operator=(const Signal&) { return *this; }
  ~Signal() { _state->alive = false; }

  [[nodiscard]] Connection Connect(std::function<void(Args...)> callback) {
    auto slot = std::make_shared<Slot>(Slot{std::move(callback), true});
    _state->slots.push_back(slot);
    std::weak_ptr<State> weakState = _state;
    std::weak_ptr<Slot> weakSlot = slot;
    return Connection([weakState, weakSlot] {
      auto state = weakState.lock();
      auto slot = weakSlot.lock();
      if (!state || !slot) {
        return;
      }
      slot->connected = false;
      std::erase(state->slots, slot);
    });
  }

  void Emit(Args... args) const {
    if (_state->slots.empty()) {
      return;
    }
    // A slot may destroy the object that owns this signal; the state keeps the slot list alive until we are done.
    auto state = _state;
    auto snapshot = state->slots;
    for (const auto& slot : snapshot) {
      if (!state->alive) {
        return;
      }
      if (slot->connected) {
        slot->callback(args...);
      }
    }
  }

  void DisconnectAll() {
    for (auto& slot : _state->slots) {
      slot->connected = false;
    }
    _state->slots.clear();
  }

  std::size_t SlotCount() const { return _state->slots.size(); }

 private:
  struct Slot {
    std::function<void(Args...)> callback;
    bool connected;
  };
  struct State {
    std::vector<std::shared_ptr<Slot>> slots;
    bool alive = true;
  };
  std::shared_ptr<State> _state = std::make_shared<State>();
};

}  // namespace quorvale
