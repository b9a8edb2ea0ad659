// quorvale-tool path | line | stretch | waypoints: the map's searches and walks from a shell, over an obstacle list
// or a stored "roads" record (the text of the preference store's "roads" key), printed as [[x,y],...].
#include "tools/path_command.h"

#include <charconv>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "hexmap/cell_set.h"
#include "hexmap/hex_helper.h"
#include "hexmap/road.h"

namespace quorvale::tool {

namespace {

using hexmap::Cell;
using hexmap::HexHelper;

// Far enough for any map, near enough that stepping to a neighbour can never overflow.
constexpr int COORDINATE_LIMIT = 1 << 28;

std::string Usage(std::string_view usage) {
  return "usage: " + std::string(usage);
}

// Returns 2 so that a caller can report and leave in one statement. Split and ParsePlainCells drop
// that result and return nullopt, and their callers then return 2 without printing again, which
// keeps a failure to one line.
int Fail(std::string_view command, std::string_view message) {
  std::cerr << "quorvale-tool " << command << ": " << message << "\n";
  return 2;
}

// from_chars takes a leading minus but no plus sign or space, and stops at the first character it
// can't use. Comparing ptr with end therefore refuses 12a, and empty text fails through error.
// Values beyond COORDINATE_LIMIT in either direction are refused as well.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || ptr != end || value < -COORDINATE_LIMIT || value > COORDINATE_LIMIT) {
    return std::nullopt;
  }
  return value;
}

// "X,Y" with optional spaces around the numbers.
std::optional<Cell> ParseCell(std::string_view text) {
  auto trim = [](std::string_view part) {
    while (!part.empty() && part.front() == ' ') {
      part.remove_prefix(1);
    }
    while (!part.empty() && part.back() == ' ') {
      part.remove_suffix(1);
    }
    return part;
  };
  // Only the first comma splits, so 1,2,3 gives the parts 1 and 2,3, and the second is refused
  // because ParseInt stops at its comma.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    return std::nullopt;
  }
  const auto x = ParseInt(trim(text.substr(0, comma)));
  const auto y = ParseInt(trim(text.substr(comma + 1)));
  if (!x || !y) {
    return std::nullopt;
  }
  return Cell{*x, *y, 0};
}

// "x,y;x,y;..."; empty parts (a trailing ';') are allowed.
std::optional<hexmap::CellSet> ParseCells(std::string_view text) {
  hexmap::CellSet cells;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    // Without another ';' end is npos, and substr then takes the whole rest, so the last part
    // needs no separator. From 1,2;;3,4; the loop inserts 1,2 and 3,4 and skips the empty part
    // between them.
    const std::string_view part = text.substr(0, end);
    if (!part.empty()) {
      const auto cell = ParseCell(part);
      if (!cell) {
        return std::nullopt;
      }
      cells.Insert(*cell);
    }
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
  return cells;
}

// Fills error only when it returns nullopt. The log level it sets is not put back afterwards.
std::optional<hexmap::RoadTable> ReadRoads(const std::string& path, std::string& error) {
  // The reader's own warnings would make a second line on stderr; the tool reports a refused file itself.
  log::SetLevel(log::Level::Error);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto table = hexmap::RoadTableFromJson(text);
  if (!table) {
    error = path + " is not a stored roads record";
  }
  return table;
}

// An empty result prints as [], so the output is JSON in that case too. Only x and y are written.
void Print(const std::vector<Cell>& cells) {
  std::string out = "[";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) {
      out += ",";
    }
    out += "[" + std::to_string(cells[i].x) + "," + std::to_string(cells[i].y) + "]";
  }
  out += "]\n";
  std::cout << out;
}

// The options a command accepts and its plain arguments, in order.
struct Arguments {
  std::optional<std::string> obstacles;
  std::optional<std::string> roads;
  std::vector<std::string_view> plain;
};

// Sorts the arguments into options and plain ones in a single pass, so options may stand before,
// between or after the cells. A repeated option keeps its last value. The plain views point into
// argv and own no text.
std::optional<Arguments> Split(int argc, char** argv, bool allowObstacles, std::string_view command) {
  Arguments args;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // --roads is recognised for every command here, so one that has no use for it, such as line,
    // must refuse it itself. Where --obstacles isn't allowed, it falls through to the unknown
    // option error.
    const bool takesValue = arg == "--roads" || (allowObstacles && arg == "--obstacles");
    if (takesValue) {
      // The next argument is taken as the value whatever it looks like, even another option.
      if (i + 1 >= argc) {
        Fail(command, std::string(arg) + " needs a value");
        return std::nullopt;
      }
      (arg == "--roads" ? args.roads : args.obstacles) = argv[++i];
      continue;
    }
    // A leading '-' followed by a digit is a negative coordinate, not an option.
    if (arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9')) {
      Fail(command, "unknown option " + std::string(arg));
      return std::nullopt;
    }
    args.plain.push_back(arg);
  }
  return args;
}

std::optional<std::vector<Cell>> ParsePlainCells(const Arguments& args, std::string_view command) {
  std::vector<Cell> cells;
  for (std::string_view text : args.plain) {
    const auto cell = ParseCell(text);
    if (!cell) {
      Fail(command, "not a cell X,Y: " + std::string(text));
      return std::nullopt;
    }
    cells.push_back(*cell);
  }
  return cells;
}

}  // namespace

// Checks run from cheap to costly: options, number of cells, option conflict, cell syntax, and
// only then the roads file or the obstacle list. The first one that fails decides the message, and
// nothing is printed to standard output until a search has returned.
int RunPath(int argc, char** argv) {
  const auto args = Split(argc, argv, true, "path");
  if (!args) {
    return 2;
  }
  if (args->plain.size() != 2) {
    return Fail("path", Usage(PATH_USAGE));
  }
  if (args->obstacles && args->roads) {
    return Fail("path", "--obstacles and --roads do not go together");
  }
  const auto cells = ParsePlainCells(*args, "path");
  if (!cells) {
    return 2;
  }
  const Cell start = (*cells)[0];
  const Cell target = (*cells)[1];
  if (args->roads) {
    std::string error;
    const auto table = ReadRoads(*args->roads, error);
    if (!table) {
      return Fail("path", error);
    }
    Print(HexHelper::RoadPathFinding(start, target, *table));
    return 0;
  }
  if (args->obstacles) {
    const auto obstacles = ParseCells(*args->obstacles);
    if (!obstacles) {
      return Fail("path", "--obstacles wants \"x,y;x,y;...\"");
    }
    Print(HexHelper::PathFinding(start, target, *obstacles));
    return 0;
  }
  Print(HexHelper::PathFinding(start, target));
  return 0;
}

int RunLine(int argc, char** argv) {
  const auto args = Split(argc, argv, false, "line");
  if (!args) {
    return 2;
  }
  if (args->plain.size() != 2 || args->roads) {
    return Fail("line", Usage(LINE_USAGE));
  }
  const auto cells = ParsePlainCells(*args, "line");
  if (!cells) {
    return 2;
  }
  Print(HexHelper::GetFullLine((*cells)[0], (*cells)[1]));
  return 0;
}

int RunStretch(int argc, char** argv) {
  const auto args = Split(argc, argv, false, "stretch");
  if (!args) {
    return 2;
  }
  if (args->plain.size() != 1 || !args->roads) {
    return Fail("stretch", Usage(STRETCH_USAGE));
  }
  // The cell is parsed before the file is opened, so a mistyped cell is reported first.
  const auto cells = ParsePlainCells(*args, "stretch");
  if (!cells) {
    return 2;
  }
  std::string error;
  const auto table = ReadRoads(*args->roads, error);
  if (!table) {
    return Fail("stretch", error);
  }
  const Cell cell = (*cells)[0];
  // The same cell is passed as both ends, which asks for the stretch around that one cell.
  Print(HexHelper::FindRoadStartEnd(cell, cell, *table));
  return 0;
}

int RunWaypoints(int argc, char** argv) {
  const auto args = Split(argc, argv, false, "waypoints");
  if (!args) {
    return 2;
  }
  if (!args->roads) {
    return Fail("waypoints", Usage(WAYPOINTS_USAGE));
  }
  const auto cells = ParsePlainCells(*args, "waypoints");
  if (!cells) {
    return 2;
  }
  std::string error;
  const auto table = ReadRoads(*args->roads, error);
  if (!table) {
    return Fail("waypoints", error);
  }
  Print(HexHelper::RemoveStraightRoad(*cells, *table));
  return 0;
}

}  // namespace quorvale::tool
