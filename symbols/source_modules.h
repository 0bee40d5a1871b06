// Source modules and their line tables: one SourceModule per source file, its
// LineRecords mapping line numbers to code addresses.
//
// A loader, per compile unit: SymBeginModule(file, directory) (a file seen
// before is continued), SymAddLine(line, address) for each line-table row in
// the order the debug information gives them, SymEndModule(). Any 1 means the
// debug area is full (message 45). SymSortIndex (at the end of the load)
// finishes the modules: it sorts the lines of modules whose addresses went
// backwards and reserves each module's file-offset index.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/symbol_handle.h"

inline constexpr std::uint16_t kSymNoLine = 0xFFFF;
inline constexpr std::uint32_t kSymLineChainEnd = 0xFFFFFFFF;
inline constexpr std::uint32_t kSymLinesPerGroup = 20;
inline constexpr std::uint32_t kSymMaxLineNumber = 0xFFFE;

// A line record's flags.
inline constexpr std::uint32_t kLineNotStatement = 1;  // covers its addresses but starts no line

struct LineRecord {
    std::uint16_t line;
    std::uint32_t address;
    std::uint32_t sameLine;  // 0 until chained, then the next record of the line, kSymLineChainEnd last
    std::uint32_t flags;
};
static_assert(sizeof(LineRecord) == 16);

struct SourceModule {
    std::uint32_t lineCount;
    std::uint32_t lowest;
    std::uint32_t highest;
    std::uint32_t lastAddress;
    std::uint32_t lastLine;
    std::uint32_t highestLine;
    std::uint16_t unsorted;
    std::uint32_t span;
    SymbolHandle name;  // in capitals
    // The code view's position in this file.
    std::uint32_t viewTop;
    std::uint16_t viewField1;
    std::uint16_t viewField2;
    std::uint16_t viewField3;
    std::uint16_t viewField4;
    std::uint32_t groupCount;   // highest line / 20
    std::uint32_t offsetIndex;  // pool reservation, 0 until finished
    std::uint16_t linePageCount;
    // Numbers of its line pages in the table of all line pages.
    std::uint32_t linePages[400];
};
static_assert(sizeof(SourceModule) * 19 <= 32768);

// Building.
int SymBeginModule(std::string_view fileName, std::string_view directory);
// 0, 1 when the module has 400 line pages or no line page is left, or
// kSymLineRefused for a line number above 0xFFFE (0xFFFF means "no line"),
// which the loader skips.
inline constexpr int kSymLineRefused = 2;
int SymAddLine(std::uint32_t line, std::uint32_t address);
// A row of a compiler's line program, the same results: every row is kept as
// written, several at one address included (the last statement row at an
// address names the line there); a row that is no statement gives the line
// of the addresses it covers but starts none.
int SymAddLineRow(std::uint32_t line, std::uint32_t address, bool statement);
// The current module's rows reach up to the address, where a row of another
// file or the end of the sequence stands: its records at that very address go.
void SymEndLinesAt(std::uint32_t address);
void SymEndModule();
// Finishes the modules begun since the last finish; a full pool abandons the
// command with message 45 (the mark is cleared first).
void SymFinishModules();
bool SymModulesNeedFinishing();

std::uint16_t SymModuleCount();
// Module m (0-based) and line record i of it; null outside the tables.
SourceModule* SymModuleRecord(std::uint32_t m);
LineRecord* SymLineRecord(const SourceModule& module, std::uint32_t i);
// The module every module operation touched last.
std::uint16_t SymCurrentModule();

// The module named, starting the walk at module first; null when none. A name
// without extension finds NAME.<default extension> before other extensions;
// withoutExtension tells that it was found that way.
SourceModule* SymFindModule(std::string_view name, std::uint32_t first, bool* withoutExtension = nullptr);
// The same, and the module's stored name in text (at least 256 bytes).
SourceModule* SymFindModuleName(std::string_view name, std::uint32_t first, char* text);

// The smallest line >= line in the file that starts somewhere, and its first
// address; kSymNoLine when the file is unknown or has none. The same-line chain of the line found is built
// once; SymLineFirstChained then names its first chained record.
std::uint16_t SymLineToAddress(std::string_view file, std::uint32_t line, std::uint32_t& address);
// Record index (in the module found last) of the line SymLineToAddress found,
// and of the first further record of that line (kSymLineChainEnd when none).
std::uint32_t SymLineFoundRecord();
std::uint32_t SymLineFirstChained();

// File name and line when a line starts exactly at the address (a statement
// row whose line is not the one of the code just below it); null otherwise
// (the nearest following line start is remembered for the code view).
const char* SymAddressToLine(std::uint32_t address, std::uint16_t& line);
// The nearest line start after the address the last SymAddressToLine found
// (module index and record index), false when none.
bool SymNearestFollowingLine(std::uint32_t& module, std::uint32_t& record);
// File name and line of the nearest line record at or below the address in a
// module that holds it (of several at that address the last statement); null
// when none.
const char* SymAddressToSource(std::uint32_t address, std::uint16_t& line);

// True when a statement row stands at the address, one that goes on with the
// line below it included: where a line step may stop.
bool SymStatementAt(std::uint32_t address);
// True when a row of some file's line table (a statement or not) stands at the address.
bool SymLineRowAt(std::uint32_t address);
// The line entry holding the address: from the nearest row at or below it to
// the nearest row above it of any file (end 0xFFFFFFFF when none follows).
// False when no line holds the address.
bool SymLineEntry(std::uint32_t address, std::uint32_t& start, std::uint32_t& end);

// The position of the last of `separators` in a path, going by character
// (the second byte of a double-byte character, which may be '\', is none),
// or npos.
std::size_t SrcLastSeparator(std::string_view path, std::string_view separators = "/\\:");
// The path ends in a '/', ':' or '\' character.
bool SrcEndsWithSeparator(std::string_view path);
// The file-name part of a path (after the last '/', ':' or '\' character).
std::string_view SrcPathTail(std::string_view path);
