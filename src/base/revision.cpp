#include "base/revision.h"

#include <atomic>

namespace quorvale {

namespace {

// Objects of separate games are made on separate threads in tests; the numbers only need to be unique and rising.
std::atomic<uint64_t> sequence{0};

}  // namespace

uint64_t Revision::Latest() {
  return sequence.load(std::memory_order_relaxed);
}

uint64_t Revision::Next() {
  return sequence.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace quorvale
