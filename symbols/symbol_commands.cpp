/*
 * Lists the contents of the symbol tables on the console and defines or deletes public symbols
 * from command text. Both entry points read from the shared command cursor: SymCmdX picks a
 * listing by the keyword found there, and MacDefineSymbol takes a name and then a value. The
 * listings ask ConNewLinePaged before a row and give up the whole listing as soon as it returns
 * nonzero. A definition reads its value first and touches the table last, so bad input aborts
 * before the old symbol is removed.
 */
#include "symbols/symbol_commands.h"

#include <cstring>
#include <string>
#include <string_view>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/line_buffer.h"
#include "engine/line_editor.h"
#include "engine/macro_run.h"
#include "engine/messages.h"
#include "engine/page_prompt.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "symbols/public_symbols.h"
#include "symbols/scope_records.h"
#include "symbols/source_modules.h"
#include "symbols/symbol_database.h"
#include "symbols/type_ops.h"
#include "symbols/type_table.h"
#include "symbols/value_list.h"

namespace {

// Limits a row of ListTypes: a 32-byte type string is printed whole, while a 40-byte one shows its
// first 32 bytes and then " ..".
constexpr std::size_t kChainBytesShown = 32;

// The stored name is replaced by a tag name only when it reads "%%S" and the record's type is a
// tagged reference; SymTypeTagName leaves other names as they are.
std::string ScopeName(const ScopeRecord& r) {
    char name[kSymNameBufferMin];
    SymNameText(r.name, name);
    SymTypeTagName(name, sizeof name, r.type);
    return name;
}

void ListScopes() {
    for (std::uint32_t n = 0; n < SymScopeCount(); ++n) {
        if (ConNewLinePaged() != 0) return;
        const ScopeRecord& r = *SymScopeRecord(n);
        ConPrintf("%4u ", n);
        // Stays 0 for file, block and end records, so the c: column shows a type only for the
        // kinds handled by the default case.
        TypeNumber type = 0;
        std::uint32_t size = r.size;
        std::uint32_t link = r.link;
        std::uint32_t address = r.address;
        std::string name = ScopeName(r);
        switch (r.kind) {
            case kScopeFile: ConPuts("t:1        "); break;
            case kScopeBlock:
                ConPuts("   t:2     ");
                name.clear();
                break;
            case kScopeEnd:
                ConPuts("   t:ff    ");
                // An end record shows zeros in the shared columns below, whatever its fields hold.
                size = link = address = 0;
                name.clear();
                break;
            default:
                ConPrintf("       t:%d ", r.kind);
                type = r.type;
                break;
        }
        ConPrintf("c:%-8lx s:%-4x n:%-5u ", type, size, link);
        ConPrintf("%08lx %s", address, name.c_str());
    }
}

void ListTypes() {
    for (std::uint32_t i = 0; i < SymTypeCounter(); ++i) {
        if (ConNewLinePaged() != 0) return;
        const TypeNumber t = kTypeTableBase + i;
        const TypeString s = SymTypeString(t);
        // A table entry without a string still gets a row, so the numbering has no gaps: index 3
        // is type 515 and prints as 00000203 NULL.
        if (s.Empty()) {
            ConPrintf("%08lx NULL", t);
            continue;
        }
        ConPrintf("%08lx %5d", t, s.length);
        for (std::size_t b = 0; b < s.length && b < kChainBytesShown; ++b) ConPrintf(" %02x", s.bytes[b]);
        if (s.length > kChainBytesShown) ConPuts(" ..");
    }
}

void ListLines() {
    for (std::uint32_t m = 0; m < SymModuleCount(); ++m) {
        const SourceModule& module = *SymModuleRecord(m);
        if (ConNewLinePaged() != 0) return;
        char name[kSymNameBufferMin];
        SymNameText(module.name, name);
        ConPrintf(" %s", name);
        for (std::uint32_t i = 0; i < module.lineCount; ++i) {
            // Stopping here leaves both loops, so the remaining modules are not listed either.
            if (ConNewLinePaged() != 0) return;
            const LineRecord& r = *SymLineRecord(module, i);
            ConPrintf("\t%08lx %u", r.address, r.line);
        }
    }
}

void ListPublics(std::string_view pattern, bool withTypes) {
    for (std::uint32_t p = 0; p < SymPublicCount(); ++p) {
        const PublicSymbol& r = *SymPublicByRank(p);
        // Deleted symbols keep their rank in the table and are recognised by this address alone,
        // so they have to be skipped before matching.
        if (r.address == kSymDeletedAddress) continue;
        const std::string name(SymPublicName(r));
        // A name is matched as written and also without its leading '_', as
        // a lookup by name finds it.
        const bool prefixed = !g_symBounds.underscoreNames && name.size() > 1 && name[0] == '_';
        // An empty pattern matches any name. The second try drops the first character: with
        // underscoreNames off, the pattern "ma*" also finds "_main", because std::string(name, 1)
        // yields "main".
        const bool matched = pattern.empty() || ValMatchWildcard(pattern, name) != 0 ||
                             (prefixed && ValMatchWildcard(pattern, std::string(name, 1)) != 0);
        if (!matched) continue;
        if (ConNewLinePaged() != 0) return;
        ConPrintf("%08lx %s", r.address, name.c_str());
        if (withTypes) ConPrintf(" CHAIN=%ld(%08lx)", r.type, r.type);
    }
}

std::string_view Trimmed(const char* text) {
    // The result is a view into the caller's text, not a copy, so it holds only while that buffer
    // is unchanged. The casts to unsigned char keep bytes from 0x80 up from counting as blanks
    // where char is signed.
    std::string_view s(text);
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

// The value of a definition: the operand at the cursor, or a line asked for.
std::uint32_t DefinitionValue() {
    ConSkipBlanks();
    if (*g_commandCursor == '\0') {
        LineBuffer line{};
        if (!ConLineEditor(line.data(), kEditLineMax, 0)) EngAbort(kMsgDataError);
        // The typed line takes the place of the command text, since ConScanOperand takes its input
        // from the command cursor.
        std::strcpy(g_commandBuffer.data(), line.data());
        g_commandCursor = g_commandBuffer.data();
        ConSkipBlanks();
        if (*g_commandCursor == '\0') EngAbort(kMsgDataError);
    }
    const std::uint32_t value = ConScanOperand();
    ConSkipBlanks();
    // The operand must use up the rest of the line; text left behind it is an error just like a
    // failed scan. The error flag is cleared before the abort so that it does not stay set
    // afterwards.
    if (g_engineError != 0 || *g_commandCursor != '\0') {
        g_engineError = 0;
        EngAbort(kMsgDataError);
    }
    return value;
}

}  // namespace

void SymCmdX() {
    ConClearPagedLines();
    // Only a notice: the listing still runs, as scopes, types and lines are kept in tables of
    // their own.
    if (SymPublicCount() == 0) EngPrintMessage(kMsgNoDebugInformation);
    g_engineError = 0;
    ConSkipBlanks();
    if (ConMatchKeyword("%%LOCAL%%") == 0) {
        ListScopes();
    } else if (ConMatchKeyword("%%CHAIN%%") == 0) {
        ListTypes();
    } else if (ConMatchKeyword("%%LINE%%") == 0) {
        ListLines();
    } else {
        // A match also moves the cursor past the keyword, so what remains on the line is the
        // pattern in both forms.
        const bool withTypes = ConMatchKeyword("%%GLOBAL%%") == 0;
        ListPublics(Trimmed(g_commandCursor), withTypes);
    }
}

void MacDefineSymbol() {
    ConSkipBlanks();
    char* const start = g_commandCursor;
    while (EngIsIdentChar(static_cast<unsigned char>(*g_commandCursor))) ++g_commandCursor;
    const std::string name(start, g_commandCursor);
    if (name.empty()) EngAbort(kMsgDataError);
    ConSkipBlanks();
    if (*g_commandCursor == '=') {
        ++g_commandCursor;
        ConSkipBlanks();
        char* const value = g_commandCursor;
        // CAN deletes only when nothing but blanks follows it. Otherwise the cursor returns to the
        // start of the value, and the text is scanned as an ordinary operand.
        if (ConMatchKeyword("CAN") == 0 && Trimmed(g_commandCursor).empty()) {
            if (SymDeletePublic(name) != 0) EngAbort(kMsgDataError);
            return;
        }
        // Undoes the cursor movement of a keyword match that was followed by more text.
        g_commandCursor = value;
    } else if (*g_commandCursor != '\0') {
        EngAbort(kMsgDataError);
    }
    // Read before the old symbol is deleted, so an abort on a bad value leaves that symbol in
    // place. A bare NAME gets here with the cursor at the end of the line, which makes
    // DefinitionValue ask for a line.
    const std::uint32_t value = DefinitionValue();
    // A definition replaces the symbol of that name.
    SymDeletePublic(name);
    if (SymDefinePublic(name, value, kTypeNone) != 0) EngAbort(kMsgDebugAreaFull);
    // Definitions made while a macro runs give no confirmation.
    if (g_macroDepth == 0) EngPrintMessage(kMsgSymbolRegistered);
}
