/*
 * Parses value lists from the command line, writes them to target memory with verification, and
 * checks address ranges against the memory map. MemEnterValueList has the whole list parsed before
 * it writes the first value, so a syntax error leaves memory unchanged. Values are kept as raw
 * 64-bit patterns whose meaning depends on g_unitLetter, so the unit must stay the same between
 * parsing and writing.
 */
#include "execution/memory_values.h"

#include <algorithm>
#include <bit>

#include "engine/command_cursor.h"
#include "engine/command_file.h"
#include "engine/console.h"
#include "engine/coroutine.h"
#include "engine/error_words.h"
#include "engine/macro_run.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/request.h"
#include "engine/scanners.h"
#include "execution/memory_float.h"
#include "execution/target_config.h"
#include "execution/target_memory.h"

ValueList g_valueList;

namespace {

bool ListEnds() { return *g_commandCursor == 0 || *g_commandCursor == '/'; }

bool ParseText(ValueList& list) {
    const char* p = g_commandCursor + 1;
    uint32_t n = 0;
    for (; *p && *p != '\''; ++p) {
        // A 17th character rejects the text. On every failure here list.count is still 0, which is
        // how the caller notices it.
        if (n == kMaxListValues) return false;
        list.values[n++] = static_cast<uint8_t>(*p);
    }
    if (*p != '\'' || n == 0) return false;
    g_commandCursor = const_cast<char*>(p + 1);
    list.count = n;
    return true;
}

uint64_t ScanOne(uint16_t unit) {
    if (unit != 'S' && unit != 'L') return ConScanValue();
    double value = 0;
    ConScanFloat(value);
    // Both units store bit patterns, not numbers: 1.0 becomes 3F800000 for 'S' and
    // 3FF0000000000000 for 'L'.
    return unit == 'S' ? MemDoubleToFloat(value) : std::bit_cast<uint64_t>(value);
}

}  // namespace

uint32_t MemParseValueList(ValueList& list) {
    list.count = 0;
    if (g_engineError) return 0;
    ConSkipBlanks();
    if (g_unitLetter == 'B' && *g_commandCursor == '\'') {
        if (ParseText(list)) ConSkipBlanks();
        if (list.count == 0 || !ListEnds()) {
            list.count = 0;
            g_engineError = 1;
        }
        return list.count;
    }
    uint32_t n = 0;
    while (!ListEnds()) {
        if (n == kMaxListValues) {
            g_engineError = 1;
            return 0;
        }
        list.values[n++] = ScanOne(g_unitLetter);
        if (g_engineError) return 0;
        ConSkipBlanks();
        if (*g_commandCursor == ',') {
            ++g_commandCursor;
            ConSkipBlanks();
            if (ListEnds()) g_engineError = 1;  // a ',' with no value behind it
        } else if (!ListEnds()) {
            // Values need a ',' between them; "1 2" is refused.
            g_engineError = 1;
        }
        if (g_engineError) return 0;
    }
    // Set only once the whole list is good, so each error return above leaves the count at 0.
    list.count = n;
    return n;
}

uint32_t MemEnterValueList(uint32_t address) {
    ValueList& list = g_valueList;
    if (MemParseValueList(list) == 0) {
        EngReportError(kMsgDataError);
        return address;
    }
    for (uint32_t i = 0; i < list.count; ++i) {
        const uint64_t v = list.values[i];
        bool ok = true;
        switch (g_unitLetter) {
            case 'W':
                ok = TgtWriteHalfVerify(address, MemOrder16(static_cast<uint16_t>(v)));
                address += 2;
                break;
            case 'D':
            case 'S':
                ok = TgtWriteWordVerify(address, MemOrder32(static_cast<uint32_t>(v)));
                address += 4;
                break;
            case 'L':
                ok = MemWriteDouble(address, std::bit_cast<double>(v));
                address += 8;
                break;
            default:
                ok = TgtWriteByteVerify(address, static_cast<uint8_t>(v));
                address += 1;
                break;
        }
        // The address has already moved on, so after a verify error the result lies behind the
        // value that failed.
        if (!ok) break;
    }
    // Also reached after a verify error, since values before the failing one have been written.
    MemRefreshAfterChange();
    return address;
}

void MemRefreshAfterChange() {
    MemWriteNotify();
    // A change made from the window side is refreshed there.
    if (g_engineCoroutine.active && g_macroDepth == 0 && g_commandFileOpen == 0) EngRefreshWindows();
}

bool MemRangeMapped(uint32_t start, uint32_t end) {
    const TargetConfig& c = g_targetConfig;
    // Without map entries every range counts as mapped.
    if (c.mapWords == 0) return true;
    uint32_t a = start;
    // Each pass finds the furthest end among the entries holding a, then goes on just behind it,
    // so adjoining entries count as one area. With entries 0-FFF and 1000-1FFF, the range 800-17FF
    // first reaches FFF, continues at 1000, reaches 1FFF and succeeds. A gap makes the search
    // fail.
    for (;;) {
        uint32_t high = 0;
        bool found = false;
        for (uint16_t i = 0; i + 1 < c.mapWords; i += 2) {
            if (a >= c.map[i] && a <= c.map[i + 1]) {
                high = found ? std::max(high, c.map[i + 1]) : c.map[i + 1];
                found = true;
            }
        }
        if (!found) return false;
        if (high >= end || high == 0xFFFFFFFF) return true;
        a = high + 1;
    }
}

void MemEraseChars(int n) {
    for (int i = 0; i < n; ++i) ConPuts("\b \b");
}
