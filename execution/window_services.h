// Engine routines of the execution layer that the window side calls: the
// target's reinitialisation after a hang, the memory map's pairs, the saved
// break list, and the request runner's operations on break points and memory.
#pragma once

#include <cstdint>
#include <string>

// After the user agreed to initialise the target: marks it stopped and
// initialises it again inside the error-recovery bracket.
void EngReinitTarget();
// The map pair {low, high} that holds the address, or null. 0xFFFFFFFF gives
// the table itself; an empty map's first pair then becomes {0, 0xFFFFFFFF}.
uint32_t* EngFindMapRange(uint32_t address);
// A non-empty text becomes the saved break list; null saves the break points
// quietly and gives the saved text (empty when there is none).
std::string EngBreakListText(const char* text);

// Installs the request runner's operations 0, 1, 5, 9 and 10.
void ExeInstallGuiOperations();
