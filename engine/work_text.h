// The parameter text of an engine event a window posts (watch, view): the
// engine's work text buffer, bounded.
#pragma once

#include <algorithm>
#include <string_view>

#include "engine/request.h"

inline void EngPutWorkText(std::string_view text) {
    auto& work = g_engineShared.workText;
    const std::size_t n = std::min(text.size(), work.size() - 1);
    std::copy_n(text.begin(), n, work.begin());
    work[n] = 0;
}
