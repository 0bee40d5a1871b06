/*
 * Parses the file-name argument, tests its extension and keeps the console percentage for the
 * image commands. The progress functions share one global record, which must be reset before a
 * transfer: the cancel flag, once set, stays set and makes each later step answer true.
 */
#include "loader/image_common.h"

#include <algorithm>
#include <cstring>

#include "engine/console.h"
#include "engine/key_wait.h"
#include "engine/coroutine.h"
#include "engine/char_tests.h"
#include "engine/command_cursor.h"
#include "engine/format.h"
#include "engine/keys.h"
#include "engine/scanners.h"
#include "execution/memory_format.h"

namespace {

struct ConsoleProgress {
    uint32_t lastPercent = 0;
    uint32_t steps = 0;
    bool cancel = false;
};
// Written by ImgProgressReset and ImgProgressStep.
ConsoleProgress g_imgProgress;

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool SameLetters(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (EngUpper(static_cast<unsigned char>(*a)) != EngUpper(static_cast<unsigned char>(*b))) return false;
    }
    // Both texts must end together: "S" against "SX" leaves 0 against 'X' and differs.
    return *a == *b;
}

}  // namespace

bool ImgParseFileName(std::array<char, kImgNameSize>& name) {
    ConSkipBlanks();
    std::size_t n = 0;
    const char* p = g_commandCursor;
    while (*p && *p != ',') {
        const std::size_t width = IsLead(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
        // One byte stays free for the closing zero. A name that is too long leaves the cursor at
        // its start.
        if (n + width >= name.size()) return false;
        for (std::size_t i = 0; i < width; ++i) name[n++] = *p++;
    }
    while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\t')) --n;
    name[n] = 0;
    g_commandCursor = const_cast<char*>(p);
    return n > 0;
}

bool ImgIsSrecordName(const char* name) {
    const char* slash = std::strrchr(name, '/');
    const char* base = slash ? slash + 1 : name;
    const char* dot = std::strrchr(base, '.');
    const char* extension = dot ? dot + 1 : base + std::strlen(base);
    return SameLetters(extension, "S") || SameLetters(extension, "MX");
}

void ImgProgressReset() { g_imgProgress = ConsoleProgress{}; }

uint32_t ImgPercent(uint64_t done, uint64_t total) {
    if (total == 0) return 100;
    // Small totals multiply first because total / 100 would be 0: 30 of 60 gives 3000 / 60 = 50.
    if (total < 100) return static_cast<uint32_t>(done * 100 / total);
    // The whole hundredths of a total that is no multiple of 100 are fewer
    // than a hundred: done at the end (a file of 150 bytes) would pass 100.
    return static_cast<uint32_t>(std::min<uint64_t>(done / (total / 100), 100));
}

bool ImgProgressStep(uint64_t done, uint64_t total) {
    ConsoleProgress& p = g_imgProgress;
    if (p.cancel) return true;
    const uint32_t percent = ImgPercent(done, total);
    // The first step prints lastPercent untouched, so the line begins at 0 %; later steps print
    // when the value has grown.
    if (p.steps++ == 0 || percent > p.lastPercent) {
        if (p.steps > 1) p.lastPercent = percent;
        ConPrintf("\r%3d %%", p.lastPercent);
    }
    EngYield();
    // An Esc seen here is answered by the next step, so the block in hand is still transferred.
    if (ConPollKey() == kKeyEscape) p.cancel = true;
    return false;
}

void ImgPrintCancel() { ConPrintf("\rCancel%25s", ""); }

void ImgPrintComplete(uint32_t low, uint32_t high) {
    MemPrintf("\rComplete: %08lx-%08lx", static_cast<unsigned long>(low), static_cast<unsigned long>(high));
}
