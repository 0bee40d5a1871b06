/*
 * Keeps text macros as pool handles packed from slot 0, where the first zero handle ends the used
 * slots, and substitutes them into expression text. Listing, lookup and expansion rely on that
 * packing: FindSlot answers a missing name with the used count, which is also the slot where
 * EngCmdDefine stores a new entry. Each entry is one text, split again at its first blank into
 * name and replacement.
 */
#include "engine/define_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/console.h"
#include "engine/history_file.h"
#include "engine/messages.h"
#include "engine/scanners.h"

namespace {

constexpr std::size_t kExpansionMax = 1023;

// Identifier characters of a define name: digits, letters, '_' and double-byte
// characters (a lead byte takes its trail byte along).
std::size_t IdentifierLength(const char* text) {
    std::size_t n = 0;
    while (text[n] != '\0') {
        const auto c = static_cast<unsigned char>(text[n]);
        // A trail byte can equal an ASCII character, as in 0x83 0x5C, so it is taken unseen with
        // its lead byte. A lead byte right before the terminator is not paired, which keeps the
        // scan inside the text.
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && text[n + 1] != '\0') {
            n += 2;
        } else if (EngIsIdentChar(c)) {
            ++n;
        } else {
            break;
        }
    }
    return n;
}

std::string_view EntryName(const std::string& entry) { return std::string_view(entry).substr(0, entry.find(' ')); }

std::size_t UsedSlots() {
    return static_cast<std::size_t>(std::find(g_defineTable.begin(), g_defineTable.end(), 0u) - g_defineTable.begin());
}

// Slot of the entry named name; the used count when there is none.
std::size_t FindSlot(std::string_view name) {
    const std::size_t used = UsedSlots();
    for (std::size_t i = 0; i < used; ++i) {
        if (EntryName(EngPoolText(g_defineTable[i])) == name) return i;
    }
    return used;
}

void ListDefines() {
    for (std::size_t i = 0; i < UsedSlots(); ++i) {
        ConPuts("\n#define ");
        ConPuts(EngPoolText(g_defineTable[i]).c_str());
    }
}

// Closes the gap so that the used slots stay packed: handles 5, 7, 9, 0 become 5, 9, 0 when slot 1
// goes. The copy leaves the last slot's old value in place, so that slot is cleared separately.
void DeleteSlot(std::size_t slot) {
    std::copy(g_defineTable.begin() + static_cast<std::ptrdiff_t>(slot) + 1, g_defineTable.end(),
              g_defineTable.begin() + static_cast<std::ptrdiff_t>(slot));
    g_defineTable.back() = 0;
}

// The terminator counts as below 0x20, which is what stops the name scan at the end of the line.
// The cast keeps double-byte characters from testing as negative and ending the name.
bool NameEnds(char c) { return c == ' ' || c == ',' || static_cast<unsigned char>(c) < 0x20; }

// The replacement behind the separator: up to the end or "/*", trailing blanks cut.
std::string Replacement(const char* at) {
    while (*at == ' ' || *at == '\t') ++at;
    const char* comment = std::strstr(at, "/*");
    std::string text(at, comment != nullptr ? static_cast<std::size_t>(comment - at) : std::strlen(at));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    return text;
}

}  // namespace

std::string MacExpandDefines(const char* text) {
    if (g_defineTable[0] == 0) return text;
    std::string out;
    const char* at = text;
    while (*at != '\0' && out.size() < kExpansionMax) {
        const std::size_t n = IdentifierLength(at);
        if (n == 0) {
            out += *at++;
            continue;
        }
        // Digits count as identifier characters, so 0x1A is looked up as one word and a define
        // named A leaves it alone.
        const std::string_view word(at, n);
        const std::size_t slot = FindSlot(word);
        if (slot < UsedSlots()) {
            const std::string entry = EngPoolText(g_defineTable[slot]);
            const std::size_t blank = entry.find(' ');
            if (blank != std::string::npos) out += entry.substr(blank + 1);
        } else {
            out += word;
        }
        at += n;
    }
    // The loop tests the length only before each step, so a replacement appended at 1020
    // characters can pass the limit.
    if (out.size() > kExpansionMax) out.resize(kExpansionMax);
    return out;
}

void EngCmdDefine() {
    ConSkipBlanks();
    const char* at = g_commandCursor;
    if (*at == '\0') {
        ListDefines();
        return;
    }
    if (at[0] == '*' && ConSkipSpaces(at + 1)[0] == '\0') {
        g_defineTable.fill(0);
        return;
    }
    const char* end = at;
    while (!NameEnds(*end)) ++end;
    const std::string name(at, static_cast<std::size_t>(end - at));
    if (name.empty()) {
        EngReportError(kMsgDataError);
        return;
    }
    const std::size_t slot = FindSlot(name);
    const bool exists = slot < UsedSlots();
    // The separator is skipped, so "N,5" and "N 5" both store "N 5". A comment alone behind the
    // name leaves the replacement empty, which counts as a deletion.
    const std::string replacement = *end != '\0' ? Replacement(end + 1) : std::string();
    if (replacement.empty()) {
        // NAME alone deletes it.
        if (!exists) {
            EngReportError(kMsgDataError);
            return;
        }
        DeleteSlot(slot);
        return;
    }
    if (!exists && slot == kDefineSlots) {
        // A full table refuses the new name rather than drop a define in use.
        EngReportError(kMsgMacroBufferFull);
        return;
    }
    // The text is stored before the slot is touched, so a failure keeps the old define. A zero
    // handle must not enter the table, where it would hide the slots behind it.
    const uint32_t handle = EngStorePoolText(name + " " + replacement);
    if (handle == 0) {
        EngReportError(kMsgDebugAreaFull);
        return;
    }
    g_defineTable[slot] = handle;
}
