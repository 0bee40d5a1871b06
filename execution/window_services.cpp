/*
 * Serves the window side with the execution layer's work: operations run from a request's text and
 * argument words, and direct calls that answer questions about the map, the saved break list, the
 * PC and the source modules. The operations read their operands through the shared command cursor
 * and refuse bad input by aborting the command. PC lookups return names in the shared message
 * buffer, so a caller must take the name before that buffer is used again.
 */
#include "execution/window_services.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "codec/codec.h"
#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/gui_request.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/options.h"
#include "engine/polling.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/textscreen.h"
#include "execution/board_wrappers.h"
#include "execution/breakpoints.h"
#include "execution/code_view.h"
#include "execution/memory_dump.h"
#include "execution/memory_values.h"
#include "execution/monitor_commands.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "execution/stop_view.h"
#include "execution/target_config.h"
#include "execution/target_init.h"
#include "execution/target_memory.h"
#include "execution/trace.h"
#include "symbols/code_ranges.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/watch_list.h"

namespace {

constexpr uint32_t kReinitWatchdogMs = 1000;
constexpr uint16_t kMaxMapPairs = 20;
constexpr const char kUnitLetters[] = "BWDSLTA";

// Operation 5: the text is a value list in the memory window's unit, written
// from argument word 0 and read in the radix of argument word 1.
void ChangeMemory() {
    const DumpLayout* layout = g_guiRequestLayout;
    g_unitLetter = layout && std::strchr(kUnitLetters, layout->unit) ? layout->unit : 'B';
    // Any other radix word leaves the current number radix in force.
    if (g_engineRequest.param2 == 10 || g_engineRequest.param2 == 16) {
        g_numberRadix = static_cast<uint16_t>(g_engineRequest.param2);
    }
    const uint32_t address = g_engineRequest.param1;
    // The answer is the distance from the start to the address the value list ended at: from
    // 0x1000 to 0x1006 gives 6.
    g_engineRequest.param4 = MemEnterValueList(address) - address;
}

void BreakList() {
    BrkLoadText(false);
    // An error from loading the list is dropped here, so it does not fail the operation.
    g_engineError = 0;
}

void BreakSave() { BrkSaveText(true); }

// Operation 8: in source mode the text is a line of the shown file; otherwise
// an address in the map whose disassembly is shown.
void GoTo() {
    ConSkipBlanks();
    if (g_codeView.mode == kCodeSource) {
        const char* p = g_commandCursor;
        uint32_t line = 0;
        for (; EngIsDigit(static_cast<unsigned char>(*p)) && line < 100000; ++p)
            line = line * 10 + static_cast<uint32_t>(*p - '0');
        // Refuses a text without digits and anything but spaces behind the number.
        if (p == g_commandCursor || *ConSkipSpaces(p) != 0) EngAbort(kMsgDataError);
        ConShowSource(g_codeView.file, line);
        return;
    }
    const uint32_t address = ConScanAddress();
    ConSkipBlanks();
    if (g_engineError || *g_commandCursor != 0) EngAbort(kMsgAddressError);
    // The list address changes only after the text, its end and the map have been checked, so a
    // refused address leaves the view where it was.
    if (!TgtIsMapped(address)) EngAbort(kMsgBusError);
    g_listAddress = address;
    ConInCodeViewport([] { ConDrawDisassembly(); });
}

// The last public symbol's code is taken to be this long.
constexpr uint32_t kLastPublicSize = 1024;

void NameToMessageBuffer(SymbolHandle name) {
    // Cleared first, so that no earlier message remains if no name is written.
    g_messageBuffer[0] = 0;
    SymNameText(name, g_messageBuffer);
}

// The size must be at least 1, since one byte is kept for the NUL; longer names are cut.
void CopyName(char* to, std::size_t size, const char* from) {
    const std::size_t n = ::strnlen(from, size - 1);
    std::memcpy(to, from, n);
    to[n] = 0;
}

void TextToMessageBuffer(std::string_view text) {
    const std::size_t n = std::min(text.size(), g_messageBuffer.size() - 1);
    std::copy_n(text.begin(), n, g_messageBuffer.begin());
    g_messageBuffer[n] = 0;
}

}  // namespace

void EngReinitTarget() {
    // The run state and old error are reset before the initialisation, which then starts as for a
    // stopped target.
    g_targetRunState = kRunStopped;
    g_engineError = 0;
    EngCallBracketed([] {
        EngSetWatchdog(kReinitWatchdogMs);
        BrdInitTarget(1);
    });
    ConResetViewport();
}

uint32_t* EngFindMapRange(uint32_t address) {
    TargetConfig& c = g_targetConfig;
    if (address == 0xFFFFFFFF) {
        if (c.mapWords == 0) {
            c.map[0] = 0;
            c.map[1] = 0xFFFFFFFF;
        }
        return c.map.data();
    }
    // With an empty map, every other address also gets the first pair, as it stands; only the
    // 0xFFFFFFFF call fills that pair in.
    if (c.mapWords == 0) return c.map.data();
    // mapWords counts words, two to a pair, and a pair is read only when both are present: 3 words
    // give one pair. A pair of zeros ends the table early.
    for (uint16_t i = 0; i < kMaxMapPairs && 2u * i + 1 < c.mapWords; ++i) {
        uint32_t* pair = &c.map[2u * i];
        if (pair[0] == 0 && pair[1] == 0) break;
        if (address >= pair[0] && address <= pair[1]) return pair;
    }
    return nullptr;
}

std::string EngBreakListText(const char* text) {
    if (text && *text) {
        BrkSetSavedText(text);
        return text;
    }
    EngCallBracketed([] { BrkSaveText(true); });
    return BrkSavedText();
}

int EngFindPcRange(int kind, PcRange& range) {
    const uint32_t pc = g_registers.display[kRegPcCell];
    if (kind == 1) {
        for (uint32_t m = 0; m < SymModuleCount(); ++m) {
            const SourceModule* module = SymModuleRecord(m);
            // The module's highest address is inclusive, hence the 1 added to the size: 0x1000 to
            // 0x10FF gives 0x100. Modules without lines are passed over.
            if (!module || module->lineCount == 0 || pc < module->lowest || pc > module->highest) continue;
            range = {module->lowest, module->highest - module->lowest + 1};
            NameToMessageBuffer(module->name);
            return 1;
        }
        return 0;
    }
    bool found = false;
    // Above the highest public the last one may still hold the PC.
    const uint32_t rank = SymRangeCheck(pc) == 2 ? SymPublicCount() : SymFindAtOrBelow(pc);
    // Ranks count from 1 with 0 for none, while SymPublicByRank counts from 0. So rank 3 reads the
    // symbol at index 2, and index 3 is the next one, which bounds its size.
    if (const PublicSymbol* symbol = rank ? SymPublicByRank(rank - 1) : nullptr) {
        const PublicSymbol* next = SymPublicByRank(rank);
        const uint32_t size = next ? next->address - symbol->address : kLastPublicSize;
        if (pc - symbol->address < size) {
            range = {symbol->address, size};
            TextToMessageBuffer(SymPublicName(*symbol));
            found = true;
        }
    }
    if (const uint32_t block = SymFindFunctionScope(pc)) {
        const ScopeRecord* scope = SymScopeRecord(block - 1);
        uint32_t low = 0, high = 0;
        // The scope replaces the public only when it starts higher: with a public at 0x1000, a
        // scope at 0x1040 wins, but one at 0x1000 leaves the public's name. Here high is
        // exclusive, so the size needs no 1 added.
        if (scope && SymCodeRangeBounds(scope->address, scope->size, low, high) && (!found || low > range.start)) {
            range = {low, high - low};
            NameToMessageBuffer(scope->name);
            found = true;
        }
    }
    return found ? 1 : 0;
}

std::string EngGetModuleFileName(uint32_t module) {
    const SourceModule* record = SymModuleRecord(module);
    if (!record) return {};
    std::array<char, 1024> name{};
    SymNameText(record->name, name);
    std::string text = name.data();
    if (g_engineOptions.shortModuleNames) {
        const std::size_t cut = SrcLastSeparator(text, "/\\");
        // A name without a separator stays whole; "src/calls.c" becomes "calls.c".
        if (cut != std::string::npos) text.erase(0, cut + 1);
    }
    return text;
}

void ConCodeViewState(CodeWindowState& record, int direction) {
    CodeViewState& v = g_codeView;
    const uint16_t first = ConCodeFirstRow();
    if (direction == 0) {
        record.top = v.rowPosition[first];
        record.cursorRow = v.cursorRow;
        record.cursorColumn = v.cursorColumn;
        record.scroll[0] = v.textColumn;
        record.scroll[1] = v.hscroll;
        record.mode = v.mode;
        record.file[0] = 0;
        // Outside source mode the record's file stays empty, and restoring such a record leaves
        // the pane's file name alone.
        if (v.mode == kCodeSource) CopyName(record.file, sizeof record.file, v.file);
        record.stepUnit = g_stepUnit;
        record.display[0] = static_cast<uint16_t>(v.request);
        record.display[1] = v.keptLine;
        record.valid = true;
        return;
    }
    // Only the top row's position is put back, so the rows below need a redraw. The valid flag is
    // not tested here: the caller must not restore a record that was never saved.
    v.rowPosition[first] = record.top;
    v.cursorRow = record.cursorRow;
    v.cursorColumn = record.cursorColumn;
    v.textColumn = record.scroll[0];
    v.hscroll = record.scroll[1];
    v.mode = record.mode;
    if (record.mode == kCodeSource) CopyName(v.file, sizeof v.file, record.file);
    g_stepUnit = record.stepUnit;
    // The signed request passes through an unsigned word and back unchanged, so -1 is held as
    // 0xFFFF and returns as -1.
    v.request = static_cast<int16_t>(record.display[0]);
    v.keptLine = record.display[1];
}

void ExeInstallGuiOperations() {
    // Several operations reuse the typed commands' own routines, so a change to one of those
    // commands also changes what the windows do.
    EngSetGuiOperation(kGuiBreakSet, BrkCmdBP);
    EngSetGuiOperation(kGuiBreakHere, BrdCmdUnsupported);
    EngSetGuiOperation(kGuiDeleteWatch, EngCmdY);
    EngSetGuiOperation(kGuiChangeMemory, ChangeMemory);
    EngSetGuiOperation(kGuiBreakList, BreakList);
    EngSetGuiOperation(kGuiBreakSave, BreakSave);
    EngSetGuiOperation(kGuiShowPc, RunShowCodeAtPc);
    EngSetGuiOperation(kGuiGoTo, GoTo);
    EngSetGuiOperation(kGuiRedrawCode, ConRedrawCode);
    EngSetGuiOperation(kGuiTraceGraph, TrcCmdTRG);
    EngSetGuiOperation(kGuiHistoryStopGo, TrcHistoryStopGo);
    EngSetGuiOperation(kGuiTraceCommand, TrcCmdTRC);
}
