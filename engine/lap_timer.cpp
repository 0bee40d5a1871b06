#include "engine/lap_timer.h"

#include <chrono>
#include <ctime>
#include <optional>

#include "engine/format.h"
#include "engine/scanners.h"

namespace {

// The lap runs on a monotonic clock, so it never goes negative when the time
// of day passes midnight or is set back.
std::optional<std::chrono::steady_clock::time_point> g_lapReference;

}  // namespace

void EngPrintTime(bool reset) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    ConPrintf("\n%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec, millis);
    const auto tick = std::chrono::steady_clock::now();
    if (reset || !g_lapReference) g_lapReference = tick;
    const auto lap = std::chrono::duration_cast<std::chrono::milliseconds>(tick - *g_lapReference).count();
    ConPrintf("  (LapTime= %d.%03d sec)", lap / 1000, lap % 1000);
}

void EngCmdTime() {
    ConSkipBlanks();
    EngPrintTime(ConMatchKeyword("CLR") == 0);
}
