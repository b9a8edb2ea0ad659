/*
 * Presses the link handlers of OpenUrl and reads back what reached a fake device, an event list
 * and the log. The fixture fills in the link settings, the device and the player identity; a test
 * changes these first, builds the object under test with Make, and then calls handlers. The
 * support mail gets the closest look, because its address is assembled from encoded values and a
 * random code.
 */
#include "common/open_url.h"

#include <regex>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/log.h"
#include "platform/testing/fake_device.h"

namespace quorvale::common {
namespace {

class OpenUrlTest : public ::testing::Test {
 protected:
  OpenUrlTest() {
    settings.discord = "https://discord.gg/quorvale";
    settings.vk = "https://vk.com/quorvale";
    settings.facebook = "https://facebook.com/quorvale";
    settings.supportEmail = "help@quorvale.example";
    settings.aboutUs = "https://quorvale.example/about";
    settings.privacy = "https://quorvale.example/privacy";
  }

  // The callbacks capture the fixture: the first reads identity at the moment it is called, the
  // second appends to events. The returned object must therefore not outlive the test.
  OpenUrl Make() {
    return OpenUrl(
        device, settings, [this] { return identity; }, [this](std::string_view event) { events.emplace_back(event); });
  }

  platform::testing::FakeDevice device;
  LinkSettings settings;
  std::string identity = "player-1";
  std::vector<std::string> events;
};

TEST_F(OpenUrlTest, EachHandlerOpensItsLinkAndReportsItsEvent) {
  OpenUrl links = Make();
  links.Discord();
  links.VK();
  links.FB();
  links.AboutUs();
  links.Privacy();
  EXPECT_THAT(device.openedUrls, ::testing::ElementsAre(settings.discord, settings.vk, settings.facebook,
                                                        settings.aboutUs, settings.privacy));
  // Five links were opened but only three events arrive, since the about and privacy pages report
  // none.
  EXPECT_THAT(events, ::testing::ElementsAre("SettingsDiscord", "SettingsVk", "SettingsFacebook"));

  links.MailTo();
  ASSERT_EQ(device.openedUrls.size(), 6u);
  // Searching backwards from position 0 can match at the start only, which makes this a prefix
  // check.
  EXPECT_EQ(device.openedUrls.back().rfind("mailto:help@quorvale.example?", 0), 0u);
  EXPECT_EQ(events.back(), "SettingsSupport");
}

TEST_F(OpenUrlTest, MailAddressHasTheFixedFormWithEncodedValues) {
  identity = "id with space&x=1";
  device.info.model = "x86_64";
  device.info.name = "Anna's PC";
  device.info.appVersion = "1.2.3+build/7";
  OpenUrl links = Make();
  links.MailTo();
  ASSERT_EQ(device.openedUrls.size(), 1u);
  // The subject code is eight characters of A to Z without O and 1 to 9. Lines in the body end in
  // an encoded CR LF, and the & and = inside the identity must be escaped, or they would start a
  // new field of the address.
  const std::regex form(
      "mailto:help@quorvale\\.example\\?subject=Quorvale%20Help%20[A-NP-Z1-9]{8}"
      "&body=Device%20ID:%20id%20with%20space%26x%3D1%0D%0ADevice:%20x86_64%20Anna%27s%20PC"
      "%0D%0AVersion:%201\\.2\\.3%2Bbuild%2F7%0D%0A");
  EXPECT_TRUE(std::regex_match(device.openedUrls[0], form)) << device.openedUrls[0];

  // Each mail gets its own subject code.
  EXPECT_NE(links.SupportMailAddress(), links.SupportMailAddress());
}

TEST_F(OpenUrlTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
  EXPECT_EQ(OpenUrl::PercentEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(OpenUrl::PercentEncode(" !#$%&'()*+,/:;=?@[]"),
            "%20%21%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D");
  // Encoding works byte by byte, so the two UTF-8 bytes of "é" give two escapes.
  EXPECT_EQ(OpenUrl::PercentEncode("\xC3\xA9\r\n"), "%C3%A9%0D%0A");
  // The explicit length keeps the zero byte, where a plain literal would end after "a".
  EXPECT_EQ(OpenUrl::PercentEncode(std::string("a\0b", 3)), "a%00b");
  // The second argument names extra characters to leave alone: @ stays while ? is still escaped.
  EXPECT_EQ(OpenUrl::PercentEncode("a@b?c", "@"), "a@b%3Fc");
}

TEST_F(OpenUrlTest, UnconfiguredLinksAreLoggedAndDoNothing) {
  settings = LinkSettings{};
  OpenUrl links = Make();
  log::Capture capture;
  links.Discord();
  links.VK();
  links.FB();
  links.MailTo();
  links.AboutUs();
  links.Privacy();
  EXPECT_TRUE(device.openedUrls.empty());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(capture.Contains("Discord link is not configured"));
  EXPECT_TRUE(capture.Contains("Support mail link is not configured"));
  EXPECT_TRUE(capture.Contains("Privacy policy link is not configured"));
}

TEST_F(OpenUrlTest, WorksWithoutAReporterAndLogsAFailedOpen) {
  device.openSucceeds = false;
  // With no identity callback the mail shows "-" as the device id, and with no reporter the
  // handlers still have to open their links.
  OpenUrl links(device, settings, nullptr);
  log::Capture capture;
  links.Discord();
  links.MailTo();
  // The fake device records an address even when opening it fails, so both attempts are counted.
  EXPECT_EQ(device.openedUrls.size(), 2u);
  EXPECT_TRUE(capture.Contains("could not open the Discord link"));
  EXPECT_NE(device.openedUrls[1].find("Device%20ID:%20-%0D%0A"), std::string::npos) << device.openedUrls[1];
}

}  // namespace
}  // namespace quorvale::common
