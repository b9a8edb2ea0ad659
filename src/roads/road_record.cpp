/*
 * Writes a road table as compact JSON, an array of Key/Value objects appended to one string in the
 * table's enumeration order; an empty table gives "[]".
 */
#include "roads/road_record.h"

#include <charconv>
#include <string_view>

namespace quorvale::roads {

namespace {

void AppendInt(std::string& out, int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion has room and its
  // error code is not checked.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendCell(std::string& out, hexmap::Cell cell) {
  out += "{\"x\":";
  AppendInt(out, cell.x);
  out += ",\"y\":";
  AppendInt(out, cell.y);
  out += ",\"z\":";
  AppendInt(out, cell.z);
  out += '}';
}

std::string_view Flag(bool value) {
  return value ? "true" : "false";
}

}  // namespace

std::string RoadRecordText(const hexmap::RoadTable& table) {
  std::string out;
  // About 130 bytes per cell with two links; one allocation for most networks.
  out.reserve(16 + table.Size() * 136);
  out += '[';
  bool first = true;
  for (const auto& [cell, road] : table) {
    // The comma goes before each element except the first, which leaves none trailing; the links
    // below follow the same rule by index.
    if (!first) {
      out += ',';
    }
    first = false;
    out += "{\"Key\":";
    AppendCell(out, cell);
    out += ",\"Value\":{\"Neighbors\":[";
    for (std::size_t i = 0; i < road.Neighbors.size(); ++i) {
      if (i > 0) {
        out += ',';
      }
      AppendCell(out, road.Neighbors[i]);
    }
    out += "],\"Level\":";
    AppendInt(out, road.Level);
    out += ",\"Tie\":";
    out += Flag(road.Tie);
    out += ",\"Lamp\":";
    out += Flag(road.Lamp);
    out += "}}";
  }
  out += ']';
  return out;
}

}  // namespace quorvale::roads
