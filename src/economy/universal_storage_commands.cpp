/*
 * Works out what each slot of a storage offers and carries out the purchase. BuySlot decides by
 * the same Offer and ListedSlots that callers can query, and takes the banks before it changes the
 * storage, so a refused payment leaves the slots as they were.
 */
#include "economy/universal_storage_commands.h"

#include <algorithm>
#include <string>

#include "economy/universal_storage_build.h"

namespace quorvale::economy {

// Lists the open slots plus the next one to buy: 3 open of 8 gives 4, while 8 of 8 stays 8 and
// leaves nothing to buy.
int32_t UniversalStorageCommands::ListedSlots(const UniversalStorageBuild& storage) {
  if (storage.IsBaseBuild()) {
    return 0;
  }
  return std::clamp(storage.CurrentSlots() + 1, 0, std::max(storage.maxSlots, 0));
}

UniversalStorageSlotOffer UniversalStorageCommands::Offer(const UniversalStorageBuild& storage, int32_t slotIndex) {
  if (slotIndex < 0 || slotIndex >= ListedSlots(storage)) {
    return {};
  }
  if (slotIndex == storage.CurrentSlots()) {
    return {UniversalStorageSlotOffer::Kind::Buy, storage.GetSlotPrice()};
  }
  // A price of 0 means no authored extension, so none is offered.
  const int32_t price = storage.GetExtensionPrice(slotIndex);
  if (price <= 0) {
    return {};
  }
  return {UniversalStorageSlotOffer::Kind::Extend, price};
}

services::CommandResult UniversalStorageCommands::BuySlot(UniversalStorageBuild& storage, int32_t slotIndex) {
  if (storage.IsBaseBuild()) {
    return services::CommandResult::Refused(std::string(NOT_WORKING));
  }
  if (slotIndex < 0 || slotIndex >= ListedSlots(storage)) {
    return services::CommandResult::Refused(std::string(NO_SUCH_SLOT));
  }
  const UniversalStorageSlotOffer offer = Offer(storage, slotIndex);
  if (offer.kind == UniversalStorageSlotOffer::Kind::None) {
    return services::CommandResult::Refused(std::string(NOT_OFFERED));
  }
  if (offer.price > 0) {
    const services::Payment payment = _banks.RemoveBanks(offer.price);
    if (!payment) {
      return services::CommandResult::Refused(std::string(NOT_ENOUGH_BANKS), {{"Banks", payment.missing}});
    }
  }
  if (offer.kind == UniversalStorageSlotOffer::Kind::Buy) {
    storage.AddSlot();
  } else {
    storage.IncStorageCapacity(slotIndex);
  }
  return services::CommandResult::Done();
}

}  // namespace quorvale::economy
