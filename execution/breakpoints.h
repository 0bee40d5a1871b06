// The user's break points: up to 15 addresses, each with a pass count, an
// enabled state and an optional command line that runs when it hits. Every
// enabled record is also a break on the board, so the program stops there by
// itself. The sixteenth slot holds only the go command's temporary break.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int kBreakSlots = 16;
inline constexpr int kUserBreakMax = 15;

enum BreakState : uint8_t { kBreakDisabled = 0, kBreakEnabled = 1, kBreakMarked = 2 };

struct BreakPoint {
    uint32_t address = 0;
    int16_t sourceFile = -1;  // module whose line table holds the address, -1 none
    int16_t line = 0;
    uint16_t passCount = 1;  // 0 or 1 stops at every hit; n at the n-th
    uint8_t state = kBreakEnabled;
    // String-pool handle of the command text, 0 none. A reset of the symbol
    // store stores the texts anew, so no handle outlives the pool it names.
    uint32_t command = 0;
    uint32_t lineRecord = 0;  // line-table record of the address (source mode)
};

struct BreakTable {
    std::array<BreakPoint, kBreakSlots> record{};
    int16_t count = 0;
    uint16_t hitNumber = 0;  // break point hit by the last stop, 0 none
    // 1-based slot of the go command's temporary break while it stands, 0
    // none: a stop there is no break point of the user's.
    int16_t temporary = 0;
    uint32_t savedText = 0;  // string-pool handle of the BS text, 0 none
};
// Written by the break routines (breakpoints.cpp), run control (temporary break, hit) and ExeBreakOperation.
extern BreakTable g_breaks;

// Commands: BP, and BE/BD/BC/BS/BL by the command word's second letter.
void BrkCmdBP();
void BrkCmdBE();

// Sets a break point at the address with the pass count; with hasCommand the
// rest of the command line (after blanks) is its command. Reports message 14,
// 45 or the board's error and leaves the engine error flag set on failure.
void BrkAdd(uint32_t address, uint16_t count, bool hasCommand);
// Removes the record at the address, its board break first; 1 when there was none.
int BrkDeleteAt(uint32_t address);
// Removes record n (1-based), moving the later ones down.
void BrkRemoveRecord(int n);
// Index of the record at the address, -1 when none.
int BrkFind(uint32_t address);
// True when an enabled record is at the address.
bool BrkEnabledAt(uint32_t address);

// Reads a list of break-point numbers at the command cursor into 0-based
// indices: 0 for "*" (all), else the count of numbers; -1 after message 13.
int BrkParseIndexList(std::array<int, kBreakSlots>& indices);

// Every enabled record's board break off, or on again; both give the count.
int BrkRemoveAllFromBoard();
int BrkPutAllOnBoard();
void BrkSetOnBoard(uint32_t address);
void BrkRemoveFromBoard(uint32_t address);

// The pass-count step of one record: 1 when it stops.
int BrkCountPass(BreakPoint& record);
// The hit test after a stop at pc: 1 when a record was at the PC but none of
// them stopped (the program goes on), else 0. escWaiting makes a counted
// pass stand as a stop.
int RunCheckBreakHit(uint32_t pc, bool escWaiting);

// Address text: mode 1 an address expression BP reads back, mode 2 the same
// followed by " (address)", mode 0 a name padded to 15 characters.
void BrkFormatAddress(char* buffer, std::size_t capacity, uint32_t address, int mode);
// Break window lines: line 0 is the heading, line n record n.
void BrkWindowLine(char* buffer, std::size_t capacity, int n);
int BrkWindowLineCount();

// BS: saves the table as text lines into the string pool; quiet omits the
// heading and messages (the project file). BL: replays the saved text.
void BrkSaveText(bool quiet);
void BrkLoadText(bool quiet);
// The saved text as BS would leave it (the project file's break list); false
// when the string pool is full. BrkSavedText gives it back, empty for none.
bool BrkSetSavedText(const std::string& text);
std::string BrkSavedText();

// INIT: forgets every record and the hit number.
void BrkClearTable();
// The command text of break point n (1 to 16), empty when it has none: the
// command loop runs it after the break point stopped the program.
const char* BrkCommandText(uint16_t n);
