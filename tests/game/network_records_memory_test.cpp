#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>
#include <malloc.h>

#include "game/save/network_records.h"

// This test binary's heap is metered: while a meter runs, the bytes in use and the most in use at once are counted.
namespace {

std::atomic<bool> metering{false};
std::atomic<long long> inUse{0};
std::atomic<long long> mostInUse{0};

void* Allocate(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  if (metering) {
    const long long now = inUse += static_cast<long long>(malloc_usable_size(block));
    long long most = mostInUse;
    while (now > most && !mostInUse.compare_exchange_weak(most, now)) {
    }
  }
  return block;
}

void Release(void* block) noexcept {
  if (block != nullptr && metering) {
    inUse -= static_cast<long long>(malloc_usable_size(block));
  }
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  Release(block);
}

namespace quorvale::game {
namespace {

// The most heap a call takes beyond what was in use when it began.
template <typename F>
long long PeakHeap(F&& call) {
  inUse = 0;
  mostInUse = 0;
  metering = true;
  call();
  metering = false;
  return mostInUse;
}

// An answer of about `size` bytes whose member `name` is an array of `item` repeated.
std::string Answer(std::string_view name, std::string_view item, std::size_t size) {
  std::string text = R"({"_id":"a","serverTime":1700000000,")" + std::string(name) + R"(":[)";
  while (text.size() + item.size() + 3 < size) {
    text += item;
    text += ',';
  }
  text.back() = ']';
  return text + "}";
}

TEST(NetworkRecordsMemoryTest, ReadingTheLargestAcceptedAnswerCostsASmallMultipleOfItsSize) {
  constexpr std::size_t SIZE = 4u << 20;
  std::string vehicle =
      R"({"Level":1,"FullLevel":1,"Speed":1.0,"RotateTime":0.35,"Capacity":5,"FromBuild":null,"Name":"Liquid"})";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"a game's vehicles", Answer("harvests", vehicle, SIZE)},
      {"empty lists", Answer("harvests", "[]", SIZE)},
      {"small numbers", Answer("globalResources", "1", SIZE)},
      {"empty objects in a profile", R"({"profile":{"x":)" + Answer("x", "{}", SIZE) + "}}"},
      {"a member nobody reads", Answer("unknown", R"({"a":0})", SIZE)},
      {"the builds text", R"({"builds":")" + std::string(SIZE, 'b') + R"("})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool read = false;
    const long long peak = PeakHeap([&] { read = NetworkLoad::FromJsonText(c.text).has_value(); });
    EXPECT_TRUE(read);
    // The record keeps about the answer's size again, and the JSON reader holds the longest text twice while it
    // grows; a tree of the whole answer would take ten to thirty times its size.
    EXPECT_LT(peak, static_cast<long long>(6 * c.text.size()))
        << peak / 1024 << " KiB for " << c.text.size() / 1024 << " KiB";
  }
}

}  // namespace
}  // namespace quorvale::game
