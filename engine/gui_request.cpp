/*
 * Runs one operation for the window side as though its text had been typed as a command.
 * EngRunGuiRequest saves the engine's words, points the command cursor at its own copy of the text
 * and lets Perform pick an operation built in here or one from the installed table. A RETMAIN jump
 * ends the operation and is caught in the runner. The operation's error and posted request are
 * taken out as the saved words go back, and are then turned into a message, a refresh flag or a
 * notice.
 */
#include "engine/gui_request.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "engine/command_cursor.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/request.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/status_word.h"
#include "platform/fresh_words.h"

const DumpLayout* g_guiRequestLayout = nullptr;
GuiOperationHandler g_guiLoadCommand = nullptr;
uint16_t g_guiRequestMark = 0;
uint16_t g_guiRequestRefresh = 0;

namespace {

const bool kFreshAdded = AddFreshWords([] { g_guiRequestRefresh = 0; });

// String 729, "win3_syscmd Error": a notice (kind 1) numbered from 721.

std::array<GuiOperationHandler, kGuiOperationCount> g_guiOperations{};

void EvaluateAddress() {
    // The radix applies to this scan only; the runner's Restore puts the former one back. Without
    // a ',' the count stays 0, and after an error neither argument word is written.
    g_numberRadix = 16;
    const uint32_t address = ConScanAddress();
    uint32_t count = 0;
    if (g_engineError == 0 && *g_commandCursor == ',') {
        ++g_commandCursor;
        count = ConScanDecimal();
    }
    if (g_engineError) {
        if (g_engineKeyInput.errorWord == 0) EngReportError(kMsgAddressError);
        return;
    }
    g_engineRequest.param1 = address;
    g_engineRequest.param2 = count;
}

void ReadValue() {
    // Text without a leading ',' is no error: param1 keeps what it held.
    if (*g_commandCursor != ',') return;
    ++g_commandCursor;
    g_engineRequest.param1 = ConScanValue();
}

// The command buffer is set aside whole while the load command runs.
void Load() {
    if (!g_guiLoadCommand) return;
    const LineBuffer kept = g_commandBuffer;
    std::strncpy(g_commandBuffer.data(), g_commandCursor, g_commandBuffer.size() - 1);
    g_commandBuffer.back() = 0;
    // The cursor passes over two characters, or fewer if the text is shorter, so a lone "L" leaves
    // it on the NUL and not behind it.
    g_commandCursor = g_commandBuffer.data() + std::min<std::size_t>(2, std::strlen(g_commandBuffer.data()));
    try {
        g_guiLoadCommand();
    } catch (const RetmainJump&) {
        g_commandBuffer = kept;
        throw;
    }
    g_commandBuffer = kept;
}

// This board has no real-time monitor.
[[noreturn]] void CommandError() { EngAbort(kMsgCommandError); }

// The codes with a case of their own never reach the table, so a handler installed for one of them
// is not run.
void Perform(uint16_t code) {
    switch (code) {
        case kGuiEvaluate: EvaluateAddress(); return;
        case kGuiReadValue: ReadValue(); return;
        case kGuiLoad: Load(); return;
        case kGuiRealTimeMonitor: CommandError();
        default:
            if (code < g_guiOperations.size() && g_guiOperations[code]) g_guiOperations[code]();
            return;
    }
}

}  // namespace

void EngSetGuiOperation(uint16_t code, GuiOperationHandler handler) {
    if (code < g_guiOperations.size()) g_guiOperations[code] = handler;
}

int EngRunGuiRequest(const char* text, uint16_t code) {
    const uint16_t keptRequest = std::exchange(g_engineRequest.code, kRequestNone);
    int16_t error = 0;
    uint16_t posted = kRequestNone;
    {
        // The engine's words come back on every way out, an exception other
        // than the engine's own jump included.
        struct Restore {
            char* cursor = g_commandCursor;
            int16_t error = g_engineError;
            uint16_t radix = g_numberRadix;
            int16_t& errorOut;
            uint16_t& postedOut;
            uint16_t request;
            ~Restore() {
                EngPopRetmain();
                g_guiRequestMark = 0;
                g_numberRadix = radix;
                g_commandCursor = cursor;
                // Each exchange hands the operation's value out and puts the saved one back in a
                // single step, so the code after the block judges the operation and not the
                // interrupted command.
                errorOut = std::exchange(g_engineError, error);
                postedOut = std::exchange(g_engineRequest.code, request);
            }
        } restore{.errorOut = error, .postedOut = posted, .request = keptRequest};
        g_guiRequestMark = 1;
        LineBuffer argument{};
        std::strncpy(argument.data(), text ? text : "", argument.size() - 1);
        g_commandCursor = argument.data();
        g_engineError = 0;
        EngPushRetmain();
        try {
            // An error already pending on entry keeps the operation from running; it is reported
            // below and the result is 1.
            if (g_engineKeyInput.errorWord == 0) {
                g_statusMessageCode = 0;
                Perform(code);
            }
        } catch (const RetmainJump&) {}
    }

    if (error != 0 || g_engineKeyInput.errorWord != 0) {
        if (g_engineKeyInput.errorWord != 0) {
            // The error word holds the message number plus one so that 0 can mean none: 5 posts
            // message 4.
            EngPostMessage(static_cast<uint16_t>(g_engineKeyInput.errorWord - 1), kPostMessage);
        } else if (g_statusMessageCode == 0) {
            // A nonzero g_statusMessageCode means a message was set during the operation, so the
            // general one is posted only if there was none.
            EngPostMessage(kMsgDataError, kPostMessage);
        }
        g_engineKeyInput.errorWord = 0;
        return 1;
    }
    // A refresh is the window side's to do once it has the runner's answer;
    // any other request needs the window system, which cannot serve it here.
    if (posted == kRequestRefreshWindows)
        g_guiRequestRefresh = 1;
    else if (posted != kRequestNone)
        EngPostMessage(NoticeId(kStringSyscmdError), kPostNotice);
    return 0;
}
