// The backtrace window's entries: one per frame of the stopped program,
// innermost first, each a 200-byte text: the source column (characters 0 to
// 19: a blank and "file:line", or blanks; character 19 is ':'), a blank at
// character 20, the frame's address word (its PC, or the return address into
// it) from character 21, a blank, and the frame's text.
#pragma once

#include <cstddef>

inline constexpr std::size_t kBacktraceSourceColumn = 20;
inline constexpr std::size_t kBacktraceAddressColumn = 21;

// Walks the stack into the entries; their count (0 while the program runs).
int StkBuildBacktraceEntries();
// Entry n into the buffer ("" past the end).
void StkBacktraceEntry(char* buffer, std::size_t capacity, int n);
