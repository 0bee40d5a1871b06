/*
 * Turns mouse clicks, display switches and cursor mark events from the code windows into work on
 * the engine's shared state. ExeInstallCodeWindowEvents registers the handlers, which take no
 * arguments: a click's cell is read from g_engineShared. A click in the command rows leaves code
 * cursor mode, while one in the code rows enters it and then moves the cursor or toggles a break
 * point.
 */
#include "execution/code_window_events.h"

#include "engine/coroutine.h"
#include "engine/gui_event.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"
#include "engine/status_word.h"
#include "engine/textscreen.h"
#include "execution/code_pane_scroll.h"
#include "execution/code_view.h"
#include "execution/code_view_commands.h"
#include "execution/module_choice.h"
#include "execution/runctl.h"
#include "symbols/source_files.h"

#include <cstring>

namespace {

// Columns that hold a source row's line number, and a disassembly row's address.
constexpr uint16_t kSourceNumberColumns = 5;
// The click test uses <=, so column 7, right behind these seven, toggles a break point too.
constexpr uint16_t kDisasmAddressColumns = 7;

// lastRow is exclusive: with firstRow 2 and lastRow 5 the viewport holds rows 2 to 4.
bool InRows(uint16_t row, ViewportId viewport) {
    const Viewport& v = g_textScreen.viewports[viewport];
    return row >= v.firstRow && row < v.lastRow;
}

// Length of the source line a code row shows; false when it shows none.
bool RowLineLength(uint16_t row, uint32_t& length) {
    const uint32_t line = g_codeView.rowPosition[row];
    if (line == 0) return false;
    g_srcOutputMode = kSrcFetch;
    if (!SrcShowLine(g_codeView.file, line)) return false;
    length = static_cast<uint32_t>(std::strlen(g_srcLine));
    return true;
}

// The break point of a clicked row toggled as on the window side: an error
// only sets the window-side error word, which then becomes a status message.
void ToggleBreakAtRow(uint16_t row) {
    if (!EngCheckNotRunning()) return;
    // ConToggleBreakAtCursor works on cursorRow, so the clicked row is lent to it for this call
    // and the code cursor itself stays where it was.
    const ScopedWord<uint16_t> cursor(g_codeView.cursorRow, row);
    bool ran = false;
    {
        // Both words are changed for this block only, so they have their old values again when the
        // error message and the refresh are posted below.
        const ScopedWord<uint32_t> active(g_engineCoroutine.active, 0);
        const ScopedWord<uint32_t> excursion(g_engineCoroutine.forcedExcursion, 1);
        ran = EngCallBracketed(ConToggleBreakAtCursor);
    }
    if (uint16_t& word = g_engineKeyInput.errorWord; word != 0) {
        // The error word holds the message number plus one, so that 0 can mean no error: 8 posts
        // message 7. It is cleared afterwards so the same error is not reported twice.
        EngPostMessage(static_cast<uint16_t>(word - 1), kPostMessage);
        word = 0;
    }
    // The break window's refresh could not be posted while the flag was clear.
    if (ran) EngPostRequest(kRequestRefreshBreaks);
}

void MoveCursorTo(uint16_t column, uint16_t row) {
    // The mark is taken off while cursorRow still names the old row and set again once the new
    // position is stored; changing the fields first would leave the old mark behind.
    ConSetCursorMark(false);
    g_codeView.cursorRow = row;
    g_codeView.cursorColumn = column;
    g_codeView.textColumn = static_cast<uint16_t>(column + g_codeView.hscroll);
    ConSetCursorMark(true);
}

void ClickInCodeRows(uint16_t column, uint16_t row) {
    if (!g_codeCursorMode) ConToggleCodeCursor();
    if (g_codeView.mode == kCodeSource) {
        uint32_t length = 0;
        // With no scrolling, column 12 is character 7 of the line and column 3 gives -2. The
        // offset is signed so that a click in the number field can be told from one in the text.
        const int32_t textOffset = column + g_codeView.hscroll - kSourceNumberColumns;
        // Text is tested before the number field, so on an unscrolled row column 5 moves the
        // cursor when the line has a first character and toggles the break point when it is empty.
        if (RowLineLength(row, length) && textOffset >= 0 && static_cast<uint32_t>(textOffset) < length) {
            MoveCursorTo(column, row);
        } else if (column <= kSourceNumberColumns) {
            ToggleBreakAtRow(row);
        }
    } else if (g_codeView.mode == kCodeDisassembly) {
        if (column <= kDisasmAddressColumns) {
            ToggleBreakAtRow(row);
        } else {
            // Only the row is set here, because the field taken from a disassembly row is chosen
            // by g_disCursorColumn and not by the click.
            g_codeView.cursorRow = row;
        }
    }
}

void Click() {
    const uint16_t column = g_engineShared.clickColumn, row = g_engineShared.clickRow;
    if (InRows(row, kViewportCommand)) {
        if (g_codeCursorMode) ConToggleCodeCursor();
    } else if (row >= ConCodeFirstRow() && row < ConCodeEndRow()) {
        ClickInCodeRows(column, row);
    }
}

void DoubleClick() {
    if (g_codeView.mode != kCodeSource || !g_codeCursorMode) return;
    // The click must hit the cell the code cursor already stands on, since the word to inspect is
    // found from the cursor and not from the click.
    if (g_engineShared.clickColumn != g_codeView.cursorColumn || g_engineShared.clickRow != g_codeView.cursorRow)
        return;
    ConInspectCursorWord();
}

// Runs only when the window side saw the mode the pane still shows.
template <bool SawSource>
void DisplaySwitch() {
    if ((g_codeView.request != 0) != SawSource) return;
    // A running target blocks only the change from source to disassembly; the way back to source
    // stays open.
    if (g_codeView.mode == kCodeSource && RunTargetRunning()) return;
    ConSwitchCodeMode(g_codeView.mode == kCodeSource ? kCodeDisassembly : kCodeSource, false);
}

// The state is a template parameter because handlers take no arguments, so each event needs its
// own instance.
template <bool On>
void CursorMark() {
    if (g_codeCursorMode) ConInCodeViewport([] { ConSetCursorMark(On); });
}

}  // namespace

void ExeInstallCodeWindowEvents() {
    EngSetGuiEventHandler(kEventClick, Click);
    EngSetGuiEventHandler(kEventDoubleClick, DoubleClick);
    EngSetGuiEventHandler(kEventDisplaySwitch, DisplaySwitch<false>);
    EngSetGuiEventHandler(kEventDisplaySwitchSource, DisplaySwitch<true>);
    EngSetGuiEventHandler(kEventChooseModule, ConChooseModule);
    EngSetGuiEventHandler(kEventMarkOn, CursorMark<true>);
    EngSetGuiEventHandler(kEventMarkOff, CursorMark<false>);
    EngSetCodeScrollHandler(ConCodePaneScroll, ConPostCodeScrollPos);
}
