// The stored "roads" record comes back from the preference store and the server. Whatever it holds must read
// without crashing, never into more roads than the text could describe, and what was read must survive its own round
// trip unchanged, order included.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hexmap/hex_helper.h"
#include "hexmap/road.h"
#include "roads/road_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = quorvale::hexmap::RoadTableFromJson(text);
  if (!table) {
    return 0;
  }
  if (table->Size() > text.size()) {
    std::abort();
  }
  const std::string written = quorvale::hexmap::RoadTableToJson(*table);
  const auto again = quorvale::hexmap::RoadTableFromJson(written);
  if (!again || !(*again == *table) || quorvale::hexmap::RoadTableToJson(*again) != written) {
    std::abort();
  }
  // The road controller saves through its own streaming writer; the store must get the very text checked above.
  if (quorvale::roads::RoadRecordText(*table) != written) {
    std::abort();
  }
  // The walks over a table read from outside must end too, whatever its links look like.
  if (!table->Empty()) {
    const quorvale::hexmap::Cell first = table->begin()->first;
    (void)quorvale::hexmap::HexHelper::FindRoadStartEnd(first, first, *table);
  }
  return 0;
}
