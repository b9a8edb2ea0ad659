/*
 * Checks that BanksGate takes a price from the player's Banks in whole or leaves them alone, and
 * that a refusal leads to the shop by way of an alert. The gate works on a real resource and alert
 * manager, and its shop callback only records into `shops`. A test sets the count, asks for a
 * payment, then looks at the balance, the open dialogs and the recorded openings.
 */
#include "shell/banks_gate.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "economy/global_resource.h"
#include "platform/runtime/frame_runner.h"
#include "platform/testing/manual_task_runner.h"
#include "platform/testing/table_localization.h"
#include "shell/alert_dialog.h"
#include "shell/alert_manager.h"

namespace quorvale::shell {
namespace {

struct ShopOpening {
  std::string source;
  int32_t needBanks;
};

class BanksGateTest : public ::testing::Test {
 protected:
  BanksGateTest() {
    banks.SetName(std::string(economy::GlobalResource::NAME_BANKS));
    banks.SetCapacity(1000);
  }

  platform::testing::TableLocalization localization{{{"Confirmation", "Are you sure?"},
                                                     {"NotEnoughBanks", "Not enough Banks."},
                                                     {"AlertDialogOkShop", "To the shop"}}};
  platform::testing::ManualTaskRunner tasks;
  platform::FrameRunner frames{tasks};
  AlertManager alerts{localization, frames.tweens()};
  economy::GlobalResource banks;
  std::vector<ShopOpening> shops;
  // The callback writes to `shops`, which is declared earlier and so outlives the gate.
  BanksGate gate{banks, alerts, [this](std::string_view source, int32_t needBanks) {
                   shops.push_back({std::string(source), needBanks});
                 }};
};

TEST_F(BanksGateTest, PaysInWholeOrNotAtAllAndOnlyARefusalOpensTheAlert) {
  struct Case {
    const char* name;
    int32_t held;
    int32_t price;
    bool paid;
    int32_t missing;
    int32_t heldAfter;
  };
  for (const Case& c : {Case{"free with nothing held", 0, 0, true, 0, 0}, Case{"exactly enough", 20, 20, true, 0, 0},
                        Case{"more than enough", 20, 16, true, 0, 4}, Case{"one short", 15, 16, false, 1, 15}}) {
    SCOPED_TRACE(c.name);
    // Closes an alert left by an earlier case, so the dialog count at the end of the loop belongs
    // to this case alone.
    for (AlertDialog* dialog : alerts.OpenDialogs()) {
      dialog->PressCancel();
    }
    banks.SetCount(c.held);
    const services::Payment payment = gate.RemoveBanks(c.price);
    EXPECT_EQ(payment.paid, c.paid);
    EXPECT_EQ(payment.missing, c.missing);
    EXPECT_EQ(banks.Count(), c.heldAfter);
    EXPECT_EQ(gate.Banks(), c.heldAfter);
    EXPECT_EQ(alerts.OpenDialogs().size(), c.paid ? 0U : 1U);
  }
}

TEST_F(BanksGateTest, TheNotEnoughAlertLeadsToTheShopWithWhatWasAsked) {
  banks.SetCount(4);
  ASSERT_FALSE(gate.RemoveBanks(32));
  const auto open = alerts.OpenDialogs();
  ASSERT_EQ(open.size(), 1U);
  EXPECT_EQ(open.back()->Title(), "Are you sure?");
  EXPECT_EQ(open.back()->Text(), "Not enough Banks.");
  EXPECT_EQ(open.back()->BtnText(), "To the shop");
  EXPECT_TRUE(open.back()->AllowClose());
  EXPECT_TRUE(shops.empty()) << "the shop opens only from the alert's button";

  open.back()->PressBtn();
  ASSERT_EQ(shops.size(), 1U);
  EXPECT_EQ(shops[0].source, "popup");
  // The shop is given the full price of 32, not the 28 that are missing with 4 held.
  EXPECT_EQ(shops[0].needBanks, 32);
  EXPECT_EQ(banks.Count(), 4);
}

}  // namespace
}  // namespace quorvale::shell
