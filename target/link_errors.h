// The link's error codes beyond the driver's own 1 to 13, and the link error
// table: the texts of codes 1 to 26 in Japanese and English.
#pragma once

#include <cstdint>

inline constexpr int kLinkNoSync = 14;          // no synchronisation after all tries
inline constexpr int kLinkWrongBoard = 15;      // the board identifier is not the expected one
inline constexpr int kLinkBadChecksum = 16;     // the monitor ROM's checksum differs
inline constexpr int kLinkCannotSetBreak = 17;  // not kept as the last error
inline constexpr int kLinkCannotStep = 18;      // a step trap did not take; not kept
inline constexpr int kLinkCpuHung = 19;         // a single step did not stop in time
inline constexpr int kLinkSequenceFailed = 20;  // an acknowledgement did not arrive
// The board API refused a call because the target runs. Not kept as the last
// error: the call can be made again once the target has stopped.
inline constexpr int kLinkTargetRunning = 27;

// Stop causes that the text lookup maps onto their error codes.
inline constexpr int kLinkTextHwBreak = 21;
inline constexpr int kLinkTextForceBreak = 22;
inline constexpr int kLinkTextSwBreak = 23;
inline constexpr int kLinkTextExceptionTrap = 24;
inline constexpr int kLinkTextUnknownException = 25;
inline constexpr int kLinkTextSysCall = 26;

inline constexpr int kLinkTableSize = 57;
// Entry index of the table: 0 to 3 the monitor text-command keywords, 4 empty,
// then code + 4 the Japanese text and code + 30 the English one (codes 1 to 26).
const char* LvdLinkTableEntry(int index);
// The text of an error code 1 to 26 or kLinkTargetRunning in the chosen
// language (code page 932 bytes), nullptr for any other.
const char* LvdErrorText(int code, bool japanese);
