#pragma once

#include <string_view>

namespace quorvale::tool {

inline constexpr std::string_view ROAD_PRICE_USAGE =
    "road-price --roads FILE [--upgrade] [--stock \"Name=N;...\"] [--data DIR] X,Y X,Y ...";

// The price of that path over a stored "roads" record, against the given storage stock, as the road price panel
// lists it: a JSON array, one object per priced level {"resource":NAME,"count":N,"stock":N|null,"text":"N/N",
// "missing":N}; "stock" is null when the storage holds no such resource. Wrong arguments or an unreadable record: one
// line on stderr, exit 2; unreadable content: exit 1.
int RunRoadPrice(int argc, char** argv);

}  // namespace quorvale::tool
