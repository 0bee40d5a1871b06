// Drawing the code pane: disassembly rows with their label and source rows,
// source rows with line numbers, the PC and break-point rows, the title.
#include "execution/code_view.h"

#include <algorithm>
#include <cstring>

#include "codec/codec.h"
#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "engine/textscreen.h"
#include "execution/breakpoints.h"
#include "execution/code_symbols.h"
#include "execution/registers.h"
#include "execution/run_words.h"
#include "platform/fresh_words.h"

CodeViewState g_codeView;

namespace {

CodeViewState& V = g_codeView;

// Assigning a default state restores the member initialisers, such as request 2 and module -1,
// rather than plain zeros.
void FreshCodeViewWords() { g_codeView = {}; }
const bool kFreshAdded = AddFreshWords(FreshCodeViewWords);

uint32_t Pc() { return g_registers.display[kRegPcCell]; }

uint16_t ClipWidth() { return std::min<uint16_t>(g_textScreen.columnsInUse, kScreenColumns); }

void PutAt(uint16_t row, const char* text) {
    ConSetCursor(0, row);
    g_textScreen.attribute = kAttrNormal;
    ConPuts(text);
    g_textScreen.attribute = kAttrNormal;
    // The rest of the row is cleared from where the text ended, or a longer text drawn there
    // earlier would show through. The column is limited to the clip width for text that reaches
    // the edge.
    ConClearToEol(std::min(g_textScreen.column, ClipWidth()), row);
}

// Changes colours only; the characters stay. The whole row is marked dirty even when the colouring
// starts further right.
void SetRowAttribute(uint16_t row, uint8_t attribute, uint16_t fromColumn) {
    for (uint16_t c = fromColumn; c < ClipWidth(); ++c) ConSetCellAttr(c, row, attribute);
    ConMarkDirtyRect(0, row, ClipWidth(), static_cast<uint16_t>(row + 1));
}

// Row r of a disassembly: a label, a source line or an instruction at its position.
void DrawDisassemblyRow(uint16_t r) {
    const uint32_t a = V.rowPosition[r];
    const uint8_t before = V.rowStage[r - 1];
    char text[kDisTextBytes + kCvNameBytes];
    char file[kCvNameBytes];
    uint32_t line = 0;
    if (before == kStageInstruction && CvLabelAt(a, text)) {
        std::strcat(text, ":");
        PutAt(r, text);
        V.rowStage[r] = kStageLabel;
        V.rowPosition[r + 1] = a;
        return;
    }
    if (before != kStageSource && CvLineAt(a, true, file, line)) {
        ConSetCursor(0, r);
        g_srcOutputMode = kSrcPrint;
        g_srcPrintColumn = 0;
        SrcShowLine(file, line);
        g_textScreen.attribute = kAttrNormal;
        ConClearToEol(std::min(g_textScreen.column, ClipWidth()), r);
        V.rowStage[r] = kStageSource;
        V.rowPosition[r + 1] = a;
        return;
    }
    // DisFormatLine takes its address from g_listAddress and leaves the following instruction's
    // address there, which becomes the next row's position.
    g_listAddress = a;
    DisFormatLine(text);
    PutAt(r, text);
    V.rowStage[r] = kStageInstruction;
    // The break-point colour goes on before the PC highlight, because the highlight saves the
    // attributes it covers and clearing it must bring the break-point colour back.
    if (BrkEnabledAt(a)) SetRowAttribute(r, kAttrBreakRow, 0);
    if (a == Pc()) ConSetRowHighlight(r, kAttrPcRow);
    V.rowPosition[r + 1] = g_listAddress;
}

void DrawSourceRow(uint16_t r) {
    const uint32_t line = V.rowPosition[r];
    ConSetCursor(0, r);
    g_textScreen.attribute = kAttrNormal;
    g_srcOutputMode = kSrcPrintCached;
    g_srcPrintColumn = V.hscroll;
    g_textScreen.codeSourceMode = 1;
    SrcShowLine(V.file, line);
    g_textScreen.attribute = kAttrNormal;
    ConClearToEol(std::min(g_textScreen.column, ClipWidth()), r);
    // Colouring starts at column 5 so that the line-number cells keep the attribute
    // ConSetCursorMark looks for.
    if (CvBreakOnLine(V.file, line)) SetRowAttribute(r, kAttrBreakRow, 5);
    V.rowStage[r] = kStageSource;
    V.rowPosition[r + 1] = line + 1;
}

// "ソースファイルが読めません" on the status line.
void PostSourceUnreadable() {
    static const char kText[] =
        "\x83\x5C\x81\x5B\x83\x58\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA"
        "\x93\xC7\x82\xDF\x82\xDC\x82\xB9\x82\xF1";
    std::snprintf(g_messageBuffer.data(), g_messageBuffer.size(), "%s", kText);
    EngPostMessage(0, kPostBufferWait);
}

void SetTitle(const char* text) {
    std::snprintf(V.title, sizeof V.title, "%s", text);
    // The window side gets a pointer, not a copy, so the text has to be in V.title, which outlives
    // the callers' local buffers.
    g_engineKeyInput.titleRequest = V.title;
}

void SourceTitle() {
    char title[kSrcPathBytes];
    std::size_t n = 0;
    // Bytes 254 and 255 are left out of the title; if nothing remains, a fixed title is used.
    for (const char* p = V.file; *p != 0 && n + 1 < sizeof title; ++p)
        if (static_cast<uint8_t>(*p) <= 253) title[n++] = *p;
    title[n] = 0;
    SetTitle(n ? title : (g_textScreen.doubleByteMode ? "\x83\x52\x81\x5B\x83\x68" : "Code"));
}

}  // namespace

uint16_t ConCodeFirstRow() { return g_textScreen.viewports[kViewportCode].firstRow; }
uint16_t ConCodeEndRow() {
    // The cap of 160 keeps rowPosition[end], written as the position after the last row, inside
    // the array of 161 entries.
    return std::min<uint16_t>(g_textScreen.viewports[kViewportCode].lastRow, kCodeRowEntries - 1);
}

// Calls may nest: an inner one finds the code viewport already current, so neither it nor its
// matching leave switches anything.
void ConEnterCodeViewport(uint16_t& saved) {
    TextScreen& s = g_textScreen;
    saved = s.currentViewport;
    if (saved != kViewportCode) {
        ConSelectViewport(saved, kViewportCode);
        s.currentViewport = kViewportCode;
    }
}

void ConLeaveCodeViewport(uint16_t saved) {
    TextScreen& s = g_textScreen;
    // Drawing sets this flag for its own use; on leaving it is set again from the mode actually in
    // force.
    s.codeSourceMode = V.mode == kCodeSource;
    if (saved != kViewportCode) {
        ConSelectViewport(kViewportCode, saved);
        s.currentViewport = saved;
    }
}

void ConBuildCodeTitle() {
    if (V.mode == kCodeSource) {
        SourceTitle();
        return;
    }
    // The title names the address under the cursor in cursor mode, otherwise the one on the first
    // row.
    const uint16_t row = g_codeCursorMode ? V.cursorRow : ConCodeFirstRow();
    char text[kCvNameBytes];
    if (CvAddressText(V.rowPosition[row], text))
        SetTitle(text);
    else
        SetTitle(g_textScreen.doubleByteMode ? "\x83\x52\x81\x5B\x83\x68" : "Code");
}

namespace {

// Draws every row from the display address; stageBefore is the stage of the
// row before the first (a label or source row there is not drawn again).
void DrawDisassemblyFrom(uint8_t stageBefore) {
    if (g_textScreen.cells == nullptr) return;
    const uint16_t first = ConCodeFirstRow(), end = ConCodeEndRow();
    g_textScreen.codeSourceMode = 0;
    V.rowPosition[first] = g_listAddress;
    std::fill(std::begin(V.rowStage), std::end(V.rowStage), kStageInstruction);
    // The first row looks at the stage of the row above it, so the code area must not begin at row
    // 0.
    V.rowStage[first - 1] = stageBefore;
    // Redrawing overwrites the highlighted cells, so the attributes saved for the old PC row no
    // longer apply.
    V.pcRow = 0;
    for (uint16_t r = first; r < end; ++r) DrawDisassemblyRow(r);
    // Leaves the address after the last row, so a caller that needs the starting address must keep
    // its own copy.
    g_listAddress = V.rowPosition[end];
    V.shownKind = kCodeDisassembly;
    ConBuildCodeTitle();
    ConPostCodeScrollPos();
}

}  // namespace

void ConDrawDisassembly() { DrawDisassemblyFrom(kStageInstruction); }

void ConShowDisasm(uint8_t stageBefore) {
    // Errors raised while drawing must not replace the one the caller already has.
    const int16_t error = g_engineError;
    ConInCodeViewport([&] { DrawDisassemblyFrom(stageBefore); });
    g_engineError = error;
}

int ConDrawSource(const char* file, uint32_t line, bool resetCursor) {
    if (g_textScreen.cells == nullptr) return 1;
    g_srcOutputMode = kSrcFetch;
    if (SrcShowLine(file, std::max<uint32_t>(line, 1)) == 0 && g_srcDisplay.missing) return 1;
    const uint16_t first = ConCodeFirstRow(), end = ConCodeEndRow();
    if (std::strcmp(file, V.file) != 0) {
        // Each module keeps its place while another one is shown.
        if (V.shownKind == kCodeSource)
            CvSetModuleView(V.module, {V.rowPosition[first], V.cursorColumn, static_cast<uint16_t>(V.cursorRow - first),
                                       V.textColumn, V.hscroll});
        std::snprintf(V.file, sizeof V.file, "%s", file);
        std::snprintf(g_srcCurrentFile, sizeof g_srcCurrentFile, "%s", file);  // bare line numbers name it
        V.module = static_cast<int16_t>(CvModuleIndex(file));
        CvModuleView view;
        if (CvGetModuleView(V.module, view)) {
            V.rowPosition[first] = std::max<uint32_t>(view.top, 1);
            V.cursorColumn = view.cursorColumn;
            // The pane may have fewer rows now than when the place was stored, so the cursor is
            // held to the last row.
            V.cursorRow = static_cast<uint16_t>(std::min<uint32_t>(first + view.cursorRow, end - 1u));
            V.textColumn = view.textColumn;
            V.hscroll = view.hscroll;
        } else {
            V.rowPosition[first] = 1;
        }
    }
    if (resetCursor) {
        V.cursorColumn = V.textColumn = 5;
        V.hscroll = 0;
    }
    if (line != 0) V.rowPosition[first] = line;
    g_textScreen.codeSourceMode = 1;
    V.pcRow = 0;
    for (uint16_t r = first; r < end; ++r) {
        DrawSourceRow(r);
        if (V.rowPosition[r] == V.pcLine && V.pcLine != kNoPcLine) ConSetRowHighlight(r, kAttrPcRow);
    }
    V.shownKind = kCodeSource;
    ConSetCursorMark(true);
    SourceTitle();
    ConPostCodeScrollPos();
    return 0;
}

void ConShowSource(const char* file, uint32_t line) {
    ConInCodeViewport([&] { ConDrawSource(file, line, false); });
}

void ConSetCodeMode(int16_t mode) {
    if (mode == V.mode) return;
    // This must run while the rows still hold source lines, so callers leaving source change the
    // mode before they draw the disassembly.
    if (V.mode == kCodeSource) V.keptLine = static_cast<uint16_t>(V.rowPosition[ConCodeFirstRow()]);
    V.mode = mode;
    // The request follows every real mode change; a caller that switches only for the moment has
    // to put the old request back itself.
    V.request = mode == kCodeSource ? 2 : 0;
    // T and P step by source line while source is shown.
    g_stepUnit = mode == kCodeSource ? 2 : 0;
}

void ConSetRowHighlight(uint16_t row, uint8_t attribute) {
    if (row < ConCodeFirstRow() || row >= ConCodeEndRow()) return;
    uint8_t* saved = attribute == kAttrPcRow ? V.pcSaved : V.historySaved;
    // The save buffers hold 200 cells, so attributes beyond that column are coloured but not
    // saved.
    const uint16_t width = std::min<uint16_t>(ClipWidth(), 200);
    for (uint16_t c = 0; c < width; ++c) saved[c] = ConGetCellAttr(c, row);
    (attribute == kAttrPcRow ? V.pcRow : V.historyRow) = row;
    SetRowAttribute(row, attribute, 0);
}

namespace {

void ClearHighlight(uint16_t& row, const uint8_t* saved, uint8_t attribute) {
    if (row == 0) return;
    // If the row has been drawn over since, neither probe cell carries the highlight any more, and
    // restoring the saved attributes would spoil the new contents.
    if (ConGetCellAttr(6, row) == attribute || ConGetCellAttr(0, row) == attribute) {
        const uint16_t width = std::min<uint16_t>(ClipWidth(), 200);
        for (uint16_t c = 0; c < width; ++c) ConSetCellAttr(c, row, saved[c]);
        ConMarkDirtyRect(0, row, ClipWidth(), static_cast<uint16_t>(row + 1));
    }
    row = 0;
}

}  // namespace

void ConClearPcHighlight() { ClearHighlight(V.pcRow, V.pcSaved, kAttrPcRow); }
void ConClearHistoryHighlight() { ClearHighlight(V.historyRow, V.historySaved, kAttrHistoryRow); }

void ConShowCodeAtPc(const char* file, uint32_t line) {
    TextScreen& s = g_textScreen;
    if (s.cells == nullptr || s.currentViewport == kViewportWhole) return;
    const int16_t error = g_engineError;
    g_engineError = 0;
    ConInCodeViewport([&] {
        const uint16_t first = ConCodeFirstRow(), end = ConCodeEndRow();
        const uint32_t rows = end > first ? end - first : 1;
        const uint32_t top = line > rows / 3 ? line - rows / 3 : 1;
        // Drawing disassembly moves g_listAddress, so the PC is kept for the row search and the
        // fallback.
        const uint32_t pc = g_listAddress;
        // Old highlights come off before new ones go on; otherwise highlighting the same row again
        // would save the highlight colour as its normal one.
        ConClearPcHighlight();
        ConClearHistoryHighlight();
        V.pcLine = file != nullptr ? static_cast<uint16_t>(line) : kNoPcLine;
        bool drawn = false;
        // Source was asked for but disassembly is showing, for example after a stop without
        // readable source, so this stop tries to return to source.
        if (file != nullptr && V.request == 2 && V.mode != kCodeSource) {
            if (ConDrawSource(file, top, true) == 0) {
                ConSetCodeMode(kCodeSource);
                drawn = true;
            }
        } else if (file != nullptr && V.mode == kCodeSource) {
            // If the PC line is already on screen only the highlight moves and the text does not
            // scroll.
            if (std::strcmp(file, V.file) == 0)
                for (uint16_t r = first; r < end && !drawn; ++r)
                    if (V.rowPosition[r] == line) {
                        ConSetRowHighlight(r, kAttrPcRow);
                        drawn = true;
                    }
            if (!drawn) drawn = ConDrawSource(file, top, true) == 0;
        } else if (V.mode == kCodeDisassembly) {
            for (uint16_t r = first; r < end && !drawn; ++r)
                if (V.rowPosition[r] == pc && V.rowStage[r] == kStageInstruction && V.rowPosition[r + 1] != pc) {
                    ConSetRowHighlight(r, kAttrPcRow);
                    drawn = true;
                }
        }
        if (!drawn) {
            // No source to show (or it cannot be read): the disassembly at the PC.
            if (file != nullptr && V.request == 2) PostSourceUnreadable();
            // The user's choice stays: the next stop with readable source shows it.
            const int16_t wanted = V.request;
            ConSetCodeMode(kCodeDisassembly);
            V.request = wanted;
            g_listAddress = pc;
            ConDrawDisassembly();
        }
        ConPushJumpHistory();
    });
    EngPostRequest(kRequestRefreshWindows);
    g_engineError = error;
}

void ConRedrawCode() {
    // With any other viewport current the pane is not redrawn at all.
    if (g_textScreen.currentViewport != kViewportCommand && g_textScreen.currentViewport != kViewportCode) return;
    // The pane may have shrunk since the cursor was placed.
    V.cursorRow = std::clamp<uint16_t>(V.cursorRow, ConCodeFirstRow(),
                                       static_cast<uint16_t>(std::max<int>(ConCodeEndRow() - 1, ConCodeFirstRow())));
    ConInCodeViewport([&] {
        if (V.mode == kCodeSource) {
            // Redrawing from the first row's own position keeps the shown place.
            ConDrawSource(V.file, V.rowPosition[ConCodeFirstRow()], false);
        } else if (V.mode == kCodeDisassembly) {
            g_listAddress = V.rowPosition[ConCodeFirstRow()];
            ConDrawDisassembly();
        }
    });
}

void ConSwitchCodeMode(int16_t mode, bool atCursor) {
    if (mode == V.mode) return;
    const uint16_t first = ConCodeFirstRow();
    if (mode == kCodeDisassembly) {
        uint32_t address = Pc();
        if (atCursor && g_codeCursorMode && CvLineAddress(V.file, V.rowPosition[V.cursorRow], address))
            V.cursorRow = first;
        ConSetCodeMode(kCodeDisassembly);
        g_listAddress = address;
        ConShowDisasm(kStageInstruction);
        return;
    }
    char file[kCvNameBytes];
    uint32_t line = 0;
    const uint32_t where = atCursor ? V.rowPosition[g_codeCursorMode ? V.cursorRow : first] : Pc();
    // The address may lie in the middle of a line's code, so the lookup is not exact.
    if (CvLineAt(where, false, file, line)) {
        ConSetCodeMode(kCodeSource);
        V.cursorRow = first;
        if (!atCursor) {
            // ConShowCodeAtPc expects the PC in g_listAddress and falls back to disassembly from
            // there if the file cannot be read.
            g_listAddress = Pc();
            ConShowCodeAtPc(file, line);
            return;
        }
        ConShowSource(file, line);
        return;
    }
    // With no source for the address, the last shown file returns at the line it was left on; if
    // no file was ever shown, the mode stays as it is.
    if (V.file[0] != 0) {
        ConSetCodeMode(kCodeSource);
        ConShowSource(V.file, V.keptLine);
    }
}

void ConSetCursorMark(bool on) {
    if (!g_codeCursorMode || V.mode != kCodeSource) return;
    const uint16_t row = V.cursorRow;
    if (row < ConCodeFirstRow() || row >= ConCodeEndRow()) return;
    const uint8_t from = on ? kAttrLineNumber : kAttrCursorMark, to = on ? kAttrCursorMark : kAttrLineNumber;
    for (uint16_t c = 0; c < 4; ++c)
        if (ConGetCellAttr(c, row) == from) ConSetCellAttr(c, row, to);
    ConMarkDirtyRect(0, row, 4, static_cast<uint16_t>(row + 1));
}

void ConToggleCodeCursor() {
    // The mark has to be removed before the mode is cleared, since ConSetCursorMark does nothing
    // outside cursor mode; for the same reason it is set only after the mode is on.
    if (g_codeCursorMode) ConSetCursorMark(false);
    g_codeCursorMode = g_codeCursorMode ? 0 : 1;
    if (g_codeCursorMode) {
        V.cursorRow =
            std::clamp<uint16_t>(V.cursorRow, ConCodeFirstRow(),
                                 static_cast<uint16_t>(std::max<int>(ConCodeEndRow() - 2, ConCodeFirstRow())));
        ConSetCursorMark(true);
    }
}
