#pragma once

#include <cstdint>
#include <string_view>

#include "services/command_result.h"
#include "services/services.h"

namespace quorvale::economy {

class UniversalStorageBuild;

// What one slot of the universal storage offers: the slot beyond the open ones is bought, an open one extended.
struct UniversalStorageSlotOffer {
  enum class Kind { None, Buy, Extend };
  Kind kind = Kind::None;
  // Banks; 0 for a free slot. An extension without an authored price is not offered at all.
  int32_t price = 0;
};

// Opening and extending the universal storage's slots, paid with Banks through the one currency gate.
class UniversalStorageCommands {
 public:
  static constexpr std::string_view NOT_WORKING = "UnderConstruction";
  static constexpr std::string_view NO_SUCH_SLOT = "NoSuchSlot";
  static constexpr std::string_view NOT_OFFERED = "NotOffered";
  static constexpr std::string_view NOT_ENOUGH_BANKS = "NotEnoughBanks";

  explicit UniversalStorageCommands(services::HardCurrency& banks) : _banks(banks) {}

  // The slots the window lists: the open ones and, while there is room, the next one to buy.
  static int32_t ListedSlots(const UniversalStorageBuild& storage);
  static UniversalStorageSlotOffer Offer(const UniversalStorageBuild& storage, int32_t slotIndex);

  // Pays the slot's price, then opens it (the slot to buy) or adds 50 to its capacity. Refused, with nothing paid,
  // while the storage is being built, for a slot not listed, for an extension without a price, or when the Banks
  // gate refuses (it has told the player).
  services::CommandResult BuySlot(UniversalStorageBuild& storage, int32_t slotIndex);

 private:
  services::HardCurrency& _banks;
};

}  // namespace quorvale::economy
