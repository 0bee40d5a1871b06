#include "execution/code_view_commands.h"

#include <cstdio>

#include "engine/engine.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "execution/breakpoints.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/runctl.h"
#include "symbols/source_modules.h"

namespace {

// Notice 3 of the status line: the cursor row has no address.
constexpr uint16_t kNoticeNoAddress = 3;
// At most 15 break points come from the cursor; the sixteenth slot is the go command's own.
constexpr int16_t kCursorBreakLimit = 15;

bool CursorAddressOrNotice(uint32_t& address) {
    if (ConCursorLineAddress(address)) return true;
    EngPostMessage(kNoticeNoAddress, 1);
    return false;
}

}  // namespace

bool ConCursorLineAddress(uint32_t& address) {
    const CodeViewState& v = g_codeView;
    bool found = false;
    if (g_codeCursorMode && v.cursorRow < kCodeRowEntries) {
        if (v.mode == kCodeDisassembly) {
            found = v.rowStage[v.cursorRow] == kStageInstruction;
            address = v.rowPosition[v.cursorRow];
        } else if (v.mode == kCodeSource) {
            found = CvLineAddress(v.file, v.rowPosition[v.cursorRow], address);
        }
    }
    if (!found) ConBeep();
    return found;
}

void ConRunToCursor() {
    uint32_t address = 0;
    if (!CursorAddressOrNotice(address)) return;
    LineBuffer line{};
    std::snprintf(line.data(), line.size(), "%X", address);
    char* const kept = g_commandCursor;
    g_commandCursor = line.data();
    RunCmdG();
    g_commandCursor = kept;
}

void ConToggleBreakAtCursor() {
    uint32_t address = 0;
    if (!CursorAddressOrNotice(address)) return;
    uint32_t added = 0;
    if (BrkFind(address) >= 0) {
        BrkDeleteAt(address);
    } else if (g_breaks.count >= kCursorBreakLimit) {
        ConBeep();
        EngReportError(14);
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
    g_engineRequest.param1 = added;
    EngPostRequest(kRequestRefreshBreaks);
}

void ConShowNextModule() {
    if (g_codeView.mode != kCodeSource) return;
    const int count = SymModuleCount();
    if (count == 0) return;
    const int next = (CvModuleIndex(g_codeView.file) + 1) % count;
    const char* file = CvModuleFile(next);
    if (file != nullptr) ConShowSource(file, 1);
}
