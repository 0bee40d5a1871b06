/*
 * Runs macro bodies by acting as the command loop's line source. MacCall copies the arguments into
 * storage of its own, MacRunFrame makes a frame with them current, and MacRunBody fetches and
 * executes lines until none comes. Behind the fetch, MacBodyInputLine checks the abort flag and
 * the keyboard, then has MacNextLine expand %0 to %9 into g_inputLine. The frame's body pointer is
 * the read position, so a nested call leaves its caller's place untouched. g_macroAbort carries
 * the reason for leaving through the nested levels, and MacRecover resets this shared state.
 */
#include "engine/command_cursor.h"
#include "engine/command_state.h"
#include "engine/console_words.h"
#include "engine/line_buffer.h"
#include "engine/macro_switches.h"
#include "engine/macro_run.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "engine/command_loop.h"
#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/engine_hooks.h"
#include "engine/key_wait.h"
#include "engine/keys.h"
#include "engine/line_editor.h"
#include "engine/messages.h"
#include "engine/macro_store.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"

MacroFrame* g_macroFrame = nullptr;
uint8_t g_macroDepth = 0;
uint8_t g_macroAbort = kAbortNone;
uint8_t g_ifLevel = 0;
uint8_t g_ifTakenLevel = 0;
uint8_t g_bodyReading = 0;
uint16_t g_locateDone = 0;

namespace {

// Makes frame current for the duration of one run and puts the caller's back.
class FrameScope {
public:
    explicit FrameScope(MacroFrame& frame) : saved_(g_macroFrame) { g_macroFrame = &frame; }
    ~FrameScope() { g_macroFrame = saved_; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    MacroFrame* saved_;
};

// A body line that is the word KEYIN (after blanks) is read from the keyboard.
bool IsKeyin(const char* line) {
    while (*line == ' ' || *line == '\t') ++line;
    for (const char* word = "KEYIN"; *word; ++word, ++line) {
        if (std::toupper(static_cast<unsigned char>(*line)) != *word) return false;
    }
    return !std::isalnum(static_cast<unsigned char>(*line)) && *line != '_';
}

}  // namespace

void MacEchoChar(int c) {
    if (g_macroEcho) ConPutc(c);
}

void MacEchoText(const char* text) {
    while (*text) MacEchoChar(static_cast<unsigned char>(*text++));
}

void MacEchoLine(const char* line) {
    if (!g_macroEcho) return;
    ConPuts(line);
    if (!g_locateDone) ConPutc('\r');
    g_locateDone = 0;
}

void MacRunBody() {
    if (++g_macroDepth >= kMacroDepthLimit) EngAbort(kMsgMacroTooDeep);
    for (;;) {
        g_engineHooks.pollStop();
        g_engineHooks.completeStop();
        if (*g_macroFrame->body != 0) {
            if (g_lastConsoleChar != '\n') MacEchoChar('\n');
            MacEchoChar(g_promptChar);
        }
        if (!EngNextInputLine()) break;
        EngExecuteLine();
    }
    --g_macroDepth;
}

void MacRunFrame(const char* body, const std::array<const char*, kMacroArguments>& args) {
    MacroFrame frame{.args = args, .body = body};
    FrameScope scope(frame);
    MacRunBody();
}

void MacCall(const char* body) {
    // Copies of the argument texts, so that the lines the body runs cannot disturb them.
    LineBuffer copies{};
    std::array<const char*, kMacroArguments> args{};
    std::size_t used = 0;
    for (std::size_t i = 0; i < g_arguments.count && i < kMacroArguments; ++i) {
        const char* text = g_arguments.arg[i];
        if (text == nullptr) break;
        if (i == 0) {
            while (*text == ' ' || *text == '\t') ++text;
        }
        const std::size_t length = std::strlen(text);
        // An argument that no longer fits with its NUL is dropped along with those after it; they
        // stay null and expand to nothing.
        if (used + length + 1 > copies.size()) break;
        std::memcpy(copies.data() + used, text, length + 1);
        args[i] = copies.data() + used;
        used += length + 1;
    }
    MacRunFrame(body, args);
    // A break ends just this call, so the calling macro goes on. Escape stays set, and the
    // caller's next fetch sees it and ends that level too.
    if (g_macroAbort != kAbortEscape) g_macroAbort = kAbortNone;
}

int MacNextLine() {
    MacroFrame& frame = *g_macroFrame;
    char* out = g_inputLine.data();
    const std::size_t limit = g_inputLine.size() - 1;
    std::size_t n = 0;
    auto put = [&](char c) {
        // Characters past the limit are dropped while the scan goes on to the CR, so the next call
        // starts on the next line, not in the rest of this one.
        if (n < limit) out[n++] = c;
    };
    const char* p = frame.body;
    for (;;) {
        const char c = *p;
        // Only a CR completes a line: text between the last CR and the NUL yields 0, not a line.
        // The pointer stays on the NUL, so a further call gives 0 again.
        if (c == 0) {
            out[n] = 0;
            frame.body = p;
            return 0;
        }
        ++p;
        if (c == '\r') break;
        if (c != '%') {
            put(c);
            continue;
        }
        const char next = *p;
        if (next == 0 || next == '\r') {
            put('%');  // a '%' at the end of a line stands for itself
            continue;
        }
        ++p;
        if (next < '0' || next > '9') {
            put(next);
            continue;
        }
        const char* arg = frame.args[static_cast<std::size_t>(next - '0')];
        if (arg == nullptr) continue;
        std::size_t length = std::strlen(arg);
        // A bracketed argument loses its first and last character: "[a,b]" has length 5 and puts
        // the 3 characters "a,b". The test for 2 keeps a lone "[" from wrapping the unsigned
        // length.
        if (arg[0] == '[') {
            ++arg;
            length = length >= 2 ? length - 2 : 0;
        }
        for (std::size_t i = 0; i < length; ++i) put(arg[i]);
    }
    out[n] = 0;
    frame.body = p;
    return 1;
}

int MacBodyInputLine() {
    if (g_macroAbort != kAbortNone) return 0;
    const int key = ConPollKey();
    if (key == kKeyEscape) {
        g_macroAbort = kAbortEscape;
        return 0;
    }
    if (key == kKeyHold) ConGetKey();
    const int got = MacNextLine();
    // While g_bodyReading is set, KEYIN is passed on as plain text instead of asking for a typed
    // line.
    if (got && !g_bodyReading && IsKeyin(g_inputLine.data())) {
        const ScopedWord<uint16_t> reading(g_readingCommand, 1);  // a typed line, as at the prompt
        ConEditLine(g_inputLine.data());
        return 1;
    }
    if (got) MacEchoLine(g_inputLine.data());
    return got;
}

void MacRecover() {
    MacRestoreStore();
    g_statementRunning = 0;
    g_macroAbort = kAbortNone;
    g_ifLevel = 0;
    g_ifTakenLevel = 0;
    g_macroDepth = 0;
    // Frames are locals of MacRunFrame, so the pointer must not outlive the abandoned calls.
    g_macroFrame = nullptr;
    g_bodyReading = 0;
    g_printfMode = 0;
    g_consoleRouting.printBuffer = nullptr;
    g_lastConsoleChar = static_cast<uint8_t>(g_promptChar);
}
