// The monitor pass-through (`&`, `NC`), the reset command, the command rows
// of features this board does not provide, and small target routines: the
// block move of the memory move command, the console's wait for a key and
// the target power check.
#pragma once

#include <cstdint>

// "& text" sends the text to the monitor and prints the reply; "&" alone
// prompts with "#" for lines until a line "&". The text follows the '&' of
// the input line.
void BrdCmdMonitor();
void BrdCmdNC();
void BrdCmdRESET();
// PROF, RTM, %ZOL, RTC, CPR: this board has none of these features.
void BrdCmdUnsupported();

// Copies count bytes of target memory in pieces of at most 256 bytes.
// Forward: the addresses are the first bytes, copied upward. Backward: the
// addresses are the last bytes, copied downward (a destination above an
// overlapping source). Stops at the first error.
void MemMoveBlock(uint32_t destination, uint32_t source, uint32_t count, bool backward);
bool MemIs20BitAddress(uint32_t address);

// Waits for a key for a yes/no prompt (command file or keyboard); Ctrl-C is
// ignored.
int ConWaitKey();

// True when the memo file could neither be opened nor created at start.
bool CfgMemoFileFailed();
void CfgSetMemoFileFailed(bool failed);

// The target power check of the window timer and the stop poll: this board
// never reports a loss of power.
bool BrdPowerLost();
