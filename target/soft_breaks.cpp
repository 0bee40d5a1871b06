#include "target/soft_breaks.h"

#include <algorithm>

#include "target/link_errors.h"
#include "target/link_state.h"
#include "target/monitor_protocol.h"

namespace {

bool SharedWithUserOrStep(uint32_t address) {
    return LvdFindBreak(address, kTrapUser, kFindKindAt) >= 0 || LvdFindBreak(address, kTrapStep, kFindKindAt) >= 0;
}

bool TrapTookBefore(uint32_t address) {
    for (uint32_t i = 0; i < std::min<uint32_t>(g_link.trapsTookCount, kTrapsTookSize); ++i)
        if (g_link.trapsTook[i] == address) return true;
    return false;
}

void NoteTrapTook(uint32_t address) {
    if (!TrapTookBefore(address)) g_link.trapsTook[g_link.trapsTookCount++ % kTrapsTookSize] = address;
}

// The halfword the line step's last stop put back at address, when no write went there since.
bool Restored(uint32_t address, uint16_t& half) {
    for (uint32_t i = 0; i < g_link.restoredCount; ++i) {
        if (g_link.restored[i].address != address) continue;
        half = g_link.restored[i].half;
        return true;
    }
    return false;
}

// Writes the trap at the entry's address, keeps the old halfword and checks
// that the trap took (code memory the monitor cannot write keeps its halfword).
// A line step's run takes the old halfword from the read cache or from what
// its last stop put back there when the link knows it, and trusts a trap
// where one took before: memory that took a trap does not turn into memory
// that cannot.
bool Arm(TrapEntry& entry) {
    uint16_t old = 0;
    if (g_link.lineStepRun && (LvdCachedHalf(entry.address, old) || Restored(entry.address, old)))
        LvdWriteAny(entry.address, kTrapInstruction, 2);
    else
        LvdInsertTrap(entry.address, kTrapInstruction, old);
    entry.saved = old;
    if (g_link.lineStepRun && TrapTookBefore(entry.address)) return true;
    g_link.cacheEnabled = 0;
    uint32_t now = 0;
    LvdReadAny(entry.address, now, 2);
    g_link.cacheEnabled = 1;
    if (g_link.lastError) return true;
    if (now != kTrapInstruction) return false;
    NoteTrapTook(entry.address);
    return true;
}

}  // namespace

void LvdClearBreakTable() { g_link.breaks = {}; }

int LvdFindBreak(uint32_t address, uint32_t kind, int mode) {
    for (int i = kBreakTableSize - 1; i >= 0; --i) {
        const TrapEntry& e = g_link.breaks[i];
        const bool match = mode == kFindAnyAt         ? e.kind != kTrapFree && e.address == address
                           : mode == kFindFirstOfKind ? e.kind == kind
                                                      : e.kind == kind && e.address == address;
        if (match) return i;
    }
    return -1;
}

int LvdAddBreak(uint32_t address, uint32_t kind) {
    const int i = LvdFindBreak(0, kTrapFree, kFindFirstOfKind);
    if (i >= 0) g_link.breaks[i] = {kind, address, 0};
    return i;
}

int LvdRemoveBreak(uint32_t address, uint32_t kind) {
    if (kind == kTrapStep) {
        for (uint32_t n = 0; n < g_link.stepCount; ++n) {
            const int i = LvdFindBreak(0, kTrapStep, kFindFirstOfKind);
            if (i >= 0) g_link.breaks[i] = {};
        }
        return 0;
    }
    const int i = LvdFindBreak(address, kind, kFindKindAt);
    if (i < 0) return kNoBreakEntry;
    g_link.breaks[i] = {};
    return 0;
}

int LvdInsertTrap(uint32_t address, uint16_t half, uint16_t& old) {
    uint32_t value = 0;
    g_link.cacheEnabled = 0;
    LvdReadAny(address, value, 2);
    g_link.cacheEnabled = 1;
    old = static_cast<uint16_t>(value);
    return LvdWriteAny(address, half, 2);
}

int LvdRestoreHalf(uint32_t address, uint16_t half) {
    // What the trap covers is known: a line step's run does not read it first.
    if (g_link.lineStepRun) {
        if (LvdWriteAny(address, half, 2) == 0 && g_link.restoredCount < g_link.restored.size())
            g_link.restored[g_link.restoredCount++] = {address, half};
        return g_link.lastError;
    }
    uint16_t old = 0;
    return LvdInsertTrap(address, half, old);
}

void LvdForgetRestored(uint32_t start, uint32_t count) {
    const uint64_t end = static_cast<uint64_t>(start) + count;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < g_link.restoredCount; ++i) {
        const RestoredHalf r = g_link.restored[i];
        if (r.address + 2u <= start || r.address >= end) g_link.restored[kept++] = r;
    }
    g_link.restoredCount = kept;
}

int LvdInsertBreaks() {
    int failure = 0;
    g_link.trapsArmed = 1;
    for (int i = kBreakTableSize - 1; i >= 0; --i) {
        TrapEntry& e = g_link.breaks[i];
        if (e.kind == kTrapUser) {
            if (!Arm(e)) failure = kLinkCannotSetBreak;
        } else if (e.kind == kTrapStep) {
            if (LvdFindBreak(e.address, kTrapUser, kFindKindAt) >= 0)
                e = {};  // the user trap serves
            else if (!Arm(e) && failure == 0)
                failure = kLinkCannotStep;
        }
    }
    const int hook = g_link.hookKind ? LvdFindBreak(g_link.hookAddress, kTrapHook, kFindKindAt) : -1;
    if (hook >= 0) {
        TrapEntry& e = g_link.breaks[hook];
        e.saved = 0;
        if (!SharedWithUserOrStep(e.address)) {
            if (!Arm(e) && failure == 0) failure = kLinkCannotSetBreak;
            // The program resumes behind the hook's first halfword.
            if (g_link.gpr[kPcIndex].value == e.address) g_link.gpr[kPcIndex].value += 2;
        }
    }
    return failure;
}

void LvdRemoveBreaks() {
    g_link.trapsArmed = 0;
    for (int i = kBreakTableSize - 1; i >= 0; --i) {
        const TrapEntry& e = g_link.breaks[i];
        if (e.kind == kTrapUser || e.kind == kTrapStep)
            LvdRestoreHalf(e.address, static_cast<uint16_t>(e.saved));
        else if (e.kind == kTrapHook && !SharedWithUserOrStep(e.address))
            LvdRestoreHalf(e.address, static_cast<uint16_t>(e.saved));
    }
}
