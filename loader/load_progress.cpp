#include "loader/load_progress.h"

#include <algorithm>

#include "engine/console.h"
#include "engine/key_wait.h"
#include "engine/keys.h"
#include "engine/window_side.h"

std::uint16_t g_ldProgressMode = 0;

namespace {

// Written by GuiProgressBegin, LdProgressSetTotal, LdProgressAdvance, GuiProgressStep and LdProgressCancel.
std::uint64_t g_total = 0;
std::uint64_t g_done = 0;
std::uint16_t g_shownPercent = 0xFFFF;
bool g_cancelled = false;

}  // namespace

void GuiProgressBegin(const char* text) {
    g_total = g_done = 0;
    g_shownPercent = 0xFFFF;
    g_cancelled = false;
    if (g_windowSide.loadBegin) g_windowSide.loadBegin(text);
}

void GuiProgressStep(std::uint16_t percent) {
    if (percent == g_shownPercent) return;
    g_shownPercent = percent;
    if (g_windowSide.loadStep) g_windowSide.loadStep(percent);
}

void GuiProgressEnd(int error) {
    if (g_windowSide.loadEnd) g_windowSide.loadEnd(error);
}

void LdProgressSetTotal(std::uint64_t total) {
    g_total = total;
    g_done = 0;
}

void LdProgressAdvance(std::uint64_t bytes) {
    g_done += bytes;
    if (g_total != 0) GuiProgressStep(static_cast<std::uint16_t>(std::min<std::uint64_t>(g_done * 100 / g_total, 100)));
    // The key poll yields at most every 100 ms, so the face stays live. Only
    // ESC or Ctrl-C is taken: a key typed for the next command waits for it.
    if (IsStopKey(ConPeekKey())) {
        ConPollKey();
        g_cancelled = true;
    }
}

bool LdProgressCancelled() { return g_cancelled; }

void LdProgressCancel() { g_cancelled = true; }
