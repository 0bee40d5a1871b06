#include "execution/range_run.h"

#include <array>
#include <cstring>

#include "codec/codec.h"
#include "engine/error_words.h"
#include "execution/breakpoints.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/target_memory.h"

namespace {

// A longer line is stepped as before; so is one with more places to stop at
// than the board's break table surely has room for beside the user's breaks.
constexpr uint32_t kMaxRangeBytes = 512;
constexpr std::size_t kMaxStops = 8;

struct RangeStops {
    std::array<uint32_t, kMaxStops> address{};
    std::size_t count = 0;

    // False when there is no room left.
    bool Add(uint32_t at) {
        for (std::size_t i = 0; i < count; ++i)
            if (address[i] == at) return true;
        if (count == kMaxStops) return false;
        address[count++] = at;
        return true;
    }
};

bool Named(const DisInstruction& in, const char* mnemonic) { return std::strcmp(in.mnemonic, mnemonic) == 0; }

// The addresses at which the instruction can go on, when the code alone
// tells them; false when only its execution decides (or it leaves the
// program's flow for the monitor or a handler).
bool KnownSuccessors(const DisInstruction& in, uint32_t at, std::array<uint32_t, 2>& next, int& n) {
    const uint32_t behind = at + 2u * in.halfwords();
    const uint32_t target = static_cast<uint32_t>(in.value[0]);
    switch (in.flow) {
        case FlowKind::kOther:
            if (Named(in, "SWITCH") || Named(in, "DBRET") || Named(in, "DBTRAP") || Named(in, "HALT")) return false;
            next = {behind, behind};
            n = 1;
            return true;
        case FlowKind::kConditionalBranch:
            next = {target, behind};
            n = 2;
            return true;
        case FlowKind::kBranch:
            next = {target, target};
            n = 1;
            return true;
        case FlowKind::kJumpAndLink:
            // A call goes where the line step's own rules take it; "jarl .+4, lp"
            // only falls through.
            if (in.value[1] != 0 && target != behind) return false;
            next = {target, target};
            n = 1;
            return true;
        default: return false;
    }
}

// Walks the code reachable from pc inside [start, end) along the successors
// the code tells; every way out of it passes one of the stops. False when
// the instruction at pc is itself a stop, or the stops do not fit.
bool FindStops(uint32_t start, uint32_t end, uint32_t pc, RangeStops& stops) {
    std::array<bool, kMaxRangeBytes / 2> seen{};
    std::array<uint32_t, kMaxRangeBytes / 2> work{};
    std::size_t pending = 0;
    work[pending++] = pc;
    seen[(pc - start) / 2] = true;
    while (pending > 0) {
        const uint32_t at = work[--pending];
        // Through the read cache, which the stop's report has mostly filled
        // with this function's code already.
        uint16_t half[4];
        for (uint32_t i = 0; i < 4; ++i) half[i] = TgtReadHalf(at + 2 * i);
        if (g_engineError) return false;
        DisInstruction in;
        std::array<uint32_t, 2> next{};
        int n = 0;
        if (!DisDecode(half, at, in) || !KnownSuccessors(in, at, next, n)) {
            if (at == pc || !stops.Add(at)) return false;
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const uint32_t to = next[static_cast<std::size_t>(i)];
            // An odd target raises an exception, which the step shows as before.
            if (to & 1) return false;
            if (to < start || to >= end) {
                if (!stops.Add(to)) return false;
                continue;
            }
            bool& visited = seen[(to - start) / 2];
            if (visited) continue;
            visited = true;
            work[pending++] = to;
        }
    }
    return true;
}

}  // namespace

bool RunThroughRange(uint32_t start, uint32_t end, int& stopped) {
    const uint32_t pc = g_registers.display[kRegPcCell] & ~1u;
    if (end <= start || end - start > kMaxRangeBytes || pc < start || pc >= end) return false;
    RangeStops stops;
    if (!FindStops(start, end, pc, stops)) return false;
    // A board break of its own where no enabled break point is; no record,
    // so a stop there names no break point.
    std::array<bool, kMaxStops> own{};
    std::size_t set = 0;
    for (; set < stops.count; ++set) {
        own[set] = !BrkEnabledAt(stops.address[set]);
        if (!own[set]) continue;
        BrkSetOnBoard(stops.address[set]);
        if (g_engineError) break;
    }
    const bool armed = set == stops.count;
    if (armed) RunGo(kModeWithinStep);
    const int16_t error = g_engineError;
    for (std::size_t i = 0; i < set; ++i)
        if (own[i]) BrkRemoveFromBoard(stops.address[i]);
    g_engineError = error;
    if (!armed) {
        // The table had no room after all: step as before.
        g_engineError = 0;
        return false;
    }
    stopped = g_engineError ? 1 : RunCheckStop();
    return true;
}
