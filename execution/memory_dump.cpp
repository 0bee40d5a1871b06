/*
 * Prints target memory as lines of address, values and characters. MemCmdD points the cursor at
 * its arguments, and MemParseDumpArgs reads them into a copy of the layout, completes it with
 * MemApplyLayoutUnit and, for a command, calls MemDumpLine until the range is done. MemWindowLine
 * reaches the same MemDumpLine, but redirects the console into a buffer first. Format and cell
 * width are derived from unit and radix, so MemApplyLayoutUnit has to run after either changes; a
 * window layout asks for that through its recompute field.
 */
#include "execution/memory_format.h"
#include "execution/memory_dump.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/command_state.h"
#include "engine/console.h"
#include "engine/console_routing.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/macro_switches.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "engine/textscreen.h"
#include "execution/board_wrappers.h"
#include "execution/memory_float.h"
#include "execution/runctl.h"
#include "execution/target_memory.h"
#include "symbols/public_symbols.h"

DumpLayout g_dumpLayout;

namespace {

// Indexed by radix + SizeIndex(unit), which is why the DumpRadix values are 3 apart: decimal words
// are 3 + 1 = 4, "%6ld ". The default items and cell widths below share this index.
constexpr const char* kValueFormats[9] = {
    "%02lx ", "%04lx ", "%08lx ", "%4ld ", "%6ld ", "%11ld ", "%03lo ", "%06lo ", "%011lo ",
};
constexpr uint16_t kDefaultItems[9] = {16, 8, 4, 8, 4, 4, 8, 4, 4};
constexpr uint16_t kValueWidths[9] = {2, 4, 8, 4, 6, 11, 3, 6, 11};
constexpr uint32_t kMaxItems = 32;
constexpr uint32_t kMaxCharItems = 128;
// The largest line: 128 characters, or 32 doubles.
constexpr std::size_t kLineBytes = 32 * 8;
// Lines of a `D` without an end when its output goes to another viewport.
constexpr int kViewportLines = 8;

// IsLead and IsShown have no byte value in common, so a lead byte without a valid trail byte shows
// as '.'.
bool IsLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrail(uint8_t c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }
bool IsShown(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xDF); }

int SizeIndex(uint16_t unit) { return unit == 'W' ? 1 : unit == 'D' ? 2 : 0; }

bool IntegerUnit(uint16_t unit) { return unit == 'B' || unit == 'W' || unit == 'D'; }

uint32_t ItemValue(const uint8_t* bytes, uint16_t size) {
    uint32_t v = 0;
    // The byte at the lowest address becomes the low one, so 34 12 is 0x1234 before MemOrder16 or
    // MemOrder32 adjusts it.
    for (int i = size - 1; i >= 0; --i) v = v << 8 | bytes[i];
    return size == 4 ? MemOrder32(v) : size == 2 ? MemOrder16(static_cast<uint16_t>(v)) : v;
}

// Decimal 'B' and 'W' values are signed.
uint32_t Signed(uint32_t v, uint16_t size) {
    // Going through the narrow signed type spreads the top bit: byte 0xFF becomes 0xFFFFFFFF,
    // which the decimal format prints as -1.
    if (size == 1) return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(v)));
    if (size == 2) return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(v)));
    return v;
}

void PrintAddressColumn(uint32_t address, int mode) {
    if (mode == kDumpLineCommand) ConPutc('\n');
    MemPrintf("%08lx", static_cast<unsigned long>(address));
    if (mode >= kDumpLineMark) {
        // The mark takes the place of the address column's blank.
        const int n = mode - kDumpLineMark;
        ConPutc('+');
        // Marks from 16 up share '*', so the marked column stays three characters wide like the
        // blanks of a plain window line.
        ConPutc(n >= 16 ? '*' : "0123456789abcdef"[n]);
        ConPutc(' ');
    } else {
        ConPuts(mode == kDumpLineWindow ? "   " : "  ");
    }
}

void PrintFloatItem(const uint8_t* bytes, uint16_t unit, int mode) {
    std::array<char, kFloatTextSize> text{};
    // 10-byte floats are not converted: their row shows the raw bytes in every mode.
    if (mode == kDumpLineCommand || unit == 'T') {
        for (uint16_t i = 0; i < MemUnitSize(unit); ++i) MemPrintf("%02x ", bytes[i]);
    }
    if (unit == 'T') return;
    if (unit == 'S') {
        MemFormatDouble(MemFloatToDouble(ItemValue(bytes, 4)), text.data(), 6);
    } else {
        MemFormatDouble(MemWordsToDouble(ItemValue(bytes, 4), ItemValue(bytes + 4, 4)), text.data(), 15);
    }
    ConPrintFloatField(text.data());
}

}  // namespace

uint16_t MemUnitSize(uint16_t unit) {
    switch (unit) {
        case 'W': return 2;
        case 'D':
        case 'S': return 4;
        case 'L': return 8;
        case 'T': return 10;
        default: return 1;
    }
}

void MemApplyLayoutUnit(DumpLayout& layout) {
    const int index = layout.radix + SizeIndex(layout.unit);
    layout.format = kValueFormats[index];
    layout.unitSize = MemUnitSize(layout.unit);
    switch (layout.unit) {
        case 'S':
            // Float units overwrite the item count with 1, while character and integer units keep
            // one that is not zero. A caller that wants the default after a change of unit has to
            // clear items first.
            layout.items = 1;
            layout.cellWidth = 13;
            break;
        case 'L':
        case 'T':
            layout.items = 1;
            layout.cellWidth = 23;
            break;
        case 'A':
            if (layout.items == 0) layout.items = 32;
            layout.cellWidth = 1;
            break;
        default:
            if (layout.items == 0) layout.items = kDefaultItems[index];
            layout.cellWidth = kValueWidths[index];
            break;
    }
}

void MemCharColumn(std::span<const uint8_t> bytes, char* out) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t c = bytes[i];
        // The length test keeps a lead byte at the end of the text from being paired with a byte
        // beyond it. A pair consumes two bytes and writes two, so the output is as long as the
        // input plus the final NUL.
        if (IsLead(c) && i + 1 < bytes.size() && IsTrail(bytes[i + 1])) {
            *out++ = static_cast<char>(c);
            *out++ = static_cast<char>(bytes[++i]);
        } else {
            *out++ = IsShown(c) ? static_cast<char>(c) : '.';
        }
    }
    *out = 0;
}

DumpLineResult MemDumpLine(uint32_t address, const DumpLayout& layout, int mode) {
    // Only the first byte decides whether the line fails; a line that runs out of the map later is
    // still printed up to that point.
    if (g_commandRunning && !TgtIsMapped(address)) {
        ConPutc('\n');
        EngReportError(kMsgBusError);
        return {address, true};
    }
    const uint16_t size = MemUnitSize(layout.unit);
    const uint32_t count = std::min<uint32_t>(layout.items, layout.unit == 'A' ? kMaxCharItems : kMaxItems);
    const uint32_t bytes = std::min<uint32_t>(count * size, kLineBytes);
    PrintAddressColumn(address, mode);
    if (BrdConnectionLost()) {
        ConPuts("????");
        for (uint32_t i = 0; i < count; ++i) ConPutc(' ');
        return {address + bytes, false};
    }
    // Only the mapped part of the line is read; an item beyond it shows "????".
    const uint32_t readable = TgtMappedLength(address, bytes, true);
    g_mapError = 0;
    std::array<uint8_t, kLineBytes> data{};
    if (readable > 0) TgtReadBlock(data.data(), address, static_cast<uint16_t>(readable));
    const uint32_t whole = readable / size;

    if (layout.unit != 'A') {
        for (uint32_t i = 0; i < count; ++i) {
            if (i >= whole) {
                ConPuts("????");
                break;
            }
            const uint8_t* item = data.data() + i * size;
            if (IntegerUnit(layout.unit)) {
                uint32_t v = ItemValue(item, size);
                const char* format = layout.format ? layout.format : kValueFormats[SizeIndex(layout.unit)];
                if (layout.radix == kDumpDecimal)
                    MemPrintf(format, static_cast<long>(static_cast<int32_t>(Signed(v, size))));
                else
                    MemPrintf(format, static_cast<unsigned long>(v));
                // An even count gets an extra blank in the middle, after the eighth of 16 items
                // for example.
                if (count % 2 == 0 && i + 1 == count / 2) ConPutc(' ');
            } else {
                PrintFloatItem(item, layout.unit, mode);
            }
        }
    }
    // A line cut short by the map ends at its "????".
    const bool chars =
        layout.unit == 'A' ||
        (whole == count && (layout.unit == 'B' || (mode == kDumpLineCommand && IntegerUnit(layout.unit))));
    // 'B' lines carry the character column in every mode, 'W' and 'D' lines only in the command's
    // output.
    if (chars) {
        if (layout.unit != 'A') ConPutc(' ');
        std::array<char, kLineBytes + 1> text{};
        MemCharColumn(std::span<const uint8_t>(data.data(), whole * size), text.data());
        ConPuts(text.data());
        if (layout.unit == 'A' && whole < count) ConPuts("????");
    }
    if (mode == kDumpLineWatch) {
        if (const char* name = SymAddressToText(address, false)) {
            ConPutc(' ');
            ConPuts(name);
        }
    }
    return {address + bytes, false};
}

void MemParseDumpArgs(int mode, DumpLayout& layout) {
    DumpLayout next = layout;
    // A watch's text begins with its address (W carries no unit letter): the
    // unit stays the one of the layout given, and a name such as samples or
    // B000 keeps its first letter.
    if (mode == 1) {
        // A watch begins at hexadecimal each time, while `D` keeps the radix of the dump before it
        // until a radix field changes it.
        next.radix = kDumpHex;
    } else {
        if (EngUpper(*g_commandCursor) == 'A') {
            g_unitLetter = 'A';
            ++g_commandCursor;
        } else {
            ConScanSizeLetter();
        }
        next.unit = g_unitLetter;
    }
    ConSkipBlanks();
    bool hasStart = *g_commandCursor != ',' && *g_commandCursor != 0;
    if (hasStart)
        next.start = ConScanAddress();
    else if (mode == 1)
        g_engineError = 1;
    uint32_t end = 0;
    bool hasEnd = false;
    uint32_t items = 0;
    // Up to two fields after the start (end, items), then an optional radix.
    for (int field = 0; field < 3 && g_engineError == 0 && *g_commandCursor == ','; ++field) {
        // An empty field still counts: in "100,,8" field 0 leaves the end unset and field 1 sets 8
        // items. A radix may stand in any of the three fields but ends the loop, so text after it
        // fails the test for the end of the line.
        ++g_commandCursor;
        ConSkipBlanks();
        if (*g_commandCursor == '/') {
            const int r = EngUpper(g_commandCursor[1]);
            next.radix = r == 'H' ? kDumpHex : r == 'D' ? kDumpDecimal : r == 'O' ? kDumpOctal : 0xFF;
            if (next.radix == 0xFF) g_engineError = 1;
            g_commandCursor += 2;
            break;
        }
        if (field == 2) {
            g_engineError = 1;
        } else if (*g_commandCursor != ',' && *g_commandCursor != 0) {
            if (field == 0) {
                end = ConScanAddress();
                hasEnd = true;
            } else {
                items = ConScanValue();
                if (g_engineError == 0 && items == 0) g_engineError = 1;
            }
        }
    }
    ConSkipBlanks();
    if (*g_commandCursor != 0) g_engineError = 1;
    if (g_engineError == 0 && hasEnd && end < next.start) g_engineError = 1;
    if (next.unit == 'S' || next.unit == 'L') items = items ? items : 1;
    const uint32_t limit = next.unit == 'A' ? kMaxCharItems : kMaxItems;
    if (g_engineError == 0 && items > limit) g_engineError = 1;
    // Parsing has only touched the copy, so a bad line leaves the caller's layout as it was.
    if (g_engineError) {
        EngReportError(kMsgAddressError);
        return;
    }
    // Still 0 when no count was typed, so that MemApplyLayoutUnit picks the unit's default instead
    // of the count of the previous command.
    next.items = items;
    MemApplyLayoutUnit(next);
    if (next.unit == 'S' || next.unit == 'L') next.items = 1;
    layout = next;
    if (mode == 1) return;

    layout.listing = g_listing != 0;
    const bool ownViewport = g_textScreen.currentViewport != kViewportCommand;
    const uint64_t lineBytes = static_cast<uint64_t>(layout.items) * layout.unitSize;
    // Without an end, whole lines are covered: from 0x100 with 16 bytes a line, last is 0x10F, or
    // 0x17F for eight lines. A typed end only selects the last line, which is printed in full.
    uint64_t last = hasEnd ? end : layout.start + lineBytes * (ownViewport ? kViewportLines : 1) - 1;
    last = std::min<uint64_t>(last, 0xFFFFFFFF);
    // Held in 64 bits so that the loop can end at the top of memory: 0xFFFFFFF0 + 16 is above
    // last, where a 32-bit sum would wrap to 0 and go on.
    uint64_t address = layout.start;
    while (address <= last) {
        const DumpLineResult line = MemDumpLine(static_cast<uint32_t>(address), layout, kDumpLineCommand);
        if (line.failed) break;
        // Advancing before the break test makes the next `D` go on after the last line printed; a
        // failed line leaves the address at itself.
        address += lineBytes;
        if (ConBreakRequested()) break;
    }
    layout.start = static_cast<uint32_t>(address);
}

void MemWindowLine(char* buffer, std::size_t capacity, uint32_t line, DumpLayout& layout, int mark) {
    if (capacity == 0) return;
    buffer[0] = 0;
    // A pending recompute is done once, before the address below uses items and unitSize. With 2
    // this call returns an empty line and the next one draws.
    if (layout.recompute != 0) {
        const bool drawNothing = layout.recompute == 2;
        MemApplyLayoutUnit(layout);
        layout.recompute = 0;
        if (drawNothing) return;
    }
    const uint16_t keptUnit = g_unitLetter;
    // The routing is saved as a whole and put back after the bracketed call; leaving in between
    // would keep console output going into the caller's buffer.
    ConsoleRouting kept = g_consoleRouting;
    g_consoleRouting.windowLineCapture = nullptr;
    g_consoleRouting.printBuffer = buffer;
    g_consoleRouting.printColumn = 0;
    g_consoleRouting.printCapacity = capacity;
    const uint32_t address = layout.start + line * layout.items * layout.unitSize;
    EngCallBracketed([&] { MemDumpLine(address, layout, mark > 0 ? kDumpLineMark + mark : kDumpLineWindow); });
    g_consoleRouting = kept;
    g_unitLetter = keptUnit;
}

void MemCmdD() {
    g_commandCursor = g_commandBuffer.data() + 1;
    MemParseDumpArgs(0, g_dumpLayout);
}
