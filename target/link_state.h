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
    kEipc = 0, kEipsw = 1, kFepc = 2, kFepsw = 3, kEcr = 4, kPsw = 5,
    kCtpc = 16, kCtpsw = 17, kDbpc = 18, kDbpsw = 19, kCtbp = 20,
};
inline constexpr int kPcIndex = 32;  // PC follows r0 to r31 in the general image

struct RegisterCell {
    uint32_t value = 0;
    uint32_t high = 0;  // always 0 on this 32-bit board
};

struct LinkState {
    uint32_t protocol_log = 0;
    uint32_t error_log = 0;
    uint32_t port_code = 1;
    uint32_t speed = 96;

    std::FILE* log_file = nullptr;
    uint32_t last_direction = 0;
    uint32_t last_kind = 0;
    uint32_t line_bytes = 0;
    std::array<char, 40> api_name{};  // "Nbx...():" of the latest BEGIN line

    std::array<TrapEntry, kBreakTableSize> breaks{};
    std::array<RegisterCell, 33> gpr{};
    std::array<RegisterCell, 32> sysreg{};

    uint32_t fetched = 0;
    uint32_t step_count = 0;
    std::array<uint32_t, 2> step_targets{};
    uint32_t planned = 0;

    uint32_t cache_valid = 0;
    uint32_t cache_low = 0;
    uint32_t cache_high = 0;
    std::array<uint8_t, 16> cache_line{};
    uint32_t cache_enabled = 1;

    uint32_t driver_open = 0;
    uint32_t japanese = 0;
    uint32_t expected_board = 0;
    int last_error = 0;
    uint32_t run_status = 0;
    uint32_t rom_text_address = 0;
    uint32_t board_id = 0;
    uint32_t hook_address = 0;
    uint32_t hook_kind = 0;
    std::array<char, 128> rom_info{};
    std::array<uint8_t, 128> rom_text{};
    uint32_t break_requested = 0;
    uint32_t initialised_once = 0;
    // 1 while trap halfwords are in target memory (from arming to disarming).
    uint32_t traps_armed = 0;
    // 1 from the opening of the driver (which flushes it) until the first
    // byte is sent: nothing can still be settling on the line.
    uint32_t fresh_driver = 0;
    // 1 from a successful open until the next byte is sent: the board is
    // synchronised and checked, and a reconnection would repeat it for nothing.
    uint32_t just_connected = 0;

    // The driver and the clock every wait of the link goes through.
    ByteLink* driver = nullptr;
    Clock* clock = nullptr;
    // The engine's stop word (255: a stop asked from the window side); 0 when unset.
    uint32_t (*engine_stop_word)() = nullptr;
    // Product name and version text for the protocol log's header.
    const char* product = "VELDRAN";
    const char* version = "";
};

extern LinkState g_link;

// Puts the link back to its program-start state, using the given driver and
// clock (nullptr: the port driver and the host clock).
void LvdResetState(ByteLink* driver = nullptr, Clock* clock = nullptr);

ByteLink& LvdDriver();
Clock& LvdClock();
bool LvdTargetRuns();
