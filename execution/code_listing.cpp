#include "execution/code_listing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "codec/assembler.h"
#include "codec/codec.h"
#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/command_file.h"
#include "engine/command_loop.h"
#include "engine/command_state.h"
#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/key_wait.h"
#include "engine/macro_run.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/textscreen.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/memory_values.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "symbols/public_symbols.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"
#include "execution/target_memory.h"

uint32_t g_assemblyAddress = 0;

namespace {

constexpr std::size_t kStackDepth = 8;

// Written by ListCmdUPUSH and ListCmdUPOP.
std::array<uint32_t, kStackDepth> g_addressStack{};
uint16_t g_stackDepth = 0;

uint32_t Pc() { return g_registers.display[kRegPcCell]; }

bool AtLineEnd() { return *g_commandCursor == 0 || *g_commandCursor == '\r'; }

// An address argument: "." alone is the PC; otherwise an expression (message 0 when bad).
uint32_t ScanCodeAddress() {
    ConSkipBlanks();
    if (*g_commandCursor == '.') {
        const char next = g_commandCursor[1];
        if (next == 0 || next == ',' || next == ' ' || next == '\r') {
            ++g_commandCursor;
            return Pc();
        }
    }
    const uint32_t address = ConScanAddress();
    if (g_engineError) EngAbort(kMsgAddressError);
    return address;
}

// Outside the memory map an address is refused while a command runs as typed.
void RefuseUnmapped(uint32_t address) {
    if (g_commandRunning == 1 && !TgtIsMapped(address)) {
        ConPutc('\n');
        EngAbort(kMsgBusError);
    }
}

void RequireDisassemblyMode() {
    if (g_codeView.mode != kCodeDisassembly) EngAbort(kMsgCommandError);
}

// A line break and, when a public symbol starts at the address, "name:".
bool PrintLabel(uint32_t address) {
    char name[kCvNameBytes];
    ConPutc('\n');
    if (!CvLabelAt(address, name)) return false;
    ConPuts(name);
    ConPuts(":\n");
    return true;
}

// The rows of the command area a listing fills before it stops without an end.
int ScreenLines() {
    const Viewport& v = g_textScreen.viewports[kViewportCommand];
    return std::max(1, v.lastRow - v.firstRow - 1);
}

// Shows the halfwords written at [from, to) again behind the address, read back from the target.
void ShowWritten(uint32_t from, uint32_t to) {
    ConPrintf("\r%08lx ", from);
    for (uint32_t a = from; a < to; a += 2) ConPrintf("%04x", TgtReadHalf(a));
}

// Cuts a comment ("--", '#', ';', '*' or "//" at the start or after a blank)
// and the blanks before it.
void CutComment(char* line) {
    for (char* p = line; *p != 0; ++p) {
        if (p != line && p[-1] != ' ' && p[-1] != '\t') continue;
        if (*p == '#' || *p == ';' || *p == '*' || (p[0] == '-' && p[1] == '-') || (p[0] == '/' && p[1] == '/')) {
            *p = 0;
            break;
        }
    }
    std::size_t n = std::strlen(line);
    while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == '\t')) line[--n] = 0;
}

std::string_view Trimmed(const char* from, const char* to) {
    while (from < to && (*from == ' ' || *from == '\t')) ++from;
    while (to > from && (to[-1] == ' ' || to[-1] == '\t')) --to;
    return {from, static_cast<std::size_t>(to - from)};
}

// "name:" at the very end of the line defines the label at the address; "name
// = value" defines the name with the value. True when the line was one of them.
bool DefineFromLine(const char* line, uint32_t address) {
    const std::size_t n = std::strlen(line);
    if (n > 1 && line[n - 1] == ':') {
        const std::string_view name = Trimmed(line, line + n - 1);
        SymDeletePublic(name);
        if (SymDefinePublic(name, address, 0) != 0) EngAbort(kMsgDebugAreaFull);
        return true;
    }
    const char* equals = std::strchr(line, '=');
    if (equals == nullptr || equals == line) return false;
    const std::string_view name = Trimmed(line, equals);
    if (name.empty() || name.find_first_of(" \t") != std::string_view::npos) return false;
    const char* saved = g_commandCursor;
    g_commandCursor = const_cast<char*>(equals + 1);
    const uint32_t value = ConScanAddress();
    const bool bad = g_engineError != 0 || !AtLineEnd();
    g_commandCursor = const_cast<char*>(saved);
    if (bad) {
        g_engineError = 0;
        return false;
    }
    SymDeletePublic(name);
    if (SymDefinePublic(name, value, 0) != 0) EngAbort(kMsgDebugAreaFull);
    return true;
}

// "DW"/"DD" and a value list: 16- or 32-bit units written by the memory
// commands' list writer. Returns the address behind what was written; the same
// address when the list was bad.
uint32_t WriteDataLine(char* operands, bool words, uint32_t address) {
    g_commandCursor = operands;
    g_unitLetter = words ? 'D' : 'W';
    const uint32_t behind = MemEnterValueList(address);
    if (g_engineError && behind != address) {
        EngAbort(kMsgVerifyError);
    }
    g_engineError = 0;
    if (behind != address) ShowWritten(address, behind);
    return behind;
}

// Assembles the line at the address and writes it with verification; the
// address behind it, or the same address when the line was refused.
uint32_t AssembleLine(const char* line, uint32_t address) {
    g_disInstruction = {};
    g_disInstruction.address = address;
    const int refused = AsmAssembleLine(line);
    g_engineError = 0;
    if (refused) {
        ConPuts("\n?");
        return address;
    }
    const DisInstruction in = g_disInstruction;
    const int halves = in.secondFlag ? 2 + in.extraHalves : 1;
    for (int i = 0; i < halves; ++i) {
        if (!TgtWriteHalfVerify(address + 2 * i, in.half[i])) {
            ShowWritten(address, address + 2 * i);
            EngAbort(kMsgVerifyError);
        }
    }
    MemRefreshAfterChange();
    const uint32_t behind = address + 2 * halves;
    ShowWritten(address, behind);
    return behind;
}

uint32_t StartAddress() {
    ConSkipBlanks();
    if (AtLineEnd()) return g_assemblyAddress;
    const uint32_t address = ConScanAddress();
    if (g_engineError || (address & 1)) EngAbort(kMsgAddressError);
    return address;
}

}  // namespace

void ListShowCodeAt(uint32_t where, int mode) {
    if (mode == kListSource) {
        ConSetCodeMode(kCodeSource);
        ConShowSource(g_srcPositionFile, where);
        ConBuildCodeTitle();
        return;
    }
    ConSetCodeMode(kCodeDisassembly);
    g_listAddress = where;
    ConShowDisasm(kStageInstruction);
}

void ListCmdU() {
    g_commandCursor = g_commandBuffer.data() + 1;
    ConSkipBlanks();
    if (EngUpper(static_cast<uint8_t>(*g_commandCursor)) == 'X') {
        ++g_commandCursor;
        uint32_t start = g_listAddress;
        ConSkipBlanks();
        if (!AtLineEnd() && *g_commandCursor != ',') start = ScanCodeAddress();
        bool hasEnd = false;
        uint32_t end = 0;
        ConSkipBlanks();
        if (*g_commandCursor == ',') {
            ++g_commandCursor;
            end = ScanCodeAddress();
            if (end < start) EngAbort(kMsgAddressError);
            hasEnd = true;
        }
        g_listAddress = start;
        int lines = 0;
        const int screen = ScreenLines();
        while (hasEnd ? g_listAddress <= end && g_listAddress >= start : lines < screen) {
            if (ConBreakRequested()) return;
            const uint32_t address = g_listAddress;
            RefuseUnmapped(address);
            if (PrintLabel(address)) ++lines;
            char file[kCvNameBytes];
            uint32_t line = 0;
            if (CvLineAt(address, true, file, line)) {
                g_srcOutputMode = kSrcPrint;
                g_srcPrintColumn = 0;
                SrcShowLine(file, line);
                ConPutc('\n');
                ++lines;
            }
            char text[kDisTextBytes + 32];
            DisFormatLine(text);
            ConPuts(text);
            ++lines;
            if (g_listAddress <= address) break;  // the end of the address space
        }
        return;
    }
    uint32_t address = g_codeView.mode == kCodeDisassembly ? g_listAddress : Pc();
    if (!AtLineEnd()) address = ScanCodeAddress();
    if (g_codeView.mode == kCodeDisassembly && AtLineEnd() && g_commandCursor == g_commandBuffer.data() + 1)
        address = g_codeView.rowPosition[ConCodeFirstRow()];
    RefuseUnmapped(address);
    ListShowCodeAt(address, kListAtAddress);
}

void ListCmdV() {
    g_commandCursor = g_commandBuffer.data() + 1;
    ConSkipBlanks();
    if (*g_commandCursor == '.') ++g_commandCursor;
    ConSkipBlanks();
    if (AtLineEnd()) {
        if (g_codeView.mode == kCodeSource) {
            ConShowSource(g_codeView.file, g_codeView.rowPosition[ConCodeFirstRow()]);
            return;
        }
        if (SymModuleCount() == 0) EngAbort(kMsgCommandError);
        ConSwitchCodeMode(kCodeSource, false);
        return;
    }
    const char* cursor = g_commandCursor;
    uint32_t line = 0;
    if (SrcParsePosition(cursor, line) != 0) EngAbort(kMsgDataError);
    if (CvModuleIndex(g_srcPositionFile) < 0) {
        // A file without a module is opened to see that it exists, then given
        // an empty module so that it can be shown.
        const int fd = SrcOpenFile(g_srcPositionFile);
        SrcCloseFiles();
        if (fd < 0) {
            EngPrintMessage(kMsgCannotOpen);
            return;
        }
        if (SymBeginModule(g_srcPositionFile, "") != 0) {
            EngPrintMessage(kMsgDebugAreaFull);
            return;
        }
        SymEndModule();
    }
    ListShowCodeAt(line, kListSource);
}

void ListCmdUPUSH() {
    RequireDisassemblyMode();
    g_commandCursor = g_commandBuffer.data() + 5;
    if (g_stackDepth == kStackDepth) {
        std::copy(g_addressStack.begin() + 1, g_addressStack.end(), g_addressStack.begin());
        --g_stackDepth;
    }
    g_addressStack[g_stackDepth++] = g_codeView.rowPosition[ConCodeFirstRow()];
    ConSkipBlanks();
    if (AtLineEnd()) return;
    const uint32_t address = ScanCodeAddress();
    RefuseUnmapped(address);
    ListShowCodeAt(address, kListAtAddress);
}

void ListCmdUEND() {
    RequireDisassemblyMode();
    if (g_stackDepth == 0) EngAbort(kMsgCommandError);
    ListShowCodeAt(g_addressStack[g_stackDepth - 1], kListStacked);
}

void ListCmdUPOP() {
    ListCmdUEND();
    --g_stackDepth;
}

void AsmCmdA() {
    g_commandCursor = g_commandBuffer.data() + 1;
    uint32_t address = StartAddress();
    RefuseUnmapped(address);
    for (;;) {
        g_assemblyAddress = address;
        if (g_macroDepth == 0 && g_commandFileOpen == 0) ConRedrawCode();
        // The address, then blanks to the third tab stop: the written
        // halfwords are shown over them later, leaving the typed line intact.
        ConPrintf("\n%08lx %23s", address, "");
        ConReadLine();
        char line[sizeof g_commandBuffer];
        std::snprintf(line, sizeof line, "%s", g_commandCursor);
        const std::string_view whole = Trimmed(line, line + std::strlen(line));
        if (whole.empty() || whole == ".") return;
        CutComment(line);
        if (DefineFromLine(line, address)) continue;
        char* p = line;
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == 0) continue;
        const auto keyword = [&](const char* word) {
            const std::size_t n = std::strlen(word);
            for (std::size_t i = 0; i < n; ++i)
                if (EngUpper(static_cast<uint8_t>(p[i])) != static_cast<uint8_t>(word[i])) return false;
            return p[n] == ' ' || p[n] == '\t' || (word[0] == '/' && p[n] != 0);
        };
        if (keyword("ORG") || keyword("/")) {
            g_commandCursor = p + (*p == '/' ? 1 : 3);
            const uint32_t to = StartAddress();
            RefuseUnmapped(to);
            address = to;
            continue;
        }
        if (keyword("DW") || keyword("DD")) {
            address = WriteDataLine(p + 2, EngUpper(static_cast<uint8_t>(p[1])) == 'D', address);
            continue;
        }
        address = AssembleLine(p, address);
    }
}
