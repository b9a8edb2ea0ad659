// quorvale-tool road-price: what a path costs, computed by the game's own price rules over a stored "roads" record.
#include "tools/road_price_command.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/log.h"
#include "economy/resource_manager.h"
#include "hexmap/road.h"
#include "platform/fs/folder_data_files.h"
#include "platform/runtime/frame_scheduler.h"
#include "platform/runtime/headless_tile_map.h"
#include "roads/road_controller.h"
#include "roads/road_price.h"
#include "tools/record_store.h"

namespace quorvale::tool {

namespace {

// Far enough for any map, near enough that stepping to a neighbour can never overflow.
constexpr int COORDINATE_LIMIT = 1 << 28;

// The default code 2 stands for a wrong call; RunRoadPrice passes on the code LoadRoadsRecord
// chose when the record or the data can't be loaded.
int Fail(std::string_view message, int code = 2) {
  std::cerr << "quorvale-tool road-price: " << message << "\n";
  return code;
}

int FailUsage() {
  return Fail("usage: " + std::string(ROAD_PRICE_USAGE));
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// The whole text must be one number between -limit and limit once the spaces around it are gone,
// so 1 2 and 7x are refused.
std::optional<int> ParseInt(std::string_view text, int limit) {
  text = Trim(text);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || ptr != end || value < -limit || value > limit) {
    return std::nullopt;
  }
  return value;
}

std::optional<hexmap::Cell> ParseCell(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    return std::nullopt;
  }
  const auto x = ParseInt(text.substr(0, comma), COORDINATE_LIMIT);
  const auto y = ParseInt(text.substr(comma + 1), COORDINATE_LIMIT);
  if (!x || !y) {
    return std::nullopt;
  }
  return hexmap::Cell{*x, *y, 0};
}

// "Name=N;Name=N"; empty parts are allowed, a name given twice keeps the last count.
std::optional<std::map<std::string, int32_t, std::less<>>> ParseStock(std::string_view text) {
  std::map<std::string, int32_t, std::less<>> stock;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view part = Trim(text.substr(0, end));
    if (!part.empty()) {
      const std::size_t equals = part.find('=');
      // A part needs a name before its '=', so =5 is refused, and so is a part with no '=' at all.
      // An empty count, as in Name=, fails in ParseInt just below.
      if (equals == std::string_view::npos || Trim(part.substr(0, equals)).empty()) {
        return std::nullopt;
      }
      // The cap of 1,000,000,000 fits int32_t, and negative counts need their own test because
      // ParseInt's range is symmetric.
      const auto count = ParseInt(part.substr(equals + 1), 1'000'000'000);
      if (!count || *count < 0) {
        return std::nullopt;
      }
      stock[std::string(Trim(part.substr(0, equals)))] = *count;
    }
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return stock;
}

}  // namespace

// Reads the options and the path, loads the record, then prices the cells in the order they were
// given and prints one JSON array with an entry for each priced item. The stock only feeds the
// comparison in the output and the lookup handed to PricePath.
int RunRoadPrice(int argc, char** argv) {
  std::optional<std::string> roadsFile;
  std::optional<std::string> dataFolder;
  std::map<std::string, int32_t, std::less<>> stock;
  bool upgrade = false;
  std::vector<hexmap::Cell> path;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option with no value after it fails these tests and reaches ParseCell, which refuses it
    // for want of a comma, so the call ends in the usage message. A cell such as -3,4 matches no
    // option name and is read as a cell.
    if ((arg == "--roads" || arg == "--data") && i + 1 < argc) {
      (arg == "--roads" ? roadsFile : dataFolder) = argv[++i];
    } else if (arg == "--stock" && i + 1 < argc) {
      auto parsed = ParseStock(argv[++i]);
      if (!parsed) {
        return Fail("--stock wants \"Name=N;Name=N\" with counts of 0 or more");
      }
      // A second --stock replaces the whole earlier list rather than adding to it.
      stock = std::move(*parsed);
    } else if (arg == "--upgrade") {
      upgrade = true;
    } else if (const auto cell = ParseCell(arg)) {
      path.push_back(*cell);
    } else {
      return FailUsage();
    }
  }
  if (!roadsFile || path.empty()) {
    return FailUsage();
  }
  // The game's controller reads the record, so a stored level 0 is priced as the level 1 it loads as.
  std::string failure;
  int exitCode = 2;
  auto loaded = LoadRoadsRecord(*roadsFile, dataFolder, failure, exitCode);
  if (!loaded) {
    return Fail(failure, exitCode);
  }
  roads::RoadController& controller = *loaded->controller;

  // Nullopt means the resource wasn't named in --stock, which the output keeps apart from a stated
  // count of 0.
  const auto lookup = [&stock](std::string_view name) -> std::optional<int32_t> {
    const auto it = stock.find(name);
    return it == stock.end() ? std::nullopt : std::optional(it->second);
  };
  // The ordered type keeps the keys in the order they are set below, where plain json would sort
  // them.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& item : roads::PricePath(controller, path, upgrade, lookup)) {
    const auto held = lookup(item->Name());
    const int32_t count = item->Count();
    // With a count of 30 and a stock of 12, text is 30/12 and missing is 18. For a resource not in
    // --stock, stock is null, text is 30/0 and missing is 30.
    const int32_t have = held.value_or(0);
    nlohmann::ordered_json line;
    line["resource"] = item->Name();
    line["count"] = count;
    line["stock"] = held ? nlohmann::ordered_json(have) : nlohmann::ordered_json(nullptr);
    line["text"] = std::to_string(count) + "/" + std::to_string(have);
    line["missing"] = have < count ? count - have : 0;
    out.push_back(std::move(line));
  }
  std::cout << out.dump() << "\n";
  return 0;
}

}  // namespace quorvale::tool
