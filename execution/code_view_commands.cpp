/*
 * Carries out the commands that act on the row under the code pane's cursor, and changes the
 * module the pane shows. Each row's kind and position are read from g_codeView, so a command works
 * on what the pane holds there now. Commands that need an address get it from
 * ConCursorLineAddress, which beeps when there is none; CursorAddressOrNotice adds a message, and
 * the command then ends without running or changing anything. ConShowModule changes the shared
 * view state before it draws and puts it back when the drawing fails.
 */
#include "execution/code_view_commands.h"

#include <cstdio>
#include <cstring>

#include "codec/codec.h"
#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "engine/text_blocks.h"
#include "execution/breakpoints.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/cursor_word.h"
#include "execution/registers.h"
#include "execution/runctl.h"
#include "symbols/source_files.h"
#include "symbols/source_modules.h"

namespace {

// At most 15 break points come from the cursor; the sixteenth slot is the go command's own.
constexpr int16_t kCursorBreakLimit = 15;

bool CursorAddressOrNotice(uint32_t& address) {
    if (ConCursorLineAddress(address)) return true;
    EngPostMessage(NoticeId(kStringCursorWithoutAddress), kPostNotice);
    return false;
}

}  // namespace

int16_t g_disCursorColumn = 0;

bool ConCursorLineAddress(uint32_t& address) {
    const CodeViewState& v = g_codeView;
    bool found = false;
    // cursorRow indexes the row arrays directly, so it is checked against kCodeRowEntries before
    // either of them is read.
    if (g_codeCursorMode && v.cursorRow < kCodeRowEntries) {
        if (v.mode == kCodeDisassembly) {
            found = v.rowStage[v.cursorRow] == kStageInstruction;
            // The address is written even when the row is no instruction, so a caller may use it
            // only after a true result.
            address = v.rowPosition[v.cursorRow];
        } else if (v.mode == kCodeSource) {
            found = CvLineAddress(v.file, v.rowPosition[v.cursorRow], address);
        }
    }
    if (!found) ConBeep();
    return found;
}

void ConRunWithText(const char* text, void (*command)()) {
    LineBuffer line{};
    // The buffer starts zeroed and the copy stops one short of its size, so longer text is cut but
    // still ends in a NUL.
    std::strncpy(line.data(), text, line.size() - 1);
    char* const kept = g_commandCursor;
    // The command cursor points into a local buffer while the handler runs, so it has to be put
    // back before this function returns.
    g_commandCursor = line.data();
    command();
    g_commandCursor = kept;
}

void ConRunToCursor() {
    uint32_t address = 0;
    if (!CursorAddressOrNotice(address)) return;
    RunToAddress(address);
}

bool ConWordAtCursor(char* out, std::size_t capacity, int mode) {
    const CodeViewState& v = g_codeView;
    if (v.mode != kCodeSource || v.cursorRow >= kCodeRowEntries) return false;
    // In fetch mode SrcShowLine leaves the row's text in g_srcLine, which is read below.
    g_srcOutputMode = kSrcFetch;
    if (!SrcShowLine(v.file, v.rowPosition[v.cursorRow])) return false;
    // The first five columns hold the line number: text column 12 is character 7 of the line, and
    // columns 0 to 4 all count as character 0.
    const std::size_t column = v.textColumn >= 5 ? v.textColumn - 5u : 0;
    return CvExpressionAt(g_srcLine, std::strlen(g_srcLine), column, mode, out, capacity);
}

void ConToggleBreakAtCursor() {
    uint32_t address = 0;
    if (!CursorAddressOrNotice(address)) return;
    uint32_t added = 0;
    // An existing break point is looked for before the limit is tested, so one can still be
    // removed when the table is full.
    if (BrkFind(address) >= 0) {
        BrkDeleteAt(address);
    } else if (g_breaks.count >= kCursorBreakLimit) {
        ConBeep();
        EngReportError(kMsgTooManyBreaks);
        return;
    } else {
        BrkAdd(address, 1, false);
        if (g_engineError) {
            ConBeep();
            g_engineError = 0;
            return;
        }
        added = 1;
    }
    ConRedrawCode();
    // The refresh request carries 1 after an addition and 0 after a deletion, and the parameter
    // must be in place before the request is posted.
    g_engineRequest.param1 = added;
    EngPostRequest(kRequestRefreshBreaks);
}

void ConShowNextModule() {
    if (g_codeView.mode != kCodeSource) return;
    const int count = SymModuleCount();
    if (count == 0) return;
    // The remainder wraps from the last module to the first: with 3 modules, index 2 gives (2 + 1)
    // % 3 = 0. The test for a zero count above keeps the division valid.
    ConShowModule((CvModuleIndex(g_codeView.file) + 1) % count);
}

void ConShowModule(int module) {
    CodeViewState& v = g_codeView;
    const char* name = CvModuleFile(module);
    if (name == nullptr) return;
    char file[kCvNameBytes];
    std::snprintf(file, sizeof file, "%s", name);
    const bool shown = std::strcmp(file, v.file) == 0;
    if (shown && v.mode == kCodeSource) return;
    // The PC row is marked when the PC lies in this file.
    char pcFile[kCvNameBytes];
    uint32_t pcLine = 0;
    const bool pcHere =
        CvLineAt(g_registers.display[kRegPcCell], false, pcFile, pcLine) && ConStrCompareNoCase(pcFile, file) == 0;
    // Saved before the mode switch, because drawing the file can still fail and the pane must then
    // return to the state it had.
    const int16_t mode = v.mode, request = v.request;
    const uint16_t unit = g_stepUnit, kept = v.pcLine;
    ConSetCodeMode(kCodeSource);
    v.pcLine = pcHere ? static_cast<uint16_t>(pcLine) : kNoPcLine;
    // The same file left for disassembly comes back at the line it was left at.
    const uint32_t line = shown ? v.keptLine : 0;
    int failed = 0;
    ConInCodeViewport([&] { failed = ConDrawSource(file, line, false); });
    if (failed) {
        v.mode = mode;
        v.request = request;
        g_stepUnit = unit;
        v.pcLine = kept;
    }
}

bool ConInstructionAtCursor(char* out, std::size_t capacity) {
    const CodeViewState& v = g_codeView;
    bool found = false;
    if (v.mode == kCodeDisassembly && v.cursorRow < kCodeRowEntries && v.rowStage[v.cursorRow] == kStageInstruction) {
        char line[kDisTextBytes];
        const uint32_t kept = g_listAddress;
        // The global list address is only borrowed to format this one row; putting it back lets a
        // later listing go on from its own place.
        g_listAddress = v.rowPosition[v.cursorRow];
        DisFormatLine(line);
        g_listAddress = kept;
        found = CvInstructionField(line, static_cast<std::size_t>(g_disCursorColumn), out, capacity);
    }
    if (!found) ConBeep();
    return found;
}

void ConCycleDisCursorColumn() { g_disCursorColumn = g_disCursorColumn == 0 ? 9 : g_disCursorColumn == 9 ? 21 : 0; }
