// Software break points and the software single step. A break is the trap
// halfword 0xF840 written over the program's code before each run and taken
// out again after the stop; a step is a run with traps on every address at
// which the instruction at the PC can continue.
#pragma once

#include <cstdint>

// Search modes of LvdFindBreak.
enum BreakFindMode : int { kFindAnyAt = 1, kFindFirstOfKind = 2, kFindKindAt = 3 };
inline constexpr int kNoBreakEntry = 512;  // LvdRemoveBreak found nothing to remove

void LvdClearBreakTable();
// Index of the entry (searched from 31 down to 0), or -1.
int LvdFindBreak(uint32_t address, uint32_t kind, int mode);
// Index of the new entry, or -1 when the table is full.
int LvdAddBreak(uint32_t address, uint32_t kind);
// Kinds 1 and 4: frees that entry at the address (kNoBreakEntry when none);
// kind 2: frees as many step entries as the last plan set.
int LvdRemoveBreak(uint32_t address, uint32_t kind);

// Arms every trap before a run. 0, or (after arming them all) the code of a
// trap that did not read back: kLinkCannotSetBreak for a user or hook break,
// kLinkCannotStep for a step break. Neither is kept as the last error.
int LvdInsertBreaks();
void LvdRemoveBreaks();
// Decodes the instruction at the PC and puts step entries on its successors.
int LvdPlanStep();

// Exchanges the halfword at address for half; old gets what was there.
int LvdInsertTrap(uint32_t address, uint16_t half, uint16_t& old);
int LvdRestoreHalf(uint32_t address, uint16_t half);
// Forgets what a line step's stop put back in [start, start + count): the
// link writes there.
void LvdForgetRestored(uint32_t start, uint32_t count);
