#include "execution/code_view_commands.h"

#include <array>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/messages.h"
#include "engine/pending.h"
#include "engine/request.h"
#include "engine/status_word.h"
#include "execution/breakpoints.h"
#include "execution/code_symbols.h"
#include "execution/code_view.h"
#include "execution/cursor_word.h"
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

void ConRunWithText(const char* text, void (*command)()) {
    LineBuffer line{};
    std::strncpy(line.data(), text, line.size() - 1);
    char* const kept = g_commandCursor;
    g_commandCursor = line.data();
    command();
    g_commandCursor = kept;
}

void ConRunToCursor() {
    uint32_t address = 0;
    if (!CursorAddressOrNotice(address)) return;
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%X", address);
    ConRunWithText(text.data(), RunCmdG);
}

bool ConWordAtCursor(char* out, std::size_t capacity, int mode) {
    const CodeViewState& v = g_codeView;
    if (v.mode != kCodeSource || v.cursorRow >= kCodeRowEntries) return false;
    g_srcOutputMode = kSrcFetch;
    if (!SrcShowLine(v.file, v.rowPosition[v.cursorRow])) return false;
    const std::size_t column = v.textColumn >= 5 ? v.textColumn - 5u : 0;
    return CvExpressionAt(g_srcLine, std::strlen(g_srcLine), column, mode, out, capacity);
}

void ConToggleBreakAtCursor() {
    uint32_t address = 0;
    if (!CursorAddressOrNotice(address)) return;
    uint32_t added = 0;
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
