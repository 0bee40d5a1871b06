// The statement dispatcher and the statements that are neither loops nor
// conditions: KILL, MLIST, BREAK, PRINTF, WAIT, echo and listing switches,
// cursor statements, command logs and command files.
#include "engine/command_codes.h"
#include "engine/command_cursor.h"
#include "engine/engine_hooks.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/macro_switches.h"
#include "engine/macro_statements.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "engine/command_file.h"
#include "engine/command_log.h"
#include "engine/command_loop.h"
#include "engine/console.h"
#include "engine/format.h"
#include "engine/key_wait.h"
#include "engine/keys.h"
#include "engine/macro_run.h"
#include "engine/macro_store.h"
#include "engine/messages.h"
#include "engine/page_prompt.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/scoped_word.h"
#include "engine/textscreen.h"
#include "platform/host.h"

namespace {

constexpr std::size_t kPrintfValues = 10;
// At kWaitStepMs per step this is 65535 * 100 ms, a little over 109 minutes, after which WAIT
// without an argument ends by itself.
constexpr uint32_t kWaitForever = 65535;
constexpr uint32_t kWaitStepMs = 100;

const char* StatementText() {
    const char* text = g_arguments.arg[0] != nullptr ? g_arguments.arg[0] : "";
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

// A decimal number for WAIT and LOCATE; ok false on an error.
uint32_t Decimal(const char* text, bool& ok) {
    LineBuffer copy{};
    std::strncpy(copy.data(), text, copy.size() - 1);
    // ConScanDecimal reads at g_commandCursor, so the cursor is pointed at the copy for the scan
    // and put back before anyone else uses it.
    char* const saved = g_commandCursor;
    g_commandCursor = copy.data();
    const uint32_t value = ConScanDecimal();
    g_commandCursor = saved;
    ok = g_engineError == 0;
    return value;
}

// The user macro of that name (any case); -1 after telling the user there is none.
int UserMacro(const char* text) {
    LineBuffer name{};
    for (std::size_t i = 0; text[i] != 0 && i + 1 < name.size(); ++i) {
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
    const int at = MacFindEntry(name.data());
    // A built-in of that name counts as not defined here, which keeps KILL and MLIST off the
    // command entries.
    if (at >= 0 && !MacIsBuiltinBody(g_macroStore.table[at].body)) return at;
    ConPutc('\n');
    ConPuts(text);
    EngPrintMessage(kMsgNotDefined);
    return -1;
}

// User macros in ascending order of names (the table is descending).
template <class Visit>
void ForEachUserMacro(Visit visit) {
    const std::span<const NameEntry> table = MacNameTable();
    // The visitor must not add or remove entries, since the span and its size were taken before
    // the walk.
    for (std::size_t i = table.size(); i-- > 0;) {
        if (!MacIsBuiltinBody(table[i].body)) visit(table[i]);
    }
}

// MLIST >file: all user macros in a form that '<file' reads back.
void WriteMacroFile(const char* text) {
    char name[kFileNameMax];
    if (!MacFileNameFrom(text, name, sizeof name)) {
        g_engineError = 1;
        return;
    }
    const int handle = HostCreateFile(name);
    if (handle < 0) EngAbort(kMsgCannotCreate);
    LogWriter out(handle);
    // The file switches listing off, redefines each macro as {NAME, body and }, and switches
    // listing on again. Once a write fails, ok short-circuits all later ones.
    bool ok = out.PutText("* loading ") && out.PutText(name) && out.PutText("\nnlist\n");
    ForEachUserMacro([&](const NameEntry& entry) {
        ok = ok && out.Put('{') && out.PutText(entry.name) && out.Put('\n');
        for (const char* p = entry.body; ok && *p; ++p)
            ok = out.Put(*p == '\r' ? '\n' : static_cast<unsigned char>(*p));
        ok = ok && out.PutText("}\n");
    });
    ok = ok && out.PutText("list\n* load end\n");
    // Closed before the result is tested, so the handle is released on the failure path too.
    HostCloseFile(handle);
    if (!ok) EngAbort(kMsgDiskFull);
}

void ListBody(const NameEntry& entry) {
    ConClearPagedLines();
    const char* p = entry.body;
    while (*p) {
        // The line break comes before every line but the first, so none follows the last one; a
        // true result from the pager ends the listing.
        if (p != entry.body && ConNewLinePaged()) return;
        for (; *p && *p != '\r'; ++p) ConPutc(static_cast<unsigned char>(*p));
        if (*p == '\r') ++p;
    }
}

// Copies a statement's PRINTF format, without one leading and one trailing
// quote, with its backslash escapes converted.
void ConvertFormat(const char* text, char* out, std::size_t size) {
    std::size_t length = std::strlen(text);
    // The quotes are dropped independently, and a lone quote is used up by the first test, so the
    // second never looks before the text.
    if (length > 0 && text[0] == '\'') ++text, --length;
    if (length > 0 && text[length - 1] == '\'') --length;
    std::size_t n = 0;
    for (std::size_t i = 0; i < length && n + 1 < size;) {
        char c = text[i++];
        if (c == '\\' && i < length) {
            c = text[i++];
            switch (c) {
                case 'b': c = '\b'; break;
                case 'n': c = '\n'; break;
                case 'r': c = '\r'; break;
                case 't': c = '\t'; break;
                // Any other escaped character stands for itself, so "\\" gives one backslash. Up
                // to three octal digits make one character: "\101" is (1*8+0)*8+1 = 65, 'A', and a
                // fourth digit is ordinary text.
                default:
                    if (c >= '0' && c <= '7') {
                        int value = c - '0';
                        for (int k = 0; k < 2 && i < length && text[i] >= '0' && text[i] <= '7'; ++k) {
                            value = value * 8 + (text[i++] - '0');
                        }
                        c = static_cast<char>(value);
                    }
            }
        }
        out[n++] = c;
    }
    out[n] = 0;
}

// A PRINTF value: a C expression at the PC. One that is no value sets the
// error flag.
uint32_t PrintfValue(const char* text, bool& ok) {
    uint32_t value = 0;
    ok = g_engineHooks.evalCValue(text, value);
    g_engineError = ok ? 0 : 1;
    return ok ? value : 0;
}

// Rows of the command area: live while it is the current viewport, saved otherwise.
Viewport CommandArea() {
    if (g_textScreen.currentViewport != kViewportCommand) return g_textScreen.viewports[kViewportCommand];
    return {.column = g_textScreen.column,
            .row = g_textScreen.row,
            .firstRow = g_textScreen.firstRow,
            .lastRow = g_textScreen.lastRow};
}

}  // namespace

uint32_t MacEvaluate(const char* text, bool& ok) {
    LineBuffer copy{};
    std::strncpy(copy.data(), text, copy.size() - 1);
    const char* cursor = copy.data();
    while (*cursor == ' ' || *cursor == '\t') ++cursor;
    const uint32_t value = g_engineHooks.evalNumber(cursor);
    ok = g_engineError == 0;
    return ok ? value : 0;
}

void MacRunCommandLine(const char* text) {
    // g_inputLine is overwritten, so a caller that still needs the line being executed must copy
    // it first. The last byte is set because strncpy adds no NUL to a text that fills the space.
    std::strncpy(g_inputLine.data(), text, g_inputLine.size() - 1);
    g_inputLine.back() = 0;
    EngExecuteLine();
}

bool MacFileNameFrom(const char* text, char* out, std::size_t size) {
    if (text == nullptr || size == 0) return false;
    while (*text != 0 && static_cast<uint8_t>(*text) <= ' ') ++text;
    std::size_t n = 0;
    for (; *text != 0 && n + 1 < size; ++text) {
        // Control characters are left out inside the name too, not just before it, while inner
        // spaces stay: " a b.txt \r" becomes "a b.txt" once the trailing space is trimmed.
        if (static_cast<uint8_t>(*text) >= ' ') out[n++] = *text;
    }
    while (n > 0 && out[n - 1] == ' ') --n;
    out[n] = 0;
    return n > 0;
}

void ConLocate(uint16_t col, uint16_t row) {
    const uint16_t width = g_textScreen.columnsInUse != 0 ? g_textScreen.columnsInUse : kScreenColumns;
    // Out-of-range positions are clamped rather than refused: with 80 columns in use, column 90
    // becomes 79. The row has the same origin as a viewport's firstRow, which callers have already
    // added.
    ConSetCursor(std::min<uint16_t>(col, width - 1), std::min<uint16_t>(row, kScreenMaxRowsInUse - 1));
}

void MacKill() {
    // Removing an entry moves the text behind it down, which could shift a body under the frame
    // that is reading it.
    if (g_macroDepth > 0) EngAbort(kMsgMacroKilledInMacro);
    const char* text = StatementText();
    if (*text == 0) {
        EngPrintMessage(kMsgCommandFormat);
        return;
    }
    if (std::strcmp(text, "*") == 0) {
        MacEchoChar('\n');
        g_quietReload = 1;
        MacLoadBuiltins();
        EngJumpRetmain();
    }
    const int at = UserMacro(text);
    if (at >= 0) MacRemoveEntry(static_cast<std::size_t>(at));
}

void MacList() {
    const char* text = StatementText();
    if (*text == '>') {
        WriteMacroFile(text + 1);
        return;
    }
    if (*text == 0) {
        ConClearPagedLines();
        bool first = true;
        bool stopped = false;
        ForEachUserMacro([&](const NameEntry& entry) {
            // The walk cannot be cut short, so after the pager stops it the remaining visits do
            // nothing. Testing first skips the line break before the first name.
            if (stopped || (!first && (stopped = ConNewLinePaged()))) return;
            first = false;
            ConPuts(entry.name);
        });
        return;
    }
    const int at = UserMacro(text);
    if (at >= 0) ListBody(g_macroStore.table[at]);
}

void MacBreak() {
    // Outside a macro the flag must stay clear: a left-over break would end the next macro at its
    // first fetch.
    if (g_macroDepth > 0) g_macroAbort = kAbortBreak;
}

void MacPrintf() {
    const char* text = StatementText();
    if (*text == 0) {
        g_engineError = 1;
        return;
    }
    LineBuffer format{};
    ConvertFormat(text, format.data(), format.size());
    std::array<FormatArg, kPrintfValues> values{};
    std::size_t count = 0;
    // Copies first: evaluating may not disturb the split line, but the texts
    // must outlive it in any case.
    for (std::size_t i = 1; i < g_arguments.count && count < kPrintfValues; ++i) {
        bool ok = true;
        // Argument 0 is the format, so values start at 1, and those past the tenth are ignored.
        // The first one that fails ends the statement before any of the format is printed.
        values[count++] = FormatArg(PrintfValue(g_arguments.arg[i], ok));
        if (!ok) return;
    }
    // A %s that cannot read target memory abandons the statement.
    const ScopedWord<uint8_t> mode(g_printfMode, 1);
    ConFormat(ConPutc, format.data(), std::span<const FormatArg>(values.data(), count));
}

void MacWait() {
    const char* text = StatementText();
    bool ok = true;
    const uint32_t count = *text == 0 ? kWaitForever : Decimal(text, ok);
    // A bad number makes WAIT end at once with the error cleared, so the dispatcher sees no error.
    if (!ok) {
        g_engineError = 0;
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const int key = ConPollKey();
        if (key != 0) {
            while (ConPollKey() != 0) {}
            // Esc does more than end the wait: it ends all running macros, closes the command file
            // and turns listing back on.
            if (key == kKeyEscape) {
                g_macroAbort = kAbortEscape;
                MacCloseCommandFile();
                g_listing = 1;
            }
            return;
        }
        HostSleep(kWaitStepMs);
    }
}

namespace {

// '.' name=value: the statement's text, commas and all, goes to the command
// buffer, where the definition reads it as the assignment line does.
void DefineSymbolStatement() {
    char* out = g_commandBuffer.data();
    const char* const end = g_commandBuffer.data() + g_commandBuffer.size() - 1;
    for (std::size_t i = 0; i < kMaxArguments && g_arguments.arg[i] != nullptr; ++i) {
        for (const char* p = i == 0 ? StatementText() : g_arguments.arg[i]; *p != '\0' && out < end; ++p) *out++ = *p;
        // Puts back the commas at which the line was split, so arguments "x=a" and "b" become
        // "x=a,b".
        if (i + 1 < kMaxArguments && g_arguments.arg[i + 1] != nullptr && out < end) *out++ = ',';
    }
    *out = '\0';
    g_commandCursor = g_commandBuffer.data();
    g_engineHooks.defineSymbol();
}

}  // namespace

void MacRunStatement(uint8_t code) {
    switch (code) {
        case kStmtWhile: MacWhileFor(0); break;
        case kStmtDo: MacDoWhile(); break;
        case kStmtRepeat: MacRepeat(); break;
        case kStmtIf: MacIf(); break;
        case kStmtElse:
        case kStmtElseIf: MacElse(); break;
        case kStmtFor: MacWhileFor(1); break;
        case kStmtKill: MacKill(); break;
        case kStmtMlist:
            // MLIST starts a new line even with echo off, whereas PRINTF does so only with echo
            // on.
            ConPutc('\n');
            MacList();
            break;
        case kStmtBreak: MacBreak(); break;
        case kStmtDefine: DefineSymbolStatement(); break;
        case kStmtWait: MacWait(); break;
        case kStmtSall: g_macroEcho = 0; break;
        case kStmtLall: g_macroEcho = 1; break;
        case kStmtPrintf:
            MacEchoChar('\n');
            MacPrintf();
            break;
        case kStmtList: g_listing = 1; break;
        case kStmtNlist: g_listing = 0; break;
        case kStmtBel: ConBeep(); break;
        case kStmtHome: ConLocate(0, CommandArea().firstRow); break;
        case kStmtLocate: {
            bool ok = true;
            const uint32_t x = Decimal(g_arguments.arg[0] != nullptr ? g_arguments.arg[0] : "", ok);
            // y is scanned only when x was good, and a failure returns with the error flag still
            // set, which has the statement abandoned with a message.
            const uint32_t y = ok ? Decimal(g_arguments.count > 1 ? g_arguments.arg[1] : "", ok) : 0;
            if (!ok) return;
            // A row below the command area is its last row.
            const Viewport area = CommandArea();
            // lastRow is one past the end, and an empty area counts as one row so that rows - 1
            // cannot wrap. With firstRow 10, lastRow 20 and y = 50, rows is 10 and the cursor goes
            // to 10 + 9 = 19.
            const uint32_t rows = area.lastRow > area.firstRow ? area.lastRow - area.firstRow : 1u;
            // Clamped before the narrowing, as 65536 would otherwise turn into column 0; ConLocate
            // then limits it to the width.
            ConLocate(static_cast<uint16_t>(std::min<uint32_t>(x, 0xFFFF)),
                      static_cast<uint16_t>(area.firstRow + std::min(y, rows - 1)));
            g_locateDone = 1;
            break;
        }
        case kStmtCls: {
            const Viewport area = CommandArea();
            for (uint16_t row = area.firstRow; row < area.lastRow; ++row) ConClearToEol(0, row);
            ConLocate(0, area.firstRow);
            break;
        }
        case kStmtLogAppend: MacOpenLog(true); break;
        case kStmtLog: MacOpenLog(false); break;
        case kStmtCommandFile: MacOpenCommandFile(); break;
        default: break;  // '*': a comment
    }
}
