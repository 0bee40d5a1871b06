// The memory dump: the `D` command family and the line formatter that memory
// watches and the memory window share, each with its own DumpLayout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum DumpRadix : uint8_t { kDumpHex = 0, kDumpDecimal = 3, kDumpOctal = 6 };

struct DumpLayout {
    uint32_t start = 0;  // for `D` the next address to dump
    uint8_t radix = kDumpHex;
    const char* format = nullptr;  // the integer value format of radix and unit
    uint32_t items = 16;           // items per line
    uint16_t unit = 'B';           // 'B' 'W' 'D' 'S' 'L' 'T' 'A'
    bool listing = true;           // `D`: listing was on at the last dump
    // The memory window's derived fields.
    uint16_t unitSize = 1;
    uint16_t cellWidth = 2;
    uint8_t recompute = 0;  // 0 none, 1 recompute first, 2 recompute and draw nothing
};

// Written by MemCmdD; BrdInitTarget starts it at the PC.
extern DumpLayout g_dumpLayout;

// Line modes of MemDumpLine.
inline constexpr int kDumpLineCommand = 0;
inline constexpr int kDumpLineWatch = 1;
inline constexpr int kDumpLineWindow = 2;
inline constexpr int kDumpLineMark = 0x80;  // + n: a window line with a mark

struct DumpLineResult {
    uint32_t next = 0;    // the address after the line
    bool failed = false;  // the line starts in unmapped memory (message 108 was reported)
};

// Bytes of one unit: 1, 2, 4, 4, 8, 10, 1 for "BWDSLTA".
uint16_t MemUnitSize(uint16_t unit);
// Sets the format, the default items per line (when items is 0) and the
// window's derived fields from the unit and radix.
void MemApplyLayoutUnit(DumpLayout& layout);

// Parses a `D` line at the command cursor (mode 0, and dumps) or a memory
// watch's arguments (mode 1, into `layout` without dumping). Errors report
// message 0.
void MemParseDumpArgs(int mode, DumpLayout& layout);
DumpLineResult MemDumpLine(uint32_t address, const DumpLayout& layout, int mode);

// The character column: printable bytes as themselves, code page 932 pairs
// when both bytes are in the text, anything else as '.'. out holds
// bytes.size() + 1 bytes.
void MemCharColumn(std::span<const uint8_t> bytes, char* out);

// One memory-window line into buffer (capacity bytes): line n of the layout,
// printed inside the error-recovery bracket; empty when an error is waiting.
void MemWindowLine(char* buffer, std::size_t capacity, uint32_t line, DumpLayout& layout, int mark);

void MemCmdD();
