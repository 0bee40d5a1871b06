/*
 * Turns message numbers into text and sends them to the console, an error box or the status bar.
 * Loaded texts share g_messageBuffer, so each load replaces the one before. Whether the engine
 * coroutine is active decides the route: inside it an error is printed or a box is requested,
 * outside it EngReportError leaves a word for the window side and HostErrorBox shows the box
 * directly. EngPostMessage serves the status bar through g_statusMessageCode, which the window
 * side takes up.
 */
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/messages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/console.h"
#include "engine/coroutine.h"
#include "engine/request.h"
#include "engine/run_state.h"
#include "engine/status_word.h"
#include "platform/host.h"
#include "resources/string_table.h"
#include "platform/fresh_words.h"

LineBuffer g_messageBuffer{};
uint16_t g_boxMode = 0;
uint16_t g_statusMessageCode = 0;
uint16_t g_noBeep = 0;
uint16_t g_quitQuestion = 0;
uint16_t g_targetRunState = 0;

namespace {

// The installed board-text reader is not among these words, so it stays in place when they are
// reset.
void FreshMessageWords() {
    g_messageBuffer = {};
    g_boxMode = 0;
    g_statusMessageCode = 0;
    g_noBeep = 0;
    g_quitQuestion = 0;
    g_targetRunState = 0;
}
const bool kFreshAdded = AddFreshWords(FreshMessageWords);

}  // namespace

namespace {

const char* (*g_boardErrorText)() = nullptr;

constexpr std::size_t kBoardTextMax = 130;

// Keeps one byte for the closing zero and cuts a longer text there. The returned pointer is the
// shared buffer itself, so its text holds only until the next load.
const char* LoadIntoBuffer(std::string_view text) {
    // An empty entry may have no bytes behind it at all (a null view).
    const std::size_t n = std::min(text.size(), g_messageBuffer.size() - 1);
    std::copy_n(text.begin(), n, g_messageBuffer.begin());
    g_messageBuffer[n] = 0;
    return g_messageBuffer.data();
}

}  // namespace

void EngSetBoardErrorText(const char* (*reader)()) { g_boardErrorText = reader; }

const char* EngBoardErrorText() {
    const char* text = g_boardErrorText ? g_boardErrorText() : nullptr;
    return text ? text : "";
}

const char* EngLoadMessage(MessageId n) { return LoadIntoBuffer(StringTableEntry(static_cast<uint16_t>(n + 1))); }

void EngReportError(MessageId n) {
    if (!g_engineCoroutine.active) {
        g_engineKeyInput.errorWord = static_cast<uint16_t>(n + 1);
        g_engineError = 1;
        return;
    }
    if (g_boxMode) {
        // An ordinary message is already loaded when it is passed with id 0; HostErrorBox
        // recognises the address of its own buffer and skips the copy.
        HostErrorBox(n == kMsgBoardError ? 0xFFFF : 0, n == kMsgBoardError ? nullptr : EngLoadMessage(n));
    } else if (n == kMsgBoardError) {
        ConPutc('\n');
        std::string text(EngBoardErrorText());
        ConPuts(text.substr(0, kBoardTextMax).c_str());
    } else {
        ConPuts(EngLoadMessage(n));
    }
    g_engineError = 1;
}

void EngPrintMessage(MessageId n) {
    if (g_engineCoroutine.active) {
        ConPuts(EngLoadMessage(n));
    }
}

void HostErrorBox(uint16_t id, const char* text) {
    if (id == 0xFFFF) {
        LoadIntoBuffer(EngBoardErrorText());
    } else if (id != 0) {
        EngLoadMessage(static_cast<MessageId>(id));
    } else if (text != nullptr) {
        if (text != g_messageBuffer.data()) LoadIntoBuffer(text);
    } else {
        EngLoadMessage(kMsgInternalError);
    }
    // The request carries no text, so g_messageBuffer must stay unchanged until the box has been
    // shown.
    if (g_engineCoroutine.active) {
        EngPostRequest(kRequestErrorBox);
        return;
    }
    EngShowMessageBufferBox();
}

void EngShowMessageBufferBox() {
    const char* text = g_messageBuffer.data();
    while (*text == '\n' || *text == ' ') ++text;
    std::string shown(text);
    if (g_quitQuestion & 2) {
        shown += "\n";
        shown += StringTableEntry(kStringQuitQuestion);
        int answer = HostMessageBox("VELDRAN ERROR", shown.c_str(), kBoxOkCancel | kBoxIconExclamation);
        // OK replaces bit 1 (ask) with bit 0 (end) and makes the engine state idle; any other
        // answer clears both bits, so one request asks once.
        if (answer == kBoxAnswerOk) {
            g_quitQuestion = 1;
            g_engineKeyInput.state = kStateIdle;
        } else {
            g_quitQuestion = 0;
        }
        return;
    }
    HostMessageBox("VELDRAN ERROR", shown.c_str(), kBoxOk | kBoxIconExclamation);
}

void EngPostMessage(uint16_t id, uint16_t kind) {
    bool beep = true;
    switch (kind) {
        case kPostMessage: g_statusMessageCode = StatusMessageWord(static_cast<MessageId>(id)); break;
        case kPostNotice: g_statusMessageCode = StatusStringWord(static_cast<uint16_t>(kStatusNoticeBase + id)); break;
        case kPostHighlighted:
            g_statusMessageCode = static_cast<uint16_t>(kStatusHighlight + id + 1);
            beep = false;
            break;
        case kPostWord: g_statusMessageCode = id; break;
        case kPostNoticeNow:
            LoadIntoBuffer(StringTableEntry(static_cast<uint16_t>(kStatusNoticeBase + id)));
            g_statusMessageCode =
                static_cast<uint16_t>(kStatusMessageBuffer + kStatusNoticeBase - kStatusStringBase + id);
            break;
        case kPostBufferWaitPoll:
        case kPostBufferWait:
            beep = false;
            // Waiting needs a yield, which is possible only inside the coroutine; elsewhere a
            // fixed notice takes the buffer's place.
            if (!g_engineCoroutine.active) {
                g_statusMessageCode = StatusStringWord(kStringSyscmdError);
                break;
            }
            g_statusMessageCode = kStatusMessageBuffer;
            // Each round yields once and ends the wait when the word has been cleared. The limit
            // of 1000 rounds keeps the engine from waiting forever if nobody clears it.
            for (int i = 0; i < 1000 && g_statusMessageCode != 0; ++i) {
                g_engineKeyInput.state = kind == kPostBufferWaitPoll ? kStatePolling : kStateIdle;
                EngYield();
                g_engineKeyInput.state = 0;
            }
            g_statusMessageCode = 0;
            break;
        // An unknown kind leaves before the end of the routine, so g_noBeep stays set for the next
        // message.
        default: return;
    }
    if (beep && !g_noBeep) {
        ConBeep();
    }
    g_noBeep = 0;
}

int EngCheckNotRunning() {
    if (g_targetRunState == kRunStopped) {
        return 1;
    }
    EngPostMessage(NoticeId(kStringCommandUnavailable), kPostNotice);
    return 0;
}

void ConBeep() { EngCallOnGuiStack(HostBeep); }
