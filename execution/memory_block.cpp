// M, F, S and C: whole ranges of target memory, read and written in pieces.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/command_cursor.h"
#include "engine/command_state.h"
#include "engine/console.h"
#include "engine/error_words.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/number_words.h"
#include "engine/page_prompt.h"
#include "engine/retmain.h"
#include "engine/scanners.h"
#include "execution/board_wrappers.h"
#include "execution/memory_format.h"
#include "execution/memory_commands.h"
#include "execution/memory_values.h"
#include "execution/runctl.h"
#include "execution/target_memory.h"

namespace {

constexpr uint32_t kPiece = 1024;
constexpr uint32_t kSearchBlock = 4096;

struct BlockRange {
    uint32_t start = 0;
    uint32_t end = 0;
    uint64_t Count() const { return static_cast<uint64_t>(end) - start + 1; }
};

void RefuseWhileRunning() {
    if (RunTargetRunning()) EngAbort(kMsgTargetRunning);
}

[[noreturn]] void MapError() {
    ConPutc('\n');
    EngAbort(kMsgBusError);
}

// start,end with both ends in the map; a range whose end is below its start,
// or any scanning error, is message 0.
BlockRange ScanRange() {
    BlockRange r;
    r.start = ConScanAddress();
    if (g_engineError == 0 && *g_commandCursor != ',') g_engineError = 1;
    if (g_engineError == 0) {
        ++g_commandCursor;
        r.end = ConScanAddress();
    }
    if (g_engineError || r.end < r.start) EngAbort(kMsgAddressError);
    if (g_commandRunning && !MemRangeMapped(r.start, r.end)) MapError();
    return r;
}

// ,destination for M and C: the destination block must fit in the address
// space and lie in the map as well.
uint32_t ScanDestination(const BlockRange& r) {
    if (*g_commandCursor != ',') EngAbort(kMsgAddressError);
    ++g_commandCursor;
    const uint32_t d = ConScanAddress();
    ConSkipBlanks();
    if (g_engineError || *g_commandCursor != 0 || d + (r.Count() - 1) > 0xFFFFFFFF) EngAbort(kMsgAddressError);
    if (g_commandRunning && !MemRangeMapped(d, static_cast<uint32_t>(d + (r.Count() - 1)))) MapError();
    return d;
}

// The common part of F and S: "[unit] start,end,value list" with unit 'B',
// 'W' or 'D' read behind the command letter, and the list's bytes in target
// order, each value cut to the unit's width.
struct ListCommand {
    BlockRange range;
    uint16_t width = 1;
    std::array<uint8_t, kMaxListValues * 4> pattern{};
    uint32_t patternBytes = 0;
};

ListCommand ScanListCommand() {
    RefuseWhileRunning();
    g_commandCursor = g_commandBuffer.data() + 1;
    ConScanSizeLetter();
    if (g_unitLetter != 'B' && g_unitLetter != 'W' && g_unitLetter != 'D') EngAbort(kMsgAddressError);
    ListCommand c;
    c.range = ScanRange();
    if (*g_commandCursor != ',') EngAbort(kMsgAddressError);
    ++g_commandCursor;
    const uint32_t n = MemParseValueList(g_valueList);
    ConSkipBlanks();
    if (n == 0 || *g_commandCursor != 0) EngAbort(kMsgAddressError);
    c.width = g_unitLetter == 'W' ? 2 : g_unitLetter == 'D' ? 4 : 1;
    for (uint32_t i = 0; i < g_valueList.count; ++i) {
        uint32_t v = static_cast<uint32_t>(g_valueList.values[i]);
        if (c.width == 2) v = MemOrder16(static_cast<uint16_t>(v));
        if (c.width == 4) v = MemOrder32(v);
        for (uint16_t b = 0; b < c.width; ++b) c.pattern[c.patternBytes++] = static_cast<uint8_t>(v >> (8 * b));
    }
    return c;
}

// Reads back count bytes at address and compares them with expected; a
// difference is a verify error.
bool ReadBackMatches(uint32_t address, const uint8_t* expected, uint32_t count) {
    std::array<uint8_t, kPiece> back{};
    TgtReadBlock(back.data(), address, static_cast<uint16_t>(count));
    if (g_engineError) return false;
    return std::memcmp(back.data(), expected, count) == 0;
}

}  // namespace

void MemCmdM() {
    RefuseWhileRunning();
    const BlockRange r = ScanRange();
    const uint32_t d = ScanDestination(r);
    // Overlapping ranges: a destination above the source is copied from the
    // top down, so every piece is read before it is overwritten.
    const bool backward = d > r.start;
    std::array<uint8_t, kPiece> piece{};
    for (uint64_t done = 0; done < r.Count();) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kPiece, r.Count() - done));
        const uint32_t offset = static_cast<uint32_t>(backward ? r.Count() - done - n : done);
        TgtReadBlock(piece.data(), r.start + offset, static_cast<uint16_t>(n));
        if (g_engineError == 0) TgtWriteBlock(piece.data(), d + offset, static_cast<uint16_t>(n));
        if (g_engineError) break;
        if (!ReadBackMatches(d + offset, piece.data(), n)) {
            if (g_engineError == 0) EngReportError(kMsgVerifyError);
            break;
        }
        done += n;
    }
    MemRefreshAfterChange();
}

void MemCmdF() {
    const ListCommand c = ScanListCommand();
    const BlockRange& r = c.range;
    const uint16_t width = c.width;
    FillRequest request;
    request.start = r.start;
    request.itemSize = width == 1 ? 0 : width == 2 ? 1 : 2;
    request.itemCount = static_cast<uint16_t>(g_valueList.count);
    for (uint32_t i = 0; i < g_valueList.count; ++i) request.items[i] = static_cast<uint32_t>(g_valueList.values[i]);
    // The board fills at most 0xFFFFFFFF bytes at a time; a whole address space takes two.
    for (uint64_t done = 0; done < r.Count() && g_engineError == 0;) {
        const uint64_t n = std::min<uint64_t>(r.Count() - done, 0x80000000u);
        request.start = static_cast<uint32_t>(r.start + done);
        request.length = static_cast<uint32_t>(n);
        if (BrdFillMemory(request) != 0) break;
        done += n;
    }
    // What was written is read back in pieces.
    std::array<uint8_t, kPiece> expected{};
    for (uint64_t done = 0; done < r.Count() && g_engineError == 0;) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kPiece, r.Count() - done));
        for (uint32_t i = 0; i < n; ++i) expected[i] = c.pattern[(done + i) % c.patternBytes];
        if (!ReadBackMatches(static_cast<uint32_t>(r.start + done), expected.data(), n)) {
            if (g_engineError == 0) EngReportError(kMsgVerifyError);
            break;
        }
        done += n;
    }
    MemRefreshAfterChange();
}

void MemCmdS() {
    const ListCommand c = ScanListCommand();
    const BlockRange& r = c.range;
    const uint32_t listBytes = c.patternBytes;
    ConClearPagedLines();
    // The range is read in blocks; a block starts where the search stands, so
    // a match across the end of the previous block is seen whole.
    std::array<uint8_t, kSearchBlock> block{};
    uint64_t blockStart = r.start, blockEnd = r.start;  // [blockStart, blockEnd) held
    const uint64_t last = r.end;
    bool found = false;
    for (uint64_t a = r.start; a + listBytes - 1 <= last;) {
        if (a + listBytes > blockEnd) {
            blockStart = a;
            const uint64_t n = std::min<uint64_t>(kSearchBlock, last - a + 1);
            TgtReadBlock(block.data(), static_cast<uint32_t>(a), static_cast<uint16_t>(n));
            if (g_engineError) return;
            blockEnd = a + n;
        }
        if (std::memcmp(block.data() + (a - blockStart), c.pattern.data(), listBytes) == 0) {
            found = true;
            if (ConNewLinePaged()) return;
            MemPrintf("%08lx ", static_cast<unsigned long>(a));
            a += listBytes;
        } else {
            a += c.width == 1 ? 1 : 2;
        }
    }
    if (!found) EngReportError(kMsgSearchNotFound);
}

void MemCmdC() {
    RefuseWhileRunning();
    const BlockRange r = ScanRange();
    const uint32_t d = ScanDestination(r);
    EngPrintMessage(kMsgCompareStart);
    ConClearPagedLines();
    std::array<uint8_t, kPiece> source{}, destination{};
    bool differ = false;
    for (uint64_t done = 0; done < r.Count();) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kPiece, r.Count() - done));
        const auto s = static_cast<uint32_t>(r.start + done);
        const auto t = static_cast<uint32_t>(d + done);
        TgtReadBlock(source.data(), s, static_cast<uint16_t>(n));
        TgtReadBlock(destination.data(), t, static_cast<uint16_t>(n));
        if (g_engineError) return;
        for (uint32_t i = 0; i < n; ++i) {
            if (source[i] == destination[i]) continue;
            differ = true;
            if (ConNewLinePaged()) return;
            MemPrintf("%08lx  %02x  %02x  %08lx ", static_cast<unsigned long>(s + i), source[i], destination[i],
                      static_cast<unsigned long>(t + i));
        }
        done += n;
    }
    EngPrintMessage(differ ? kMsgCompareEnd : kMsgCompareSame);
}
