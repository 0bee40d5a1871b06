/*
 * Reads brace-delimited blocks line by line and enters them as named macros in a table kept in
 * descending name order. A definition puts its upper-cased name at the store's free position,
 * links a table entry, then lets the block reader append the body straight behind the name. The
 * free position moves only when the closing line has come; until then a recovery record holds the
 * earlier state.
 */
#include "engine/command_cursor.h"
#include "engine/command_state.h"
#include "engine/error_words.h"
#include "engine/line_buffer.h"
#include "engine/macro_define.h"

#include <cctype>
#include <cstring>

#include "engine/command_loop.h"
#include "engine/console.h"
#include "engine/macro_run.h"
#include "engine/macro_store.h"
#include "engine/messages.h"
#include "engine/retmain.h"
#include "engine/scoped_word.h"

namespace {

constexpr const char* kBlockOpeners[] = {"WHILE{", "DO{", "IF{", "}ELSEIF{", "FOR{", "}ELSE{", "REPEAT{"};

}  // namespace

// Only first is upper-cased, so text must be given in capitals. A first shorter than text fails at
// its NUL, before anything behind it is read.
bool MacBeginsWith(const char* first, const char* text) {
    if (first == nullptr) return false;
    for (; *text; ++first, ++text) {
        if (std::toupper(static_cast<unsigned char>(*first)) != *text) return false;
    }
    return true;
}

bool MacIsBlockOpener(const char* first) {
    if (first == nullptr) return false;
    if (first[0] == '{') return true;
    for (const char* opener : kBlockOpeners) {
        if (MacBeginsWith(first, opener)) return true;
    }
    return false;
}

int MacReadBodyLine() {
    // A typed body line is read like a command line (the window side knows
    // the editor waits for one).
    const bool typed = g_macroDepth == 0;
    if (typed) {
        ConPutc('\n');
        ConPutc('?');
    } else {
        MacEchoChar('\n');
        MacEchoChar('?');
    }
    const ScopedWord<uint16_t> reading(g_readingCommand, typed ? uint16_t{1} : g_readingCommand);
    const ScopedWord<uint8_t> body(g_bodyReading, 1);
    return EngNextInputLine();
}

char* MacReadBlock(char* dest, LineBuffer* closing) {
    int depth = 1;
    for (;;) {
        if (!MacReadBodyLine()) EngAbort(kMsgMacroNotClosed);
        EngSplitArguments();
        const char* first = g_arguments.arg[0];
        if (first != nullptr && first[0] == '}') {
            // Closing is counted before opening, so a line can do both: in a nested IF at depth 2,
            // }ELSE{ drops to 1 and the opener test below restores 2.
            if (--depth == 0) {
                if (closing != nullptr) *closing = g_inputLine;
                *dest++ = 0;
                return dest;
            }
        }
        if (MacIsBlockOpener(first)) ++depth;
        const std::size_t length = std::strlen(g_inputLine.data());
        // The extra byte is for the CR that follows the line.
        if (dest + length + 1 > MacTextLimit()) EngAbort(kMsgMacroBufferFull);
        std::memcpy(dest, g_inputLine.data(), length);
        dest += length;
        *dest++ = '\r';
    }
}

void MacDefine() {
    MacroStore& s = g_macroStore;
    const char* p = g_inputLine.data();
    while (*p != 0 && static_cast<uint8_t>(*p) <= ' ') ++p;
    ++p;  // the '{'
    while (*p != 0 && static_cast<uint8_t>(*p) <= ' ') ++p;
    char* name = s.free;
    std::size_t length = 0;
    while (static_cast<uint8_t>(p[length]) > ' ' && static_cast<uint8_t>(p[length]) < 0x80) ++length;
    if (length == 0) {
        g_engineError = 1;
        return;
    }
    if (name + length + 1 > MacTextLimit()) EngAbort(kMsgMacroBufferFull);
    for (std::size_t i = 0; i < length; ++i)
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[i])));
    name[length] = 0;

    std::size_t at = 0;
    bool replace = false;
    for (; at < s.count; ++at) {
        const int order = std::strcmp(s.table[at].name, name);
        if (order == 0) {
            if (MacIsBuiltinBody(s.table[at].body)) EngAbort(kMsgMacroNameIsCommand);
            replace = true;
            break;
        }
        // The first smaller name marks the insertion point: with C and A in the table, B stops at
        // index 1 and A moves up.
        if (order < 0) break;
    }
    // Filled in before the table changes, so an abort while the body is read still finds the old
    // entry, count and free position.
    g_macroRecovery = {.active = true,
                       .position = at,
                       .previous = replace ? s.table[at] : NameEntry{},
                       .replaced = replace,
                       .countBefore = s.count,
                       .freeBefore = s.free};
    char* body = name + length + 1;
    if (!replace) {
        std::copy_backward(s.table + at, s.table + s.count, s.table + s.count + 1);
        ++s.count;
    }
    s.table[at] = {name, body};
    // With 100 slots, an insertion that brings the count to 99 aborts here, while the recovery
    // record is still active.
    if (s.count >= s.slots - 1) EngAbort(kMsgMacroBufferFull);
    s.free = MacReadBlock(body, nullptr);
    // Copied first because clearing the record would lose the replaced entry, whose text is
    // dropped last.
    const MacroRecovery done = g_macroRecovery;
    g_macroRecovery = {};
    // The replaced text goes, so that redefining a macro does not use up the store.
    if (done.replaced) MacDropEntryText(done.previous);
}
