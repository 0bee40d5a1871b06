// The target's initialisation, at engine start and by the INIT command: the
// board is synchronised again, the configuration file read and the PC and
// stack pointer set where the program starts. INIT then forgets what belonged
// to the program before it: break points, the system-call entry, watches.
#pragma once

// Re-synchronises with the board (which empties its break table) and reads
// its registers.
void BrdInit(int reinit);
// Initialises the target at engine start (0) and for INIT (1): board,
// configuration file, initial PC and stack pointer.
void BrdInitTarget(int reinit);
// The INIT command.
void BrdCmdINIT();
