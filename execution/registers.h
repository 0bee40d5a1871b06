// The host copy of the target's registers (`RegisterImage`): the engine's
// display table that commands, the evaluator and the stack walk read and
// change, and the board block last exchanged with the board. Changed
// registers reach the board before each run; after each stop the image is
// refreshed. Also the register service, and the R and STAT commands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Display cells: r0 to r31 (0 to 31), PC (32), one unused cell (33), system
// register n at 34 + n.
inline constexpr std::size_t kRegCells = 55;
inline constexpr std::size_t kRegSpCell = 3;  // r3
inline constexpr std::size_t kRegPcCell = 32;
inline constexpr std::size_t kRegSysBase = 34;
// The board's block: r0 to r31, PC, EIPC, EIPSW, FEPC, FEPSW, ECR, PSW, one
// unused word, CTPC, CTPSW, DBPC, DBPSW, CTBP.
inline constexpr std::size_t kRegBoardWords = 45;

struct RegisterImage {
    std::array<uint32_t, kRegCells> display{};
    std::array<uint32_t, kRegBoardWords> board{};
};
// Written by RegService, expressions, RegChangeDialog, G =, SyscService, BrdInitTarget, the loaders and the tools.
extern RegisterImage g_registers;

// Row kinds of the row table.
enum RegRowKind : uint16_t { kRegPlain = 0, kRegFixed = 1, kRegWithFlags = 3 };

struct RegFlagBit {
    const char* name;
    uint32_t mask;
};

struct RegisterRow {
    const char* name;
    const char* alias;  // empty when none
    RegRowKind kind;
    uint16_t cell;       // display cell
    uint16_t slot;       // board slot: 0 to 32 for R0 to PC, 33 + n for system register n
    uint16_t boardWord;  // word of the board block
};

// 44 rows: R0 to R31, PC, EIPC, EIPSW, FEPC, FEPSW, ECR, PSW, CTPC, CTPSW,
// DBPC, DBPSW, CTBP.
inline constexpr int kRegRows = 44;
inline constexpr int kRegPcRow = 32;
inline constexpr int kRegFirstSysRow = 33;
const RegisterRow& RegRow(int row);
// The flag bits of the PSW-like rows, NP to Z.
extern const std::array<RegFlagBit, 8> kRegPswFlags;

// Register display flags, set by the register window's options.
enum RegDisplayFlag : uint16_t {
    kRegShowDecimal = 0x01,
    kRegShowPointee = 0x02,
    kRegShowSymbol = 0x04,
    kRegShowSystem = 0x100,
    kRegShow64Bit = 0x1000,
};
// Written by the register window's display toggles (RegisterModel::Command).
extern uint16_t g_regDisplayFlags;

// The row's label (its name, and "(alias)" when it has one), whether it may
// be changed, and its flag bits as the displays print them (" NP:0 ...").
std::string RegRowLabel(int row);
bool RegRowChangeable(int row);
void RegPrintFlags(int row);

// The row whose name or alias is `name` (any case), matched from the last row
// to the first; -1 when none.
int RegFindRow(std::string_view name);
// True when the first `length` characters of name (an optional leading '_'
// included) name a register.
bool RegIsRegisterName(const char* name, std::size_t length);

// Modes and items of the register service.
enum RegServiceMode : int { kRegModeName = 3, kRegModePrint = 5, kRegModeChange = 6, kRegModeTransfer = 7 };
enum RegTransferItem : int {
    kRegSysLineCount = 0,
    kRegWrite = 1,
    kRegRead = 2,
    kRegClear = 3,
    kRegIncrement = 4,
    kRegDecrement = 5,
};
inline constexpr int kRegAllRows = -1;
inline constexpr int kRegSystemRows = 256;  // item of mode 5: the system rows

// The register service (window, item, mode, row); row -1 means all rows.
//  3: reads a register name at the command cursor and answers its row or -1;
//     item 1 assigns it from the "=value" behind it.
//  5: prints the general rows (item 0) or the system rows (item 256), or one row.
//  6: shows and changes the row (item 0 prompts; item 1 takes the value at
//     the command cursor).
//  7: board transfer of the row or of all rows (RegTransferItem).
// Errors set the engine error flag.
int RegService(int window, int item, int mode, int row);

// True when the PC stands at the system-call entry while the service is on.
bool RegPcAtSyscallEntry();
// After a stop: PC from the board, then r1 and r2 (resuming a system call at
// its entry) or all registers.
void RegRefreshAfterStop();
// Before a run: the changed registers to the board (all rows, or only PC, r1
// and r2 when resuming after a system call). 0, or the first failure's code.
int RegWriteChanged(bool pcR1R2Only);

// Lets the expression evaluator read registers (`_PC`, `_sp`) and target words.
void RegInstallEvaluatorAccess();

// The R and STAT commands.
void RegCmdR();
void RegCmdSTAT();
