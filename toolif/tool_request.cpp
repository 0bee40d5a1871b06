#include "toolif/tool_request.h"

#include <cstring>

#include "codec/codec.h"
#include "engine/coroutine.h"
#include "engine/key_translate.h"
#include "engine/request.h"
#include "execution/breakpoints.h"
#include "execution/code_view.h"
#include "execution/runctl.h"
#include "platform/fresh_words.h"

ToolRequest g_toolRequest;

namespace {

void FreshToolRequest() { g_toolRequest = ToolRequest{}; }
const bool kFreshAdded = AddFreshWords(FreshToolRequest);

// Screen-key actions the requests run as their keys would.
constexpr uint16_t kActionGo = 42;
constexpr uint16_t kActionTrace = 44;

// The window side brings a window of the kind forward (request 28).
void BringForward(uint16_t kind, uint32_t address = 0) {
    g_engineRequest.param1 = kind;
    g_engineRequest.param2 = address;
    g_engineRequest.param3 = 0;
    EngPostRequest(kRequestToolActivate);
}

void ShowLine(uint16_t line, const char* file) {
    BringForward(kWindowKindCode);
    ConInCodeViewport([&] {
        ConClearHistoryHighlight();
        const uint16_t first = ConCodeFirstRow(), end = ConCodeEndRow();
        uint16_t row = end;
        if (g_codeView.mode == kCodeSource && std::strcmp(g_codeView.file, file) == 0) {
            for (uint16_t r = first; r < end; ++r) {
                if ((g_codeView.rowPosition[r] & 0xFFFF) == line) {
                    row = r;
                    break;
                }
            }
        }
        if (row == end) {
            ConSetCodeMode(kCodeSource);
            const int rows = end - first;
            const int start = line - rows / 3 < 1 ? 1 : line - rows / 3;
            ConDrawSource(file, static_cast<uint32_t>(start), true);
            row = static_cast<uint16_t>(first + line - start);
        }
        if (row < end) ConSetRowHighlight(row, kAttrHistoryRow);
    });
}

// The instruction row of the address: the last of the rows at it (labels and
// source lines come before it).
bool FindInstructionRow(uint32_t address) {
    for (uint16_t r = ConCodeFirstRow(); r < ConCodeEndRow(); ++r) {
        if (g_codeView.rowPosition[r] == address && g_codeView.rowPosition[r + 1] != address) {
            g_codeView.cursorRow = r;
            return true;
        }
    }
    return false;
}

void ShowAddress(uint32_t address) {
    BringForward(kWindowKindCode);
    ConInCodeViewport([&] {
        ConClearHistoryHighlight();
        bool found = g_codeView.mode == kCodeDisassembly && FindInstructionRow(address);
        if (!found) {
            g_listAddress = address;
            ConSetCodeMode(kCodeDisassembly);
            ConDrawDisassembly();
            // A pane too small for the instruction row shows the address without a mark.
            found = FindInstructionRow(address);
        }
        if (found) ConSetRowHighlight(g_codeView.cursorRow, kAttrHistoryRow);
    });
}

void ChangeBreak(bool set, uint32_t address) {
    if (set) {
        BrkAdd(address, 1, false);
    } else {
        BrkDeleteAt(address);
    }
    g_engineRequest.param1 = 1;
    EngPostRequest(kRequestRefreshBreaks);
    ConRedrawCode();
}

void Run(uint32_t code, uint32_t argument, const char* text) {
    switch (code) {
        case kToolShowLine: ShowLine(static_cast<uint16_t>(argument), text); return;
        case kToolShowAddress: ShowAddress(argument); return;
        case kToolShowMemory: BringForward(1, argument); return;
        case kToolGo: ConRunKeyAction(kActionGo); return;
        case kToolTrace:
            // A tool's trace is one instruction.
            if (g_codeView.request == kCodeSource) {
                g_codeView.request = 0;
                ConSwitchCodeMode(kCodeDisassembly, true);
            }
            ConRunKeyAction(kActionTrace);
            return;
        case kToolStop:
            if (RunTargetRunning()) RunPostEsc();
            return;
        case kToolSetBreak: ChangeBreak(true, argument); return;
        case kToolClearBreak: ChangeBreak(false, argument); return;
        case kToolRefresh: EngRefreshWindows(); return;
        case kToolRedrawRefresh:
            ConRedrawCode();
            EngRefreshWindows();
            return;
        default: return;
    }
}

}  // namespace

void EngRunToolRequest() {
    // Only the engine runs requests: a poll made inside a window-side call
    // leaves the request for the engine's own next poll.
    if (!g_engineCoroutine.active) return;
    if (g_toolRequest.code == kToolNone || g_toolRequest.code == kToolTaken) return;
    const uint32_t code = g_toolRequest.code & 0xFFFF;
    g_toolRequest.code = kToolTaken;
    // A run from the prompt goes back to the command loop by a jump: the
    // request is done then too.
    struct Done {
        ~Done() { g_toolRequest.code = kToolNone; }
    } done;
    char text[kToolTextBytes];
    std::memcpy(text, g_toolRequest.text.data(), sizeof text);
    text[sizeof text - 1] = 0;
    Run(code, g_toolRequest.argument, text);
}
