/*
 * Turns fed, macro-supplied or typed lines into running commands. EngNextInputLine fills
 * g_inputLine, EngExecuteLine has it split into g_arguments and dispatched, and the first body
 * byte of the matching name-table entry chooses between a handler, a macro statement and a macro
 * call. Before a handler runs, the line is copied to g_commandBuffer and g_commandCursor is set
 * behind the command name. An abandoned line unwinds to EngCommandLoop as a RetmainJump exception,
 * and the loop recovers and prompts again.
 */
#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/command_state.h"
#include "engine/console_words.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/macro_switches.h"
#include "engine/side_words.h"
#include "engine/command_loop.h"

#include <cstring>
#include <utility>

#include "engine/command_table.h"
#include "engine/console.h"
#include "engine/coroutine_link.h"
#include "engine/engine_hooks.h"
#include "engine/key_wait.h"
#include "engine/line_editor.h"
#include "engine/macro_define.h"
#include "engine/macro_run.h"
#include "engine/macro_statements.h"
#include "engine/macro_store.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/textscreen.h"
#include "platform/cp932.h"

ArgumentList g_arguments;

namespace {

// Clears the command-running word however the handler leaves.
struct CommandRunningGuard {
    CommandRunningGuard() { g_commandRunning = 1; }
    ~CommandRunningGuard() { g_commandRunning = 0; }
};

// An assignment line: blanks and tabs, an identifier, '=' that is not "==",
// and the line not starting with VAL or G=. Returns the name's start, or null.
const char* AssignmentName(const char* line, std::size_t& length) {
    const char* p = line;
    while (*p == ' ' || *p == '\t') ++p;
    const char* name = p;
    while (EngIsIdentChar(static_cast<unsigned char>(*p))) ++p;
    // The length is stored even when null is returned. The '=' must follow the name directly:
    // "AB=5" gives length 2, while "AB =5" is no assignment.
    length = static_cast<std::size_t>(p - name);
    if (length == 0 || p[0] != '=' || p[1] == '=') return nullptr;
    // Null sends these lines on to the name table instead.
    if (ConMatchPrefix("VAL", line) || ConMatchPrefix("G=", line)) return nullptr;
    return name;
}

// The name must point into g_inputLine: its offset there locates the same text in the copy, where
// the cursor is placed.
void RunAssignment(const char* name, std::size_t length) {
    std::strcpy(g_commandBuffer.data(), g_inputLine.data());
    char* const at = g_commandBuffer.data() + (name - g_inputLine.data());
    g_commandCursor = at;
    g_engineHooks.suspend();
    g_engineHooks.assignRegister();
    g_engineHooks.resume();
    // A name that is no register's defines a user symbol instead (the name
    // lookup finds no row without raising the error flag); a register that
    // refused its value keeps the error.
    if (!g_engineHooks.isRegisterName(at, length)) {
        g_engineError = 0;
        // The register attempt may have moved the cursor, so the symbol definition starts again
        // from the name.
        g_commandCursor = at;
        g_engineHooks.defineSymbol();
    }
}

// Stops at end without an error and writes no NUL, so the caller must keep a byte free there and
// terminate the text itself.
void Append(char*& out, const char* end, const char* text) {
    while (*text && out < end) *out++ = *text++;
}

}  // namespace

void EngCommandLoop() {
    for (;;) {
        try {
            g_engineHooks.completeStop();
            MacRecover();
            // The prompt may still be showing from before the abandoned command.
            const TextScreen& s = g_textScreen;
            // True when the cursor stands right behind a prompt on the last row, for example row
            // 24, column 1 with lastRow 25. Without this test a second prompt would be printed.
            bool promptShowing = g_lastConsoleChar == g_promptChar && s.row + 1 == s.lastRow && s.column == 1;
            for (;;) {
                if (!promptShowing) {
                    g_engineHooks.stopHook();
                    if (g_lastConsoleChar != '\n') ConPutc('\n');
                    ConSetCursor(0, static_cast<uint16_t>(s.lastRow - 1));
                    ConPutc(g_promptChar);
                }
                promptShowing = false;
                // Stays 1 if the read itself is abandoned, which is how the catch block tells a
                // stop at the prompt from a failed command.
                g_readingCommand = 1;
                ConReadLine();
                g_readingCommand = 0;
                g_engineHooks.stopHook();
                EngMarkRetmain();
                EngExecuteLine();
            }
        } catch (const RetmainJump&) {
            // A line abandoned with its error flag set leaves it as the last
            // error (a stop reported at the prompt has none).
            if (!g_readingCommand && g_engineError != 0) g_lastError = g_engineError;
            g_readingCommand = 0;
        }
    }
}

void ConReadLine() {
    // A zero return means there is no line to run, so control goes back to the command loop.
    if (!EngNextInputLine()) EngJumpRetmain();
    std::memcpy(g_commandBuffer.data(), g_inputLine.data(), g_commandBuffer.size());
    g_commandCursor = g_commandBuffer.data();
}

int EngNextInputLine() {
    if (g_lastConsoleChar == '?' && !g_bodyReading) ConPutc('\b');
    // The built-in definitions at start-up.
    if (MacFeedActive() && MacFeedLine(g_inputLine.data())) return 1;
    // A break point's attached command comes first.
    if (const uint16_t number = std::exchange(g_pendingBreakCommand, 0); number >= 1 && number <= 16) {
        // The pending number was zeroed as it was taken, so the command is used once. A number
        // outside 1 to 16 or an empty text falls through to the next source.
        const char* command = g_engineHooks.breakCommandText(number);
        if (command[0] != 0) {
            std::strncpy(g_inputLine.data(), command, g_inputLine.size() - 1);
            MacEchoLine(g_inputLine.data());
            return 1;
        }
    }
    if (g_macroDepth > 0) return MacBodyInputLine();
    // Keys still queued from before the Escape are drained first, or they would be typed into the
    // new line.
    if (g_macroAbort == kAbortEscape) {
        while (ConPollKey() != 0) {}
        g_macroAbort = kAbortNone;
    }
    ConEditLine(g_inputLine.data());
    return 1;
}

void EngExecuteLine() {
    g_helpTopic = 0;
    g_engineError = 0;
    g_arguments.arg.fill(nullptr);
    g_arguments.count = 0;
    // An empty line keeps this empty argument 0 and passes through dispatch as kCmdNoMatch with
    // nothing executed. A line of blanks is split instead, leaves argument 0 null and is not
    // dispatched.
    g_arguments.arg[0] = g_inputLine.data();
    if (g_inputLine[0] != 0) EngSplitArguments();
    if (g_arguments.arg[0] != nullptr) EngDispatchLine();
    // Keys fed ahead for later input are discarded after an error, so they do not carry on behind
    // a failed command.
    if (g_engineError) ConDropFedKeys();
    g_lastError = g_engineError;
    g_engineError = 0;
}

// Commas separate arguments except inside brackets or quotes: "D 100,[A,B],'X,Y'" gives "D 100",
// "[A,B]" and "'X,Y'", count 3. Brackets and quotes stay in the text.
void EngSplitArguments() {
    ArgumentList& a = g_arguments;
    a.arg.fill(nullptr);
    a.count = 0;
    const char* p = g_inputLine.data();
    while (*p > 0 && static_cast<unsigned char>(*p) <= ' ') ++p;
    char* out = a.text.data();
    char* const outEnd = a.text.data() + a.text.size() - 1;
    // A line starting with '*', or a lone comma, is kept whole as argument 0, and count stays 0.
    if (*p == '*' || std::strcmp(p, ",") == 0) {
        a.arg[0] = out;
        Append(out, outEnd, p);
        *out = 0;
        return;
    }
    auto put = [&](char c) {
        if (out < outEnd) *out++ = c;
    };
    bool malformed = false;
    // Copies a '[' group up to its matching ']'; false when the line ends inside it.
    auto copyGroup = [&]() {
        int depth = 0;
        while (*p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // The second byte of a double-byte character can equal '[' or ']', so the pair is
            // copied without being tested.
            if (Cp932IsLeadByte(c) && p[1]) {
                put(*p++);
                put(*p++);
                continue;
            }
            put(*p++);
            // Nesting is counted: "[A[B]]" goes through depths 1, 2, 1, 0 and ends at the last
            // bracket.
            if (c == '[') ++depth;
            if (c == ']' && --depth == 0) return true;
        }
        return false;
    };
    for (std::size_t i = 0; i < kMaxArguments && !malformed; ++i) {
        if (*p == 0) break;
        char* start = out;
        a.arg[i] = start;
        bool ended = false;
        if (i > 0 && *p == '[') {
            malformed = !copyGroup();
            while (*p == ' ' || *p == '\t') ++p;
            ended = true;
        } else if (i > 0 && *p == '\'') {
            put(*p++);
            for (;;) {
                if (*p == 0) {
                    malformed = true;
                    break;
                }
                const char c = *p++;
                put(c);
                if (c == '\'') {
                    // A doubled quote stays inside the text: 'A''B' is one argument with all its
                    // quotes kept.
                    if (*p != '\'') break;
                    put(*p++);  // quotes directly behind each other continue the text
                }
            }
        }
        while (!ended && !malformed && *p && *p != ',') {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (i == 0 && c == '[') {
                malformed = !copyGroup();
            } else if (Cp932IsLeadByte(c) && p[1]) {
                put(*p++);
                put(*p++);
            } else {
                put(*p++);
            }
        }
        while (out > start && static_cast<unsigned char>(out[-1]) <= ' ') --out;
        put(0);
        ++a.count;
        if (*p == ',') {
            ++p;
            while (*p == ' ' || *p == '\t') ++p;
            // A comma with nothing behind it, as in "D 1,", is a format error.
            if (*p == 0) malformed = true;
        }
    }
    if (malformed) {
        a.count = 0;
        g_engineError = 1;
        EngAbort(kMsgCommandFormat);
    }
}

void EngDispatchLine() {
    g_engineHooks.pollStop();
    // An error left by the poll drops the line before any of it runs.
    if (g_engineError) return;
    const char* a0 = g_arguments.arg[0];
    std::size_t nameLength = 0;
    if (a0[0] == '&') {
        g_engineHooks.monitorCommand();
    } else if (a0[0] == '{') {
        if (g_macroDepth > 0) EngAbort(kMsgMacroDefinedInMacro);
        g_helpTopic = 1;
        MacDefine();
    } else if (std::strcmp(a0, "}") == 0) {
        MacEndIf();
    } else if (const char* name = AssignmentName(g_inputLine.data(), nameLength)) {
        // The search used g_inputLine rather than argument 0 because RunAssignment needs a pointer
        // into that buffer.
        RunAssignment(name, nameLength);
    } else {
        EngLookupCommand();
    }
}

void EngLookupCommand() {
    const char* a0 = g_arguments.arg[0];
    if (a0[0] == 0 || std::strcmp(a0, ".") == 0) {
        EngInvokeCommand(kCmdNoMatch, 0);
        return;
    }
    // The first match wins, so the table's descending order matters: DB comes before D, and "DB 1"
    // is not taken as D with operand "B 1".
    for (const NameEntry& entry : EngNameTable()) {
        const char* behind = ConMatchPrefix(entry.name, a0);
        if (!behind) continue;
        g_arguments.arg[0] = behind;
        // The cast keeps codes from 0x80 up positive where char is signed; the comparisons below
        // depend on it.
        const auto code = static_cast<uint8_t>(entry.body[0]);
        g_helpTopic = static_cast<uint16_t>(code - 0x80);
        if (code == 0x81 || code >= kFirstCommandCode) {
            // Rebuild the line: the name, the rest of argument 0, then ",arg" for each further one.
            LineBuffer line{};
            // Built apart from g_inputLine and copied at the end. "D 1 , 2" becomes "D 1,2",
            // without the blanks around the comma.
            char* out = line.data();
            const char* end = line.data() + line.size() - 1;
            Append(out, end, entry.name);
            Append(out, end, behind);
            for (std::size_t i = 1; i < kMaxArguments && g_arguments.arg[i]; ++i) {
                Append(out, end, ",");
                Append(out, end, g_arguments.arg[i]);
            }
            *out = 0;
            g_inputLine = line;
            // The rebuilt line starts with entry.name exactly, so its length is the cursor offset
            // of the operands.
            EngInvokeCommand(code, std::strlen(entry.name));
        } else if (code >= kFirstStatementCode && code <= kLastStatementCode && code != 0x8D && code != 0x8E &&
                   code != 0x90 && code != 0x91 && code != 0x94) {
            g_statementRunning = 1;
            EngRunStatement(code);
            if (g_engineError) EngAbort(kMsgCommandError);
        } else {
            // Any other first byte, including the five codes excluded above, makes the body run as
            // a macro.
            MacCall(entry.body);
        }
        return;
    }
    EngInvokeCommand(kCmdNoMatch, 0);
}

void EngInvokeCommand(uint8_t code, std::size_t nameLength) {
    g_statementRunning = 0;
    std::memcpy(g_commandBuffer.data(), g_inputLine.data(), g_commandBuffer.size());
    g_commandCursor = g_commandBuffer.data() + nameLength;
    EngRunCommandCode(code);
    // Reached only when the command returns normally; an exception from the handler passes over
    // it.
    g_engineHooks.sortSymbols();
}

void EngRunCommandCode(uint8_t code) {
    // An empty line runs no handler and raises no error, but the read cache is still dropped.
    if (g_commandBuffer[0] != 0) {
        if (code >= kFirstCommandCode) {
            CommandRunningGuard running;
            EngCommandHandler(code)();
        } else {
            EngIllegalCommand();
        }
    }
    g_engineHooks.dropReadCache();
}

uint8_t EngPromptChar() { return static_cast<uint8_t>(g_promptChar); }

void EngIllegalCommand() {
    g_helpTopic = 0;
    EngReportError(kMsgCommandError);
}
