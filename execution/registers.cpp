/*
 * Keeps two copies of the target's registers and moves values between them, the board, the console
 * and the expression evaluator. Commands and expressions change the display copy; a row counts as
 * changed while it differs from the board copy, and WriteRow sends only such rows. Reading from
 * the board makes both copies equal, so a change must be written before the next refresh or it is
 * lost. RegService is the common entry that picks the name, print, change or transfer path by its
 * mode.
 */
#include "execution/registers.h"

#include <cctype>
#include <cstring>
#include <string>

#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/line_buffer.h"
#include "engine/line_editor.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "execution/board_wrappers.h"
#include "execution/stack_commands.h"
#include "execution/run_words.h"
#include "execution/stop_view.h"
#include "symbols/expr_target.h"
#include "target/board_api.h"
#include "execution/target_memory.h"
#include "platform/fresh_words.h"

RegisterImage g_registers;

namespace {

void FreshRegisterWords() { g_registers = {}; }
// The constant exists for its initialiser, which hands over the reset function while the program's
// globals are set up.
const bool kFreshAdded = AddFreshWords(FreshRegisterWords);

}  // namespace
uint16_t g_regDisplayFlags = 0;

// The order here is the order of printing: 0x21 shows as NP:0 EP:0 ID:1 SAT:0 C:0 O:0 S:0 Z:1.
const std::array<RegFlagBit, 8> kRegPswFlags{{
    {"NP", 0x80},
    {"EP", 0x40},
    {"ID", 0x20},
    {"SAT", 0x10},
    {"C", 0x8},
    {"O", 0x4},
    {"S", 0x2},
    {"Z", 0x1},
}};

namespace {

constexpr uint16_t Sys(uint16_t n) { return static_cast<uint16_t>(kRegSysBase + n); }

// The index in this table is the row number, and rows 0 to 32 must stay R0 to R31 and PC because
// the printing loops count on it. Behind PC the three numberings part: CTPC is row 39, display
// cell 50, board slot 49 and board word 40. A system register's alias is its number, so it can be
// named either way.
constexpr RegisterRow kRows[kRegRows] = {
    {"R0", "", kRegFixed, 0, 0, 0},
    {"R1", "", kRegPlain, 1, 1, 1},
    {"R2", "hp", kRegPlain, 2, 2, 2},
    {"R3", "sp", kRegPlain, 3, 3, 3},
    {"R4", "gp", kRegPlain, 4, 4, 4},
    {"R5", "tp", kRegPlain, 5, 5, 5},
    {"R6", "", kRegPlain, 6, 6, 6},
    {"R7", "", kRegPlain, 7, 7, 7},
    {"R8", "", kRegPlain, 8, 8, 8},
    {"R9", "", kRegPlain, 9, 9, 9},
    {"R10", "", kRegPlain, 10, 10, 10},
    {"R11", "", kRegPlain, 11, 11, 11},
    {"R12", "", kRegPlain, 12, 12, 12},
    {"R13", "", kRegPlain, 13, 13, 13},
    {"R14", "", kRegPlain, 14, 14, 14},
    {"R15", "", kRegPlain, 15, 15, 15},
    {"R16", "", kRegPlain, 16, 16, 16},
    {"R17", "", kRegPlain, 17, 17, 17},
    {"R18", "", kRegPlain, 18, 18, 18},
    {"R19", "", kRegPlain, 19, 19, 19},
    {"R20", "", kRegPlain, 20, 20, 20},
    {"R21", "", kRegPlain, 21, 21, 21},
    {"R22", "", kRegPlain, 22, 22, 22},
    {"R23", "", kRegPlain, 23, 23, 23},
    {"R24", "", kRegPlain, 24, 24, 24},
    {"R25", "", kRegPlain, 25, 25, 25},
    {"R26", "", kRegPlain, 26, 26, 26},
    {"R27", "", kRegPlain, 27, 27, 27},
    {"R28", "", kRegPlain, 28, 28, 28},
    {"R29", "", kRegPlain, 29, 29, 29},
    {"R30", "ep", kRegPlain, 30, 30, 30},
    {"R31", "lp", kRegPlain, 31, 31, 31},
    {"PC", "", kRegPlain, 32, 32, 32},
    {"EIPC", "0", kRegPlain, Sys(0), 33, 33},
    {"EIPSW", "1", kRegWithFlags, Sys(1), 34, 34},
    {"FEPC", "2", kRegPlain, Sys(2), 35, 35},
    {"FEPSW", "3", kRegWithFlags, Sys(3), 36, 36},
    {"ECR", "4", kRegFixed, Sys(4), 37, 37},
    {"PSW", "5", kRegWithFlags, Sys(5), 38, 38},
    {"CTPC", "16", kRegPlain, Sys(16), 49, 40},
    {"CTPSW", "17", kRegWithFlags, Sys(17), 50, 41},
    {"DBPC", "18", kRegPlain, Sys(18), 51, 42},
    {"DBPSW", "19", kRegWithFlags, Sys(19), 52, 43},
    {"CTBP", "20", kRegPlain, Sys(20), 53, 44},
};

constexpr int kR1Row = 1;
constexpr int kR2Row = 2;

// The casts matter: toupper is undefined for a negative char. The view need not end in a zero
// byte, hence the length check first.
bool SameNoCase(std::string_view a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Display and Board take a row, not a cell, and answer a reference into g_registers. Neither
// checks the range, so kRegAllRows has to be dealt with before they are called.
uint32_t& Display(int row) { return g_registers.display[kRows[row].cell]; }
uint32_t& Board(int row) { return g_registers.board[kRows[row].boardWord]; }

// The row's label: its name, and "(alias)" when it has one.
std::string Label(int row) {
    std::string label = kRows[row].name;
    if (*kRows[row].alias) label += std::string("(") + kRows[row].alias + ")";
    return label;
}

// R0 is fixed, and ECR, DBPC and DBPSW are read from the board but never
// written to it.
bool Changeable(int row) {
    // DBPSW needs the kind kRegWithFlags for its flags to print, so it is ruled out by its cell
    // instead. The transfers do not ask this function; whoever edits a row has to ask first.
    return kRows[row].kind != kRegFixed && kRows[row].cell != Sys(18) && kRows[row].cell != Sys(19);
}

void PrintFlags(int row) {
    if (kRows[row].kind != kRegWithFlags) return;
    for (const RegFlagBit& f : kRegPswFlags) ConPrintf(" %s:%d", f.name, (Display(row) & f.mask) ? 1 : 0);
}

void PrintRow(int row) {
    const bool wide = g_regDisplayFlags & kRegShow64Bit;
    ConPrintf(row < kRegFirstSysRow ? " %-8s= " : "%-16s= ", Label(row).c_str());
    // The wide form puts eight blanks before the value, so that it fills sixteen columns.
    ConPrintf(wide ? "        %08lX  " : "%08lX  ", Display(row));
    PrintFlags(row);
}

void PrintGeneralRows() {
    if (g_regDisplayFlags & kRegShow64Bit) {
        for (int row = 0; row < kRegPcRow; ++row) {
            // Two registers share a line: each even row starts a new one.
            if (row % 2 == 0) ConPutc('\n');
            PrintRow(row);
        }
        ConPrintf("\n PC      = %08lX", Display(kRegPcRow));
        return;
    }
    ConPuts("\n       R0 / R8  R1 / R9  R2 /R10  R3 /R11  R4 /R12  R5 /R13  R6 /R14  R7 /R15");
    ConPuts("\n       R16/R24  R17/R25  R18/R26  R19/R27  R20/R28  R21/R29  R22/R30  R23/R31");
    // Four lines of eight, R0-7 to R24-31; each column matches the headings above, so the third
    // value of the second line is R10.
    for (int first = 0; first < kRegPcRow; first += 8) {
        ConPrintf("\nR%2d-%2d:", first, first + 7);
        for (int row = first; row < first + 8; ++row) ConPrintf("%08lX ", Display(row));
    }
    ConPrintf("\n    PC:%08lX", Display(kRegPcRow));
}

void PrintSystemRows() {
    for (int row = kRegFirstSysRow; row < kRegRows; ++row) {
        ConPutc('\n');
        PrintRow(row);
    }
}

int WriteRow(int row) {
    // An unchanged row costs no board access, which lets callers pass all the rows before each
    // run.
    if (Display(row) == Board(row)) return 0;
    const int code = NbxSetReg(g_boardHandle, kRows[row].slot, Display(row));
    Board(row) = Display(row);
    return BrdReportError(code);
}

int ReadRow(int row) {
    uint32_t value = 0;
    const int code = NbxGetReg(g_boardHandle, kRows[row].slot, value);
    // Both copies are set together, so the row no longer counts as changed. After a failed read
    // both keep their old values.
    if (code == 0) Board(row) = Display(row) = value;
    return BrdReportError(code);
}

int ReadAll() {
    if (BrdReportError(NbxReadAllReg(g_boardHandle, g_registers.board)) != 0) return 1;
    // The board block is packed differently from the display table, so it is copied row by row
    // through the table. Display cells without a row are left as they are.
    for (int row = 0; row < kRegRows; ++row) Display(row) = Board(row);
    return 0;
}

int Transfer(int item, int row) {
    if (row == kRegAllRows) {
        if (item == kRegRead) return ReadAll();
        if (item != kRegWrite) return 0;
        // Stops at the first failure; the rows behind it still differ from their board copy and go
        // out with a later write.
        for (int r = 0; r < kRegRows; ++r) {
            if (const int code = WriteRow(r)) return code;
        }
        return 0;
    }
    switch (item) {
        case kRegSysLineCount: return kRegRows - kRegFirstSysRow + 1;
        case kRegWrite: return WriteRow(row);
        case kRegRead: return ReadRow(row);
        // These three change the display value and then fall out of the switch to the write and
        // read back below. The arithmetic wraps: incrementing FFFFFFFF gives 0.
        case kRegClear: Display(row) = 0; break;
        case kRegIncrement: ++Display(row); break;
        case kRegDecrement: --Display(row); break;
        default: return 0;
    }
    if (const int code = WriteRow(row)) return code;
    return ReadRow(row);
}

// Evaluates the value at the command cursor into the row and exchanges it
// with the board.
void AssignFromCursor(int row) {
    const uint32_t value = ConScanValue();
    // A value that cannot be scanned leaves the register as it was.
    if (g_engineError) return;
    Display(row) = value;
    // Reading back makes the display show what the board holds, which need not be the value
    // written.
    if (WriteRow(row) == 0) ReadRow(row);
}

// Shows one row and asks for its new value.
void ChangeRow(int item, int row) {
    if (!Changeable(row)) {
        // Only the flag is set here; the callers choose the message.
        g_engineError = 1;
        return;
    }
    if (item == 0) {
        if (row <= kRegPcRow) {
            ConPrintf("\n%-4s=(dec)%11ld   (hex)%08lX   ", kRows[row].name, Display(row), Display(row));
        } else {
            ConPrintf("\n%-8s= %08lX    ", kRows[row].name, Display(row));
        }
        // Static because the command cursor is left pointing into it after the return. It
        // therefore has to be cleared for each prompt.
        static LineBuffer entry;
        entry.fill(0);
        ConEditLine(entry.data());
        char* text = ConSkipSpaces(entry.data());
        // An empty answer or one that begins with '.' is no value and goes to EngJumpRetmain
        // instead of the scanner.
        if (*text == 0 || *text == '.') EngJumpRetmain();
        g_commandCursor = text;
    }
    AssignFromCursor(row);
    // The code pane follows a new PC.
    if (row == kRegPcRow && !g_engineError) RunShowCodeAtPc();
}

// Reads the register name at the command cursor; item 1 also takes the
// optional '_' before it and the "=value" behind it.
int NameAtCursor(int item) {
    ConSkipBlanks();
    char* p = g_commandCursor;
    // RegFindRow does not take the '_', so it is stepped over here. "_sp=100" looks up "sp", finds
    // row 3 and scans the value from "100".
    if (item == 1 && *p == '_') ++p;
    char* end = p;
    while (IsNameChar(*end)) ++end;
    const int row = RegFindRow(std::string_view(p, static_cast<std::size_t>(end - p)));
    // The cursor still stands before the name, so the caller can read the text as something else.
    if (row < 0) return -1;
    g_commandCursor = end;
    if (item == 1) {
        // The '=' must follow the name directly; a blank between them counts as an error.
        if (*g_commandCursor != '=') {
            g_engineError = 1;
            return row;
        }
        ++g_commandCursor;
        ChangeRow(1, row);
        // The line named a register: a value it cannot take is an error.
        if (g_engineError) EngReportError(kMsgDataError);
    }
    return row;
}

// R and STAT with a name: shows and changes that row and the following ones
// up to PC.
void ChangeFromNamedRow() {
    const int found = RegService(0, 0, kRegModeName, 0);
    if (found < 0) EngAbort(kMsgDataError);
    for (int row = found;; ++row) {
        RegService(0, 0, kRegModeChange, row);
        // The change mode answers 0 in every case, so the error flag is the only sign of failure.
        if (g_engineError) EngAbort(kMsgDataError);
        // Naming R30 goes through R30, R31 and PC. A system row lies behind PC, so only that one
        // row is changed.
        if (row >= kRegPcRow) return;
    }
}

}  // namespace

const RegisterRow& RegRow(int row) { return kRows[row]; }
std::string RegRowLabel(int row) { return Label(row); }
bool RegRowChangeable(int row) { return Changeable(row); }
void RegPrintFlags(int row) { PrintFlags(row); }

// A bare number can match an alias: "5" answers row 38 (PSW) and "16" row 39 (CTPC), while "6"
// answers -1. R6 has to be written with its letter.
int RegFindRow(std::string_view name) {
    if (name.empty()) return -1;
    for (int row = kRegRows - 1; row >= 0; --row) {
        if (SameNoCase(name, kRows[row].name) || (*kRows[row].alias && SameNoCase(name, kRows[row].alias))) {
            return row;
        }
    }
    return -1;
}

bool RegIsRegisterName(const char* name, std::size_t length) {
    std::string_view text(name, length);
    // Only one '_' is dropped; a lone "_" leaves an empty name, which is no register.
    if (!text.empty() && text.front() == '_') text.remove_prefix(1);
    return RegFindRow(text) >= 0;
}

// The window argument is not used. An answer of 0 from a transfer means success, except that item
// kRegSysLineCount answers a count and an unknown item also gives 0.
int RegService(int, int item, int mode, int row) {
    switch (mode) {
        case kRegModeName: return NameAtCursor(item);
        case kRegModePrint:
            if (row != kRegAllRows) {
                PrintRow(row);
            } else if (item == kRegSystemRows) {
                PrintSystemRows();
            } else {
                PrintGeneralRows();
            }
            return 0;
        case kRegModeChange: ChangeRow(item, row); return 0;
        case kRegModeTransfer: return Transfer(item, row);
        default: return 0;
    }
}

// An entry address of 0 means there is none. The test uses the display copy, so PC must have been
// read since the stop.
bool RegPcAtSyscallEntry() { return g_syscEntry != 0 && Display(kRegPcRow) == g_syscEntry; }

void RegRefreshAfterStop() {
    // PC comes first because the test below compares it with the system-call entry.
    ReadRow(kRegPcRow);
    if (g_boardRunState == kBoardSyscallResume && RegPcAtSyscallEntry()) {
        ReadRow(kR1Row);
        ReadRow(kR2Row);
        return;
    }
    ReadAll();
}

int RegWriteChanged(bool pcR1R2Only) {
    if (!pcR1R2Only) return Transfer(kRegWrite, kRegAllRows);
    // Changes in other registers are not sent here; they stay in the display copy, still differing
    // from the board copy.
    for (const int row : {kRegPcRow, kR1Row, kR2Row}) {
        if (const int code = WriteRow(row)) return code;
    }
    return 0;
}

namespace {

// The evaluator's reads keep the map error as it was: a value printed from
// unmapped memory shows the fill value and leaves no error behind.
bool EvaluatorReadBytes(uint32_t address, uint8_t* buffer, uint32_t count) {
    const int16_t kept = g_mapError;
    // Cleared so that the flag afterwards tells about these bytes alone. The whole buffer is
    // filled even when some of them are unmapped, and the answer is then false.
    g_mapError = 0;
    for (uint32_t i = 0; i < count; ++i) buffer[i] = TgtReadByte(address + i);
    const bool mapped = g_mapError == 0;
    g_mapError = kept;
    return mapped;
}

bool EvaluatorWriteBytes(uint32_t address, const uint8_t* data, uint32_t count) {
    // A value that reaches past the map is not written at all: its mapped
    // part would change while the assignment fails. The user is told what an
    // unmapped write tells (it does not stick).
    if (count > 0 && TgtMappedLength(address, count, true) != count) {
        EngReportError(kMsgVerifyError);
        return false;
    }
    // Puts the word together with the lowest byte first: 78 56 34 12 becomes 0x12345678.
    const auto word = [&](uint32_t i) {
        return static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8 |
               static_cast<uint32_t>(data[i + 2]) << 16 | static_cast<uint32_t>(data[i + 3]) << 24;
    };
    // Aligned values go out in whole words or as one half word, others byte by byte: 8 bytes at
    // 0x1004 are two word writes, 6 bytes at 0x1000 are six byte writes. A failure part way leaves
    // the earlier writes in place.
    if (count % 4 == 0 && address % 4 == 0) {
        for (uint32_t i = 0; i < count; i += 4) {
            if (!TgtWriteWordVerify(address + i, word(i))) return false;
        }
        return true;
    }
    if (count == 2 && address % 2 == 0) {
        return TgtWriteHalfVerify(address, static_cast<uint16_t>(data[0] | data[1] << 8));
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!TgtWriteByteVerify(address + i, data[i])) return false;
    }
    return true;
}

}  // namespace

void RegInstallEvaluatorAccess() {
    // The evaluator holds display cells, not rows: PSW is row 38 but cell 39. The two lambdas
    // below index the display table with that cell directly.
    g_exprTarget.registerCell = [](std::string_view name) {
        const int row = RegFindRow(name);
        return row < 0 ? -1 : static_cast<int>(kRows[row].cell);
    };
    g_exprTarget.registerValue = [](int cell) { return g_registers.display[static_cast<std::size_t>(cell)]; };
    g_exprTarget.readWord = TgtReadWord;
    g_exprTarget.readBytes = EvaluatorReadBytes;
    g_exprTarget.writeBytes = EvaluatorWriteBytes;
    // Changes the display copy only; the board gets the value with the next write of that row.
    g_exprTarget.setRegister = [](int cell, uint32_t value) {
        g_registers.display[static_cast<std::size_t>(cell)] = value;
    };
    StkInstallFrameAccess();
}

void RegCmdR() {
    ConSkipBlanks();
    if (*g_commandCursor == 0) {
        RegService(0, 0, kRegModePrint, kRegAllRows);
        return;
    }
    ChangeFromNamedRow();
}

void RegCmdSTAT() {
    ConSkipBlanks();
    if (*g_commandCursor == 0) {
        RegService(0, kRegSystemRows, kRegModePrint, kRegAllRows);
        return;
    }
    // The named path is the one R uses, so STAT also takes a general register and R a system one.
    ChangeFromNamedRow();
}
