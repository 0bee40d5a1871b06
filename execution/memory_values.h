// Value lists of the memory commands (fill, search, enter) and the memory
// window's change operation, and the map check of an address range.
#pragma once

#include <array>
#include <cstdint>

inline constexpr std::size_t kMaxListValues = 16;

struct ValueList {
    std::array<uint64_t, kMaxListValues> values{};  // 'L' values use all 64 bits
    uint32_t count = 0;
};
// Written by MemParseValueList for the list commands (ScanListCommand) and E (MemEnterValueList).
extern ValueList g_valueList;

// Parses a list at the command cursor in the unit of g_unitLetter: a quoted
// text for 'B', else values separated by ',' (floating-point literals for 'S'
// and 'L') up to the end of the line or a '/'. Returns the number of values;
// 0 with the error flag set on bad input.
uint32_t MemParseValueList(ValueList& list);
// Parses a list and writes it from address on, every write verified. A bad
// list reports message 1 and writes nothing; a verify error (message 8) stops.
// Returns the address behind the last value written.
uint32_t MemEnterValueList(uint32_t address);
// The list windows are refreshed after a change, unless a macro or a command
// file runs.
void MemRefreshAfterChange();

// True when every byte of [start, end] lies in the memory map.
bool MemRangeMapped(uint32_t start, uint32_t end);
// Writes backspace, blank, backspace n times.
void MemEraseChars(int n);
