/*
 * Checks the JSON helpers in both directions. On the way in, text past the size or depth limit and
 * malformed text must give an empty optional, and the log must name the text by the label passed
 * to Parse. Typed getters likewise answer empty rather than convert. On the way out, Dump sets the
 * reference that the streaming Append functions are compared with, byte for byte.
 */
#include "base/json.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/log.h"

namespace quorvale::json {
namespace {

// Gives `depth` openers followed by as many closers, so Nested(2, '[', ']') is "[[]]".
std::string Nested(int depth, char open, char close) {
  return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonTest, RefusesTextNestedTooDeepBeforeParsing) {
  Limits limits;
  limits.maxDepth = 8;
  EXPECT_TRUE(Parse(Nested(8, '[', ']'), "eight", limits).has_value());

  // An empty result does not tell a refusal from a syntax error, so the log is captured before the
  // call and its text checked too.
  log::Capture capture;
  EXPECT_FALSE(Parse(Nested(9, '[', ']'), "nine", limits).has_value());
  EXPECT_TRUE(capture.Contains("nine refused: nested deeper than 8"));

  // The default limit keeps a hostile text far from the stack's end: a million levels are refused, not parsed.
  EXPECT_FALSE(Parse(Nested(1'000'000, '[', ']'), "hostile").has_value());
  EXPECT_FALSE(Parse("{\"a\":" + Nested(200'000, '[', ']') + "}", "hostile object").has_value());
}

TEST(JsonTest, BracketsInsideStringsDoNotCount) {
  Limits limits;
  limits.maxDepth = 2;
  // The real depth is 1. The escaped quote must not end the string early, and the double backslash
  // must not escape the closing quote.
  const std::string text = R"({"text":"[[[[{{{{\"]]]] \\"})";
  auto parsed = Parse(text, "strings", limits);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ((*parsed)["text"], "[[[[{{{{\"]]]] \\");
  // The outer array, [1, ...] and [2] make 3; the brackets after the escaped quote add nothing.
  EXPECT_EQ(NestingDepth(R"(["\"[[[", [1, [2]]])", 100), 3);
}

TEST(JsonTest, RefusesOversizedAndMalformedText) {
  Limits limits;
  limits.maxBytes = 16;
  log::Capture capture;
  // Valid JSON of 21 bytes, so only the 16-byte limit can turn it down.
  EXPECT_FALSE(Parse(R"({"name":"a long one"})", "big", limits).has_value());
  EXPECT_TRUE(capture.Contains("big refused"));
  for (const char* text : {"", "{", "[1,]", "{\"a\":}", "nul", "\"unterminated", "[1] trailing"}) {
    EXPECT_FALSE(Parse(text, "bad").has_value()) << text;
  }
  EXPECT_TRUE(capture.Contains("JSON bad is malformed"));
}

TEST(JsonTest, TypedReadsNeedTheRightTypeAndRange) {
  auto object = Parse(R"({"i":7,"big":4294967296,"neg":-5,"f":1.5,"s":"x","b":true,"n":null})", "typed");
  ASSERT_TRUE(object.has_value());
  EXPECT_EQ(GetInt(*object, "i"), 7);
  EXPECT_EQ(GetInt(*object, "neg"), -5);
  // This is 2^32, which a plain cast to 32 bits would turn into 0.
  EXPECT_FALSE(GetInt(*object, "big").has_value()) << "out of the 32-bit range";
  EXPECT_FALSE(GetInt(*object, "f").has_value());
  EXPECT_FALSE(GetInt(*object, "s").has_value());
  EXPECT_FALSE(GetInt(*object, "missing").has_value());
  EXPECT_EQ(GetNumber(*object, "f"), 1.5);
  EXPECT_EQ(GetString(*object, "s"), "x");
  EXPECT_FALSE(GetString(*object, "n").has_value());
  EXPECT_EQ(GetBool(*object, "b"), true);
  EXPECT_FALSE(GetInt(Json::array(), "i").has_value()) << "a non-object has no members";
}

TEST(JsonTest, DumpReplacesInvalidUtf8InsteadOfThrowing) {
  Json value = std::string("ok\xff");
  EXPECT_NO_THROW({ EXPECT_FALSE(Dump(value).empty()); });
  Json ordered = Json::object();
  // Added in reverse alphabetical order, so that an object sorting its keys would fail.
  ordered["z"] = 1;
  ordered["a"] = 2;
  EXPECT_EQ(Dump(ordered), R"({"z":1,"a":2})") << "members keep their insertion order";
}

}  // namespace
}  // namespace quorvale::json

namespace quorvale::json {
namespace {

// The streaming pieces must give Dump's bytes for every value, including those Dump writes in unusual forms.
TEST(JsonAppendTest, PiecesAreDumpsTextForEveryValue) {
  for (const float value : {0.0F, -0.0F, 1.0F, 0.1F, 2.5F, -3.75F, 1e-7F, 123456.78F, 3.4e38F, 1.17549435e-38F}) {
    std::string out;
    AppendFloat(out, value);
    EXPECT_EQ(out, Dump(Json(value))) << value;
  }
  // JSON has no NaN or infinity, and the library writes null for them; 5e-324 is the smallest
  // positive double.
  for (const double value : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e300, 5e-324}) {
    std::string out;
    AppendFloat(out, value);
    EXPECT_EQ(out, Dump(Json(value))) << value;
  }
  // INT64_MIN has no positive counterpart, so negating it before writing the digits would
  // overflow.
  for (const int64_t value : {int64_t{0}, int64_t{-1}, int64_t{INT32_MIN}, int64_t{INT32_MAX}, INT64_MIN}) {
    std::string out;
    AppendInt(out, value);
    EXPECT_EQ(out, Dump(Json(value))) << value;
  }
  // The last text stops two bytes into a three-byte sequence, so the error shows only at its end.
  for (const std::string& value :
       {std::string(""), std::string("Stone"), std::string("say \"hi\""), std::string("back\\slash"),
        std::string("tab\tnew\nline"), std::string(1, '\x01'), std::string("\x7f"), std::string("Камень"),
        std::string("bad \xff\xfe utf8"), std::string("cut \xe2\x82")}) {
    std::string out;
    AppendString(out, value);
    EXPECT_EQ(out, Dump(Json(value))) << value;
  }
  std::string out = "[";
  AppendBool(out, true);
  out += ',';
  AppendBool(out, false);
  out += ']';
  EXPECT_EQ(out, Dump(Json::array({true, false})));
}

}  // namespace
}  // namespace quorvale::json
