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

// The code that holds the PC, for the code windows' captions: kind 1 the
// first source module whose code holds it; kind 0 the public symbol at or
// below it (its size runs to the next public, 1024 bytes for the last) or the
// function scope that holds it, whichever starts nearer. Answers 1 with the
// range and the name in the message buffer, 0 when nothing holds the PC.
struct PcRange {
    uint32_t start = 0;
    uint32_t size = 0;
};
int EngFindPcRange(int kind, PcRange& range);
// The file name of source module n (0-based), only its last path component
// with short module names (-XGX); empty when there is no such module.
std::string EngGetModuleFileName(uint32_t module);

// What each of the two code windows keeps of the code pane while the other
// is current.
struct CodeWindowState {
    bool valid = false;
    uint32_t top = 0;  // the top row's line or address
    uint16_t cursorRow = 0;
    uint16_t cursorColumn = 0;
    uint16_t scroll[2] = {};  // text column, horizontal scroll
    int16_t mode = 0;         // 1 disassembly, 2 source
    char file[256] = {};      // the source file, in source mode
    uint16_t stepUnit = 0;
    uint16_t display[2] = {};  // the chosen mode, the line kept when source was left
};
// Direction 0 saves the code pane's view state into the record (and marks it
// valid), direction 1 puts it back.
void ConCodeViewState(CodeWindowState& record, int direction);

// Installs the request runner's operations on break points (0, 1, 9, 10),
// watches (3), memory (5) and the code view (7, 8, 11).
void ExeInstallGuiOperations();
