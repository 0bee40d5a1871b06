// Deterministic faults of the simulated board and its line, for the
// reliability tests of the link. A plan is built in a test or read from a
// text file (one fault a line, '#' starts a comment):
//
//   drop      in|out N            the N-th byte (1-based) in that direction is lost
//   corrupt   in|out N MASK       ... is XORed with MASK
//   duplicate in|out N            ... arrives twice
//   delay     in|out N MS         ... arrives MS milliseconds late (later bytes queue behind it)
//   echo-after K                  the first K synchronisation bytes 0xAA get no echo
//   no-echo                       0xAA is never echoed
//   board-id VALUE                '|' reports VALUE as the board identifier
//   wrong-checksum                '}' reports an expected sum one higher than the ROM's
//   rom-text unterminated|overlong  no NUL in the 128 bytes of texts / a first text of 200 bytes
//   spurious-stop BYTE N          a run stops with BYTE after N instructions, at a PC with no trap
//   junk BYTE MS                  while a program runs, BYTE is sent every MS milliseconds
//   ignore-break                  break requests (serial or in-band 0xFE) are ignored
//   hang-on-go                    'g' starts nothing: the program neither runs nor stops
//   reboot-after N                the monitor reboots when the N-th byte arrives (that byte is lost)
//   die-after N                   the board goes silent after the N-th byte arrives; the pty
//                                 program removes its link and exits there (a process
//                                 killed mid-transfer)
//
// Numbers are decimal or 0x-prefixed hexadecimal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace v850sim {

enum class Direction : uint8_t { kToBoard, kFromBoard };

struct ByteFault {
    enum class Kind : uint8_t { kDrop, kCorrupt, kDuplicate, kDelay };
    Direction direction = Direction::kToBoard;
    uint64_t index = 0;  // 1-based count of bytes in that direction
    Kind kind = Kind::kDrop;
    uint8_t xor_mask = 0;
    uint32_t delay_ms = 0;
};

enum class RomTextFault : uint8_t { kNone, kUnterminated, kOverlong };

struct FaultPlan {
    std::vector<ByteFault> bytes;
    int64_t echo_after = 0;  // -1: never echo
    std::optional<uint32_t> board_id;
    bool wrong_checksum = false;
    RomTextFault rom_text = RomTextFault::kNone;
    std::optional<uint8_t> spurious_stop_byte;
    uint64_t spurious_stop_after = 0;
    std::optional<uint8_t> junk_byte;
    uint32_t junk_period_ms = 0;
    bool ignore_break = false;
    bool hang_on_go = false;
    uint64_t reboot_after = 0;  // 0: never
    uint64_t die_after = 0;     // 0: never
};

// Reads a plan in the format above; nothing, with error naming the line, on a bad line.
std::optional<FaultPlan> ParseFaultPlan(std::string_view text, std::string& error);

}  // namespace v850sim
