// The texts of a row model's rows, as a list window reads them one by one:
//   RowTexts(g_watchListRows.count, WatchListRowText)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "symbols/watch_rows.h"

template <class Text>
std::vector<std::string> RowTexts(std::uint16_t count, Text text) {
    std::vector<std::string> rows;
    char buffer[kWatchLineBytes];
    for (std::uint16_t i = 0; i < count; ++i) {
        text(buffer, sizeof buffer, i);
        rows.push_back(buffer);
    }
    return rows;
}
