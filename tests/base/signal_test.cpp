/*
 * Checks how long a slot lives: its Connection ends it by Disconnect or by going out of scope,
 * unless released. Emit must also survive slots that change the list or destroy the signal during
 * the raise.
 */
#include "base/signal.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace quorvale {
namespace {

TEST(SignalTest, SlotsRunInOrderUntilTheirConnectionEnds) {
  Signal<int> signal;
  std::vector<int> calls;
  Connection first = signal.Connect([&](int v) { calls.push_back(v); });
  {
    // Ends with this block, so 1 gives 1 and 10, while 2 reaches only the first slot.
    Connection second = signal.Connect([&](int v) { calls.push_back(v * 10); });
    signal.Emit(1);
  }
  signal.Emit(2);
  first.Disconnect();
  signal.Emit(3);
  EXPECT_EQ(calls, (std::vector<int>{1, 10, 2}));
  EXPECT_EQ(signal.SlotCount(), 0U);
}

TEST(SignalTest, SlotsMayDisconnectAndConnectWhileRaised) {
  Signal<> signal;
  std::vector<int> calls;
  // Declared ahead of the slots, which capture them by reference; `late` also keeps the new slot
  // connected after the lambda returns.
  Connection a;
  Connection b;
  Connection late;
  a = signal.Connect([&] {
    calls.push_back(1);
    b.Disconnect();  // b must not run in this raise
    late = signal.Connect([&] { calls.push_back(3); });
  });
  b = signal.Connect([&] { calls.push_back(2); });
  signal.Emit();
  // The slot connected during the raise waits for the next one.
  EXPECT_EQ(calls, (std::vector<int>{1}));
  calls.clear();
  a.Disconnect();
  signal.Emit();
  EXPECT_EQ(calls, (std::vector<int>{3}));
}

TEST(SignalTest, CopiesStartEmptyAndConnectionsOutliveTheirSignal) {
  auto signal = std::make_unique<Signal<int>>();
  int calls = 0;
  Connection connection = signal->Connect([&](int) { ++calls; });
  Signal<int> copy = *signal;
  copy.Emit(1);
  EXPECT_EQ(calls, 0);
  signal.reset();
  connection.Disconnect();  // must not touch the destroyed signal
  EXPECT_FALSE(connection.Connected());
}

TEST(SignalTest, ASlotMayDestroyTheSignalsOwner) {
  struct Owner {
    Signal<> changed;
  };
  auto owner = std::make_unique<Owner>();
  int after = 0;
  // The signal dies while its own Emit is still running, so Emit may not touch its members once
  // this slot returns.
  Connection first = owner->changed.Connect([&] { owner.reset(); });
  Connection second = owner->changed.Connect([&] { ++after; });
  owner->changed.Emit();
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(after, 0) << "nothing runs on a destroyed signal";
}

TEST(SignalTest, ReleasedConnectionKeepsItsSlot) {
  Signal<> signal;
  int calls = 0;
  // Without Release the temporary Connection would end with this statement, and the slot with it.
  signal.Connect([&] { ++calls; }).Release();
  signal.Emit();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quorvale
