#include "base/base64.h"

#include <string>

#include <gtest/gtest.h>

#include "base/random.h"

namespace quorvale {
namespace {

TEST(Base64Test, EncodesTheRfc4648Vectors) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  for (const Case& c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                        Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
    EXPECT_EQ(base64::Encode(c.plain), c.encoded);
    EXPECT_EQ(base64::Decode(c.encoded), c.plain);
  }
  // Both high-alphabet characters and every byte value.
  EXPECT_EQ(base64::Encode("\xFB\xFF\xBF"), "+/+/");
  std::string all;
  for (int i = 0; i < 256; ++i) {
    all.push_back(static_cast<char>(i));
  }
  EXPECT_EQ(base64::Decode(base64::Encode(all)), all);
}

TEST(Base64Test, RoundTripsRandomBytesOfEveryLengthRemainder) {
  Random random(11);
  for (int length = 0; length < 64; ++length) {
    std::string bytes;
    for (int i = 0; i < length; ++i) {
      bytes.push_back(static_cast<char>(random.Below(256)));
    }
    const std::string encoded = base64::Encode(bytes);
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(base64::Decode(encoded), bytes) << length;
  }
}

TEST(Base64Test, AcceptsMissingPaddingButNothingElseOff) {
  EXPECT_EQ(base64::Decode("Zg"), "f");
  EXPECT_EQ(base64::Decode("Zm8"), "fo");
  EXPECT_EQ(base64::Decode("Zm9vYg"), "foob");

  for (const char* bad : {
           "Z",         // no byte string encodes to one character
           "Zm9vY",     // nor to 4k+1
           "Zg=",       // partial padding
           "Zg===",     // too much
           "Zm9v====",  //
           "====",      //
           "Z===",      //
           "Zg==Zg==",  // padding inside
           "Zm=v",      //
           "Zm9v\n",    // line break
           "Zm 9v",     // space
           "Zm9v-_",    // the URL-safe alphabet is a different encoding
           "Zh==",      // unused bits set: not what any byte string encodes to
           "Zm9=",      //
           "Zh",        //
       }) {
    EXPECT_FALSE(base64::Decode(bad).has_value()) << bad;
  }
  EXPECT_FALSE(base64::Decode(std::string("Zm\0v", 4)).has_value());
  EXPECT_FALSE(base64::Decode("Zm9v\xC3\xA9").has_value());
}

}  // namespace
}  // namespace quorvale
