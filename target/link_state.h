// The link layer's single state record: port settings, log switches and
// files, the software break table, the register image, the step plan, the
// read cache, the sticky last error, the run status and the monitor's ROM text.
#pragma once

#include "platform/byte_link.h"
#include "platform/clock.h"

#include <array>
#include <cstdint>
#include <cstdio>

// Entry of the software break table.
enum TrapKind : uint32_t { kTrapFree = 0, kTrapUser = 1, kTrapStep = 2, kTrapHook = 4 };

struct TrapEntry {
    uint32_t kind = kTrapFree;
    uint32_t address = 0;
    uint32_t saved = 0;  // the instruction halfword the trap replaced, 0 when none
};

inline constexpr int kBreakTableSize = 32;
inline constexpr uint16_t kTrapInstruction = 0xF840;

// Run status values. The low byte is non-zero exactly while the target runs.
inline constexpr uint32_t kRunGo = 1;
inline constexpr uint32_t kRunStep = 2;
inline constexpr uint32_t kRunBreakSent = 3;
inline constexpr uint32_t kStopSynchronised = 0x1000;
inline constexpr uint32_t kStopForced = 0x2000;
inline constexpr uint32_t kStopUserBreak = 0x4000;
inline constexpr uint32_t kStopStepEnd = 0x8000;
inline constexpr uint32_t kStopIllegal = 0x10000;
inline constexpr uint32_t kStopException = 0x20000;
inline constexpr uint32_t kStopBreakByte = 0x80000;

// System register numbers in the image.
enum SysReg : int {
    kEipc = 0,
    kEipsw = 1,
    kFepc = 2,
    kFepsw = 3,
    kEcr = 4,
    kPsw = 5,
    kCtpc = 16,
    kCtpsw = 17,
    kDbpc = 18,
    kDbpsw = 19,
    kCtbp = 20,
};
inline constexpr int kPcIndex = 32;

struct CacheLine {
    uint32_t valid = 0;
    uint32_t low = 0;  // the line's first address, 16-aligned
    std::array<uint8_t, 16> bytes{};
};
inline constexpr std::size_t kCacheLines = 16;  // PC follows r0 to r31 in the general image

inline constexpr uint32_t kImageGeneral = 1;
inline constexpr uint32_t kImageSystem = 2;
inline constexpr std::size_t kTrapsTookSize = 16;

// A halfword a line step's stop put back where a trap was.
struct RestoredHalf {
    uint32_t address = 0;
    uint16_t half = 0;
};

struct RegisterCell {
    uint32_t value = 0;
    uint32_t high = 0;  // always 0 on this 32-bit board
};

struct LinkState {
    uint32_t protocolLog = 0;
    uint32_t errorLog = 0;
    uint32_t portCode = 1;
    uint32_t speed = 96;

    std::FILE* logFile = nullptr;
    uint32_t lastDirection = 0;
    uint32_t lastKind = 0;
    uint32_t lineBytes = 0;
    std::array<char, 40> apiName{};  // "Nbx...():" of the latest BEGIN line

    std::array<TrapEntry, kBreakTableSize> breaks{};
    std::array<RegisterCell, 33> gpr{};
    std::array<RegisterCell, 32> sysreg{};

    uint32_t fetched = 0;
    uint32_t stepCount = 0;
    std::array<uint32_t, 2> stepTargets{};
    uint32_t planned = 0;

    // The read cache: 16-byte lines of memory as read, each in the slot its
    // line number gives (modulo the slots), so that a stack walk's code and
    // stack reads do not push each other out. cacheValid 0 drops them all.
    uint32_t cacheValid = 0;
    std::array<CacheLine, kCacheLines> cache{};
    uint32_t cacheEnabled = 1;

    uint32_t driverOpen = 0;
    uint32_t japanese = 0;
    uint32_t expectedBoard = 0;
    int lastError = 0;
    uint32_t runStatus = 0;
    uint32_t romTextAddress = 0;
    uint32_t boardId = 0;
    uint32_t hookAddress = 0;
    uint32_t hookKind = 0;
    std::array<char, 128> romInfo{};
    std::array<uint8_t, 128> romText{};
    uint32_t breakRequested = 0;
    uint32_t initialisedOnce = 0;
    // 1 while trap halfwords are in target memory (from arming to disarming).
    uint32_t trapsArmed = 0;
    // 1 while a source-line step runs (set by the run control around the
    // whole step, through a LineStepRuns scope): every run and instruction
    // step it makes, its steps over calls among them, leaves out the
    // exchanges that carry nothing new, which a normal run keeps on the wire:
    // the register images when the monitor holds them already, the read of a
    // halfword the read cache holds, the read-back of a trap where one took
    // before and the read before a trap is taken out.
    uint32_t lineStepRun = 0;
    // The register images as last read from or written to the monitor: bit
    // kImageGeneral for the general image, kImageSystem for the system
    // registers. Cleared by every connection.
    uint32_t imagesOnBoard = 0;
    std::array<RegisterCell, 33> boardGpr{};
    std::array<RegisterCell, 32> boardSysreg{};
    // Addresses at which a trap was written and read back since the last
    // connection, the oldest replaced first.
    std::array<uint32_t, kTrapsTookSize> trapsTook{};
    uint32_t trapsTookCount = 0;
    // The halfwords a line step's last stop put back where its traps were:
    // target memory holds them until the program runs again or the link
    // writes there, so the next run's traps need not read them first.
    // Emptied by every run, every line step's start and every connection.
    std::array<RestoredHalf, kBreakTableSize> restored{};
    uint32_t restoredCount = 0;
    // 1 from the opening of the driver (which flushes it) until the first
    // byte is sent: nothing can still be settling on the line.
    uint32_t freshDriver = 0;
    // 1 from a successful open until the next byte is sent: the board is
    // synchronised and checked, and a reconnection would repeat it for nothing.
    uint32_t justConnected = 0;

    // The driver and the clock every wait of the link goes through.
    ByteLink* driver = nullptr;
    Clock* clock = nullptr;
    // The engine's stop word (255: a stop asked from the window side); 0 when unset.
    uint32_t (*engineStopWord)() = nullptr;
    // Product name and version text for the protocol log's header.
    const char* product = "VELDRAN";
    const char* version = "";
};

// Written by the link and board routines of target/ (afresh by LvdResetState); StartTarget sets port and speed,
// TgtDropReadCache the cache.
extern LinkState g_link;

// While it lives the link's runs are a line step's (lineStepRun); the flag
// it found is back when it ends, however the step ends (a stop, a key, an
// error's jump).
class LineStepRuns {
public:
    LineStepRuns() : before_(g_link.lineStepRun) {
        g_link.lineStepRun = 1;
        g_link.restoredCount = 0;
    }
    ~LineStepRuns() { g_link.lineStepRun = before_; }
    LineStepRuns(const LineStepRuns&) = delete;
    LineStepRuns& operator=(const LineStepRuns&) = delete;

private:
    uint32_t before_;
};

// Puts the link back to its program-start state, using the given driver and
// clock (nullptr: the port driver and the host clock).
void LvdResetState(ByteLink* driver = nullptr, Clock* clock = nullptr);

ByteLink& LvdDriver();
Clock& LvdClock();
bool LvdTargetRuns();
