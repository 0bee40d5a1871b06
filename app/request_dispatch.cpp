/*
 * Answers the engine's pending request by looking its number up in a table of handlers. The table
 * starts with the shell's own handlers, and other code can replace or add entries before requests
 * arrive. A handler reads its parameters from the shared request record and leaves results in the
 * same record, where the dispatcher then clears only the code. Numbers without a handler go to the
 * engine's default service.
 */
#include "app/request_dispatch.h"

#include <array>

#include "app/core/abort_flags.h"
#include "app/core/project_file.h"
#include "app/frame.h"
#include "app/help.h"
#include "app/opt_dlg.h"
#include "app/shell_globals.h"
#include "app/window_base.h"
#include "app/window_bridge.h"
#include "engine/messages.h"
#include "engine/window_side.h"
#include "gui/clipboard.h"
#include "gui/gui_timer.h"

namespace {

constexpr uint32_t kFindNextBit = 0x1000;
constexpr uint16_t kFindBackward = 2;
constexpr uint16_t kFindDisassembly = 0x8000;
constexpr uint32_t kSearchToEnd = 0x7FFFFFFF;
constexpr uint32_t kFoundBackward = 2;
constexpr uint16_t kLayoutSaved = 0x100;

// The window of a request that acts on "the active console window": the
// command window while it is active, else the current code window.
TVDWindow* ActiveConsole() {
    if (g_activeKind == kKindCommand) return g_windowsByKind[kKindCommand];
    return g_currentCodeWindow;
}

// The close is handed to GuiRunSoon instead of being done inside the request handler; the lambda
// reads the frame pointer when it runs.
void CloseFrameSoon() {
    if (g_frameWindow) GuiRunSoon(g_frameWindow, [] { g_frameWindow->close(); });
}

// Turns the request's parameters into the window's search state, runs the search and puts the
// outcome back into the request.
void ServeFind(EngineRequest& q, TVDWindow*) {
    TVDWindow* window = ActiveConsole();
    if (window == nullptr) {
        EngServeDefaultRequest(q);
        return;
    }
    uint16_t options = static_cast<uint16_t>(q.param2);
    if (q.param1 & kFindNextBit) options |= kSearchNext;
    // The position of the previous hit: GuiSearchLines skips past this column when it meets that
    // line again.
    window->matchColumn = q.param4;
    window->lastMatchLine = q.param5;
    // Bit 0 means forward and is the inverse of the request's backward bit; bit 15 passes the
    // disassembly flag on unchanged.
    window->searchForward = static_cast<uint16_t>((options & kFindDisassembly) | ((options & kFindBackward) ? 0 : 1));
    q.param13 = static_cast<uint32_t>(GuiSearchLines(*window, options & kSearchNext, q.param3, kSearchToEnd));
    q.param2 = (window->searchForward & 1) ? 0 : kFoundBackward;
    q.param14 = window->matchLine - 1;
    q.param15 = window->matchColumn;
    q.param16 = window->matchColumn + window->matchLength;
}

void ServeErrorBox(EngineRequest&, TVDWindow*) {
    EngShowMessageBufferBox();
    // OK to the quit question ends the program.
    if (GuiStartAborted()) CloseFrameSoon();
}

void ServeKeyContext(EngineRequest& q, TVDWindow*) {
    // Only window kinds above kKindIo change the hint: parameter 2 gives code 13 plus the changed
    // flag.
    if (g_activeKind > kKindIo) g_keyHintCode = static_cast<uint16_t>((q.param1 + 11) | kHintChanged);
}

void ServeHelp(EngineRequest& q, TVDWindow*) { GuiShowHelp(q.param1); }

void ServePageCopy(EngineRequest&, TVDWindow*) {
    if (TVDWindow* window = ActiveConsole()) window->CopyPage();
}

void ServeCycle(EngineRequest& q, TVDWindow*) { GuiCycleWindow(q.param1 != 0); }

void ServeOptions(EngineRequest&, TVDWindow*) { GuiRunOptDlg(g_frameWindow); }

void ServeClipboard(EngineRequest&, TVDWindow*) { GuiSetClipboardText(g_messageBuffer.data()); }

void ServeZoom(EngineRequest&, TVDWindow*) { GuiToggleZoom(); }

void ServeLayout(EngineRequest& q, TVDWindow*) {
    // Cleared before the project is read, so a dispatch nested in the read finds nothing pending
    // and does not start it again.
    q.code = kRequestNone;
    GuiReadProject(kLayoutSaved);
}

void ServeExit(EngineRequest& q, TVDWindow*) {
    q.code = kRequestNone;
    CloseFrameSoon();
}

struct Row {
    uint16_t code;
    RequestRow row;
};

// The requests the shell serves itself.
constexpr Row kShellRows[] = {
    {kRequestFind, ServeFind},           {kRequestErrorBox, ServeErrorBox},   {kRequestKeyContext, ServeKeyContext},
    {kRequestHelp, ServeHelp},           {kRequestPageCopy, ServePageCopy},   {kRequestCycleWindow, ServeCycle},
    {kRequestOptions, ServeOptions},     {kRequestClipboard, ServeClipboard}, {kRequestZoom, ServeZoom},
    {kRequestReloadLayout, ServeLayout}, {kRequestExit, ServeExit},
};

using RowTable = std::array<RequestRow, kRequestExit + 1>;

// Built on first use, so a row can be installed at any time without depending on the
// initialization order of globals. Numbers not listed above hold null.
RowTable& Rows() {
    static RowTable rows = [] {
        RowTable table{};
        for (const Row& r : kShellRows) table[r.code] = r.row;
        return table;
    }();
    return rows;
}

}  // namespace

// A number beyond the table is ignored. Null looks for the shell's own row; where there is none
// the entry stays null and the default service answers.
void GuiInstallRequestRow(uint16_t code, RequestRow row) {
    if (code >= Rows().size()) return;
    if (row == nullptr)
        for (const Row& r : kShellRows)
            if (r.code == code) row = r.row;
    Rows()[code] = row;
}

void GuiDispatchRequest(TVDWindow* dispatcher) {
    EngineRequest& q = g_engineRequest;
    const uint16_t code = q.code;
    if (code == kRequestNone) return;
    if (code < Rows().size() && Rows()[code]) {
        Rows()[code](q, dispatcher);
        // The handler's results stay in the other fields; only the code is reset, whatever the
        // handler left in it.
        q.code = kRequestNone;
    } else {
        EngServeDefaultRequest(q);
    }
}
