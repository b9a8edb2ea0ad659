#include "app/app_options.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvale::app {
namespace {

std::optional<AppOptions> Parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "quorvale");
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  return ParseAppOptions(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(AppOptionsTest, ReadsEveryFlag) {
  std::string error;
  auto options =
      Parse({"--headless", "--profile", "/tmp/p", "--data", "/tmp/d", "--frames", "600", "--fixed-dt", "0.05",
             "--server", "https://saves.example.test:8443/", "--choose", "new", "--events", "/tmp/e.jsonl"},
            error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_TRUE(options->headless);
  EXPECT_EQ(options->profile, "/tmp/p");
  EXPECT_EQ(options->data, std::filesystem::path("/tmp/d"));
  EXPECT_EQ(options->frames, 600U);
  EXPECT_FLOAT_EQ(options->fixedDt.value_or(0), 0.05F);
  EXPECT_EQ(options->server, "https://saves.example.test:8443") << "a trailing slash would double in request paths";
  EXPECT_EQ(options->choose, AppOptions::Choice::New);
  EXPECT_EQ(options->events, std::filesystem::path("/tmp/e.jsonl")) << "a headless run reports too";
}

TEST(AppOptionsTest, ReadsTheWindowsScreenshotAndScript) {
  std::string error;
  auto options = Parse({"--screenshot", "/tmp/shot.png", "--script", "/tmp/input.txt", "--frames", "30"}, error);
  ASSERT_TRUE(options.has_value()) << error;
  EXPECT_EQ(options->screenshot, std::filesystem::path("/tmp/shot.png"));
  EXPECT_EQ(options->script, std::filesystem::path("/tmp/input.txt"));
  EXPECT_FALSE(options->headless);
}

TEST(AppOptionsTest, RefusesBadValuesWithAReason) {
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", "0"},
      {"--frames", "ten"},
      {"--frames"},
      {"--fixed-dt", "-1"},
      {"--fixed-dt", "nan"},
      {"--fixed-dt", "11"},
      {"--server", "ftp://host"},
      {"--server", "http://"},
      {"--server", "https://user:secret@host"},
      {"--choose", "maybe"},
      {"--fullscreen"},
      {"--screenshot"},
      {"--script"},
      {"--events"},
      {"--headless", "--screenshot", "shot.png"},
      {"--script", "s.txt", "--headless"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(Parse(args, error).has_value()) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(AppOptionsTest, ServerAddressesNeedAHostAndNoCredentials) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {{"http://127.0.0.1:8080", true},
                        {"https://saves.example.test/api", true},
                        {"http://", false},
                        {"http:///path", false},
                        {"https://a@b", false},
                        {"https://host/p@th", true},
                        {"HTTP://host", false},
                        {"http://host name", false},
                        {"file:///etc/passwd", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsServerAddress(c.url), c.ok) << c.url;
  }
}

}  // namespace
}  // namespace quorvale::app
