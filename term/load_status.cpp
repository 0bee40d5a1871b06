#include "term/load_status.h"

#include <cstdio>

#include "engine/messages.h"
#include "loader/load_progress.h"

namespace {

void ShowPercent(std::uint16_t percent) {
    std::snprintf(g_messageBuffer.data(), g_messageBuffer.size(), "Load %u%%", percent);
    EngPostMessage(0, 2);
}

}  // namespace

void TermInstallLoadProgress() {
    g_loadProgressHooks.begin = [](const char*) { ShowPercent(0); };
    g_loadProgressHooks.step = ShowPercent;
    g_loadProgressHooks.end = [](int) {};
}
