// E: values entered into target memory, from a list or one address at a time.
#include <array>
#include <cstring>

#include "engine/command_cursor.h"
#include "engine/command_loop.h"
#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "execution/memory_format.h"
#include "execution/memory_commands.h"
#include "execution/memory_dump.h"
#include "execution/memory_float.h"
#include "execution/memory_values.h"
#include "execution/runctl.h"
#include "execution/target_memory.h"

// Enters typed values into target memory. When a ',' follows the address, the rest of the line
// goes to MemEnterValueList once; otherwise a loop shows the value at the current address, reads a
// line and lets its first characters decide whether to write, step, jump or stop. Both ways leave
// in g_enterAddress the address that a later command without one starts from. The unit letter
// scanned at the start governs the columns, the step and the parsing for the whole entry.
uint32_t g_enterAddress = 0;

namespace {

const char* ColumnTitles(uint16_t unit) {
    switch (unit) {
        case 'W': return " asc   oct    dec  hex   data";
        case 'D': return "  asc      oct         dec       hex       data";
        case 'S': return "       float            data";
        case 'L': return "             float                data";
        default: return "asc oct  dec hex data";
    }
}

uint32_t Step(uint16_t unit) { return unit == 'L' ? 8 : MemUnitSize(unit); }

// The current value at the address, in the unit's columns.
void PrintCurrent(uint32_t address, uint16_t unit) {
    const uint16_t size = MemUnitSize(unit);
    std::array<uint8_t, 8> bytes{};
    TgtReadBlock(bytes.data(), address, size);
    uint32_t v = 0;
    // Building from the last byte down makes the byte at the lowest address the low one: 34 12
    // gives 0x1234. At most four bytes go into v; the upper half of a double is gathered in high.
    for (int i = (size > 4 ? 4 : size) - 1; i >= 0; --i) v = v << 8 | bytes[static_cast<std::size_t>(i)];
    std::array<char, kFloatTextSize> text{};
    if (unit == 'S' || unit == 'L') {
        uint32_t high = 0;
        for (int i = 7; i >= 4; --i) high = high << 8 | bytes[static_cast<std::size_t>(i)];
        if (unit == 'S')
            MemFormatDouble(MemFloatToDouble(MemOrder32(v)), text.data(), 6);
        else
            MemFormatDouble(MemWordsToDouble(MemOrder32(v), MemOrder32(high)), text.data(), 15);
        ConPrintFloatField(text.data());
        if (unit == 'S')
            MemPrintf("  %08lx", static_cast<unsigned long>(MemOrder32(v)));
        else
            MemPrintf("  %08lx %08lx", static_cast<unsigned long>(MemOrder32(v)),
                      static_cast<unsigned long>(MemOrder32(high)));
        return;
    }
    std::array<char, 9> chars{};
    MemCharColumn(std::span<const uint8_t>(bytes.data(), size), chars.data());
    if (unit == 'B') {
        // Octal and hex show the unsigned value, decimal the signed one: a byte FF prints as 377,
        // -1 and ff.
        MemPrintf("'%1s' %03lo %4ld %02lx", chars.data(), static_cast<unsigned long>(v),
                  static_cast<long>(static_cast<int8_t>(v)), static_cast<unsigned long>(v));
    } else if (unit == 'W') {
        // Only the numeric value passes through MemOrder16; the character column was already made
        // from the raw bytes in address order.
        v = MemOrder16(static_cast<uint16_t>(v));
        MemPrintf("'%2s' %06lo %6ld %04lx", chars.data(), static_cast<unsigned long>(v),
                  static_cast<long>(static_cast<int16_t>(v)), static_cast<unsigned long>(v));
    } else {
        v = MemOrder32(v);
        MemPrintf("'%4s' %011lo %11ld %08lx", chars.data(), static_cast<unsigned long>(v),
                  static_cast<long>(static_cast<int32_t>(v)), static_cast<unsigned long>(v));
    }
}

void CheckMapped(uint32_t address) {
    if (!TgtIsMapped(address)) {
        ConPutc('\n');
        EngAbort(kMsgBusError);
    }
}

void EnterInteractively(uint32_t address, uint16_t unit) {
    MemPrintf("\naddress  %s", ColumnTitles(unit));
    for (;;) {
        // Recorded before each prompt, so whichever way the loop is left, the address being asked
        // for is the next default, also when a verify error ends the entry.
        g_enterAddress = address;
        CheckMapped(address);
        MemPrintf("\n%08lx ", static_cast<unsigned long>(address));
        PrintCurrent(address, unit);
        ConPuts("  ");
        ConReadLine();
        // MemEnterValueList takes the unit from this global, so it is set again after every line
        // and the entry keeps the unit it began with.
        g_unitLetter = unit;
        ConSkipBlanks();
        if (*g_commandCursor == 0) {
            // An empty line writes nothing and moves on one unit, for 'D' from 1000 to 1004.
            address += Step(unit);
        } else if (ConIsEntryEnd()) {
            return;
        } else if (*g_commandCursor == '/') {
            ++g_commandCursor;
            const uint32_t to = ConScanAddress();
            if (g_engineError) EngAbort(kMsgAddressError);
            address = to;
        } else if (std::strcmp(g_commandCursor, "-") == 0) {
            // Only a line that is exactly "-" steps back; "-5" goes to the value list below.
            address -= Step(unit);
        } else {
            // The result moves past a value even when its write failed, so an unchanged address
            // can only mean a rejected list.
            const uint32_t behind = MemEnterValueList(address);
            if (g_engineError) {
                // A verify error ends the entry; a bad list (nothing written)
                // was reported and the same address is asked again.
                if (behind != address) return;
                // MemParseValueList returns 0 at once while this flag is set, so leaving it would
                // reject every following list too.
                g_engineError = 0;
            }
            address = behind;
        }
    }
}

}  // namespace

void MemCmdE() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
    g_commandCursor = g_commandBuffer.data() + 1;
    ConScanSizeLetter();
    const uint16_t unit = g_unitLetter;
    ConSkipBlanks();
    uint32_t address = g_enterAddress;
    if (*g_commandCursor != ',' && *g_commandCursor != 0) {
        address = ConScanAddress();
        if (g_engineError) EngAbort(kMsgAddressError);
    }
    CheckMapped(address);
    // Stored only after the map check, so an unmapped start address leaves the former default in
    // place.
    g_enterAddress = address;
    if (*g_commandCursor == ',') {
        ++g_commandCursor;
        // The default moves behind the list: two bytes entered at 0x1000 leave 0x1002. A rejected
        // list leaves it at the start address.
        g_enterAddress = MemEnterValueList(address);
        return;
    }
    ConSkipBlanks();
    if (*g_commandCursor != 0) EngAbort(kMsgAddressError);
    EnterInteractively(address, unit);
}
