// The statements of the macro language (codes 0x82 to 0x9F of the name
// table). Each reads its arguments from the split line, whose argument 0
// starts behind the statement's word; a statement that leaves the error flag
// set is abandoned by the dispatcher with message 34.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kFileNameMax = 256;

// Runs statement code 0x82 to 0x9F.
void MacRunStatement(uint8_t code);

// Loops: the block is read first, then run with a frame of its own.
void MacWhileFor(int isFor);
void MacDoWhile();
void MacRepeat();
// Conditions: lines are run as they are read.
void MacIf();
void MacElse();
void MacEndIf();
void MacSkipIfBranch();

void MacKill();
void MacList();
void MacBreak();
void MacPrintf();
void MacWait();
// Cursor to column col of row row of the command area.
void ConLocate(uint16_t col, uint16_t row);

// Evaluates a condition; ok false (and the error flag set) on an error.
uint32_t MacEvaluate(const char* text, bool& ok);
// Runs a text as a command line.
void MacRunCommandLine(const char* text);
// A file name from a statement's text: blanks and control characters before
// it skipped, bounded by size. false when there is none.
bool MacFileNameFrom(const char* text, char* out, std::size_t size);
